/*
 * Talks to the running Finder through a shared store file of lines holding a path, a tab and an
 * answer. New answers are appended, and the last line for a path counts.
 */
#include "CommentKeepingFinder.h"
#include "ChildProgram.h"

#include <fstream>

namespace {

std::string program() {
    return buildDirectoryOfTests() +
           "/tests/CommentKeepingFinder.app/Contents/MacOS/CommentKeepingFinder";
}

std::string emptied(const std::string& store) {
    std::ofstream{store, std::ios::trunc};
    return store;
}

} // namespace

// The store is emptied before the process starts, which relies on mStore being declared before
// mProcess.
CommentKeepingFinder::CommentKeepingFinder(const std::string& store)
    : mStore(emptied(store)), mProcess({program(), mStore}) {
    mAnswers = mProcess.pid() > 0 && mProcess.readLine() == "ready";
}

void CommentKeepingFinder::setAnswer(const std::string& path, const std::string& answer) const {
    std::ofstream(mStore, std::ios::app) << path << "\t" << answer << "\n";
}

std::optional<std::string> CommentKeepingFinder::answerFor(const std::string& path) const {
    std::ifstream store(mStore);
    std::optional<std::string> answer;
    for (std::string line; std::getline(store, line);) {
        // The tab is part of the match, so "/a" does not match a line for "/ab".
        if (line.starts_with(path + "\t"))
            answer = line.substr(path.size() + 1);
    }
    return answer;
}
