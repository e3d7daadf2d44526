/*
 * Holds one item's path and the comment last shown or stored for it, and writes the field's text
 * back only when the two differ. showItem sets that baseline; store compares with it, moves it
 * forward after a successful write and then tells the listener.
 */
#include "CommentEditor.h"
#include "ItemComments.h"

#include <QHBoxLayout>

CommentEditor::CommentEditor(QWidget* parent)
    : QWidget(parent), mField(new QLineEdit(this)), mProblem(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(QStringLiteral("Comments:"), this));
    layout->addWidget(mField, 1);
    layout->addWidget(mProblem);
    mField->setObjectName(QStringLiteral("commentField"));
    connect(mField, &QLineEdit::editingFinished, this, [this] { store(); });
    showItem(std::nullopt);
}

void CommentEditor::showItem(const std::optional<std::string>& path, const std::string& comment) {
    mPath = path;
    mShownComment = comment;
    mField->setText(QString::fromStdString(comment));
    mField->setEnabled(path.has_value());
    mField->setPlaceholderText(path ? QStringLiteral("No comment")
                                    : QStringLiteral("Select one item to see its comment"));
    mProblem->clear();
}

void CommentEditor::setOnCommentStored(std::function<void(const std::string&)> stored) {
    mStored = std::move(stored);
}

void CommentEditor::store() {
    std::string typed = mField->text().toStdString();
    // One edit can end twice, on Return and again on leaving the field; the second time the text
    // equals mShownComment and nothing is written.
    if (!mPath || typed == mShownComment)
        return;
    if (OSErr status = writeItemComment(*mPath, typed)) {
        // The item keeps its old comment; the field keeps what was typed, to try again.
        mProblem->setText(QStringLiteral("Not saved (%1)").arg(status));
        return;
    }
    // Set before the listener runs, since the listener may call showItem and replace it.
    mShownComment = typed;
    mProblem->clear();
    if (mStored)
        mStored(*mPath);
}
