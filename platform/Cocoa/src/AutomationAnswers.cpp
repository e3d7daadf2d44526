/*
 * Takes answers from a shared text file and turns each into clicks, rejections or panel calls on a
 * given window. Taking one means locking, reading the complete lines, skipping to the first usable
 * one and storing the new position before the lock goes. Applying one splits it into a verb and an
 * argument and hands them to the verb's function. Most verbs end in a real button click, made only
 * when the button is enabled and visible within the window.
 */
#include "AutomationAnswers.h"

#include "OpenPanelDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Holds an exclusive lock on a file for as long as it lives.
class FileLock {
  public:
    explicit FileLock(const QString& path)
        : mDescriptor(
              ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // Waits until any other holder lets go.
        if (mDescriptor >= 0)
            ::flock(mDescriptor, LOCK_EX);
    }
    ~FileLock() {
        // Closing the descriptor also releases the lock, since it is not shared with a duplicate.
        if (mDescriptor >= 0)
            ::close(mDescriptor);
    }
    bool held() const { return mDescriptor >= 0; }

  private:
    int mDescriptor;
};

QList<QByteArray> completeLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // Text after the last newline may still be in the middle of being written, so it is left for a
    // later read: "a\nb\nc" gives "a" and "b" only.
    qsizetype end = text.lastIndexOf('\n');
    if (end < 0)
        return {};
    return text.left(end).split('\n');
}

// A missing or unreadable count reads as 0, so taking starts at the first line.
qsizetype readCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

bool writeCount(const QString& path, qsizetype count) {
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous count
    // intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(count) + '\n');
    return file.commit();
}

bool clickable(QAbstractButton* button, QWidget* window) {
    // Visibility is judged relative to the window, so a button on a hidden page does not qualify.
    return button->isEnabled() && button->isVisibleTo(window);
}

bool click(QAbstractButton* button, QWidget* window) {
    if (!button || !clickable(button, window))
        return false;
    button->click();
    return true;
}

QString plainTitle(const QAbstractButton* button) {
    QString title = button->text();
    // Drops the mnemonic marks, so that "&Replace" is matched as "Replace".
    title.remove(u'&');
    return title;
}

QAbstractButton* buttonWhere(QWidget* window,
                             const std::function<bool(QAbstractButton*)>& matches) {
    // An unusable match does not end the search: a hidden or disabled button gives way to a later
    // one with the same tag or title.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (matches(button) && clickable(button, window))
            return button;
    return nullptr;
}

bool press(QWidget* window, const QString& argument) {
    bool isNumber = false;
    qlonglong tag = argument.toLongLong(&isNumber);
    if (!isNumber)
        return false;
    return click(buttonWhere(window,
                             [&](QAbstractButton* button) {
                                 // Check boxes without a tag read as tag 0 too.
                                 return qobject_cast<QPushButton*>(button) &&
                                        button->property("tag").toLongLong() == tag;
                             }),
                 window);
}

bool pressTitled(QWidget* window, const QString& title) {
    return click(
        buttonWhere(window, [&](QAbstractButton* button) { return plainTitle(button) == title; }),
        window);
}

bool check(QWidget* window, const QString& arguments) {
    QStringList words = arguments.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 2 || (words[1] != u"0" && words[1] != u"1"))
        return false;
    auto* box = window->findChild<QAbstractButton*>(words[0]);
    if (!box || !box->isCheckable() || !clickable(box, window))
        return false;
    // Clicks only to change the state, so the box's handlers run as they would for a person; a box
    // already in the wanted state counts as success.
    if (box->isChecked() != (words[1] == u"1"))
        box->click();
    return true;
}

bool select(QWidget* window, const QString& arguments) {
    QStringList words = arguments.split(u' ', Qt::SkipEmptyParts);
    bool isNumber = false;
    // With a word count other than two, isNumber stays false and the answer is refused below.
    qlonglong tag = words.size() == 2 ? words[1].toLongLong(&isNumber) : 0;
    if (!isNumber)
        return false;
    auto* matrix = window->findChild<QWidget*>(words[0]);
    if (!matrix)
        return false;
    // Only direct children are cells of this matrix, so radio buttons nested in an inner container
    // are not mistaken for its own.
    for (QRadioButton* cell :
         matrix->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (cell->property("tag").toLongLong() == tag)
            return click(cell, window);
    return false;
}

// Escape's way out: the button titled Cancel when there is one, else the dialog's rejection or
// the window's close box.
bool cancel(QWidget* window) {
    // The open panel is rejected directly, before its buttons are searched for a Cancel title.
    if (auto* panel = dynamic_cast<OpenPanelDialog*>(window)) {
        panel->reject();
        return true;
    }
    if (pressTitled(window, QStringLiteral("Cancel")))
        return true;
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
    return true;
}

// The window as Qt draws it on its screen (a real one under X, or the offscreen platform's),
// saved as PNG at an absolute path.
bool screenshot(QWidget* window, const QString& path) {
    if (!QDir::isAbsolutePath(path))
        return false;
    QPixmap image = window->grab();
    return !image.isNull() && image.save(path, "PNG");
}

} // namespace

// The stored count covers skipped lines too. With a count of 0 and the lines "# start", "" and
// "press 1", the loop moves taken to 3, stores 3 and returns "press 1"; the next call begins at
// the fourth line.
std::optional<QString> AutomationAnswers::takeNext(const QString& directory) {
    // Held until the function returns, so that reading the count and writing it back form one step
    // for all processes.
    FileLock lock(directory + QStringLiteral("/answers.lock"));
    if (!lock.held())
        return std::nullopt;
    QList<QByteArray> lines = completeLines(directory + QStringLiteral("/answers"));
    QString countPath = directory + QStringLiteral("/answers.consumed");
    qsizetype alreadyTaken = readCount(countPath);
    qsizetype taken = alreadyTaken;
    while (taken < lines.size()) {
        QString line = QString::fromUtf8(lines[taken++]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The position is stored before the answer is handed out; if that fails the answer is
        // withheld, since it would otherwise be taken twice.
        if (!writeCount(countPath, taken))
            return std::nullopt;
        return line;
    }
    // Only blank lines and remarks were passed; storing that spares the next call from going over
    // them again.
    if (taken != alreadyTaken)
        writeCount(countPath, taken);
    return std::nullopt;
}

bool AutomationAnswers::apply(const QString& answer, QWidget* window) {
    // Only the first space separates, so "press-title Keep Both" gives the verb "press-title" and
    // the title "Keep Both".
    qsizetype space = answer.indexOf(u' ');
    QString verb = space < 0 ? answer : answer.left(space);
    QString argument = space < 0 ? QString() : answer.mid(space + 1).trimmed();
    if (verb == u"press")
        return press(window, argument);
    if (verb == u"press-title")
        return pressTitled(window, argument);
    if (verb == u"check")
        return check(window, argument);
    if (verb == u"select")
        return select(window, argument);
    if (verb == u"cancel")
        return cancel(window);
    if (verb == u"screenshot")
        return screenshot(window, argument);
    if (verb == u"choose") {
        auto* panel = dynamic_cast<OpenPanelDialog*>(window);
        return panel && !argument.isEmpty() && panel->chooseForAutomation(argument);
    }
    if (verb == u"new-folder") {
        auto* panel = dynamic_cast<OpenPanelDialog*>(window);
        return panel && panel->makeFolderForAutomation(argument);
    }
    return false;
}
