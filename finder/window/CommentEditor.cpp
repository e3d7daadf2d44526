#include "CommentEditor.h"
#include "ItemComments.h"

#include <QHBoxLayout>

CommentEditor::CommentEditor(QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit(this)), m_problem(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(QStringLiteral("Comments:"), this));
    layout->addWidget(m_field, 1);
    layout->addWidget(m_problem);
    m_field->setObjectName(QStringLiteral("commentField"));
    connect(m_field, &QLineEdit::editingFinished, this, [this] { store(); });
    showItem(std::nullopt);
}

void CommentEditor::showItem(const std::optional<std::string>& path, const std::string& comment) {
    m_path = path;
    m_shownComment = comment;
    m_field->setText(QString::fromStdString(comment));
    m_field->setEnabled(path.has_value());
    m_field->setPlaceholderText(path ? QStringLiteral("No comment")
                                     : QStringLiteral("Select one item to see its comment"));
    m_problem->clear();
}

void CommentEditor::setOnCommentStored(std::function<void(const std::string&)> stored) {
    m_stored = std::move(stored);
}

void CommentEditor::store() {
    std::string typed = m_field->text().toStdString();
    if (!m_path || typed == m_shownComment)
        return;
    if (OSErr status = writeItemComment(*m_path, typed)) {
        // The item keeps its old comment; the field keeps what was typed, to try again.
        m_problem->setText(QStringLiteral("Not saved (%1)").arg(status));
        return;
    }
    m_shownComment = typed;
    m_problem->clear();
    if (m_stored)
        m_stored(*m_path);
}
