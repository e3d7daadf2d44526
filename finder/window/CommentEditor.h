// The comment field under a Finder window's list: shows the Finder comment of the one selected
// item and stores what the user types when editing ends (Return, or leaving the field).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class CommentEditor : public QWidget {
  public:
    explicit CommentEditor(QWidget* parent = nullptr);

    // The item whose comment to show and edit (its path and comment); nothing clears and
    // disables the field.
    void showItem(const std::optional<std::string>& path, const std::string& comment = {});

    // Called with the item's path after its comment was stored.
    void setOnCommentStored(std::function<void(const std::string& path)> stored);

    QLineEdit* field() const { return mField; }
    // Empty, or why the last comment could not be stored.
    QString problem() const { return mProblem->text(); }

  private:
    void store();

    QLineEdit* mField;
    QLabel* mProblem;
    std::optional<std::string> mPath;
    std::string mShownComment;
    std::function<void(const std::string&)> mStored;
};
