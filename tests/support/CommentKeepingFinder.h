// The tests' Finder that keeps comments apart from the items
// (tests/fssupport/tool/CommentKeepingFinder.cpp), running beside a test, and its store: what
// it answers for each item, and the comments set on items.
#pragma once

#include "RunningChild.h"

#include <optional>
#include <string>

class CommentKeepingFinder {
  public:
    // Starts it with an empty store of that path; answers() tells whether it serves.
    explicit CommentKeepingFinder(const std::string& store);

    bool answers() const { return mAnswers; }

    // What it answers from now on when asked for the item's comment ("text:…", "error:N",
    // "nothing").
    void setAnswer(const std::string& path, const std::string& answer) const;
    // Its answer for the item now: the last one given or set ("text:…" for a set comment).
    std::optional<std::string> answerFor(const std::string& path) const;

  private:
    std::string mStore;
    RunningChild mProcess;
    bool mAnswers = false;
};
