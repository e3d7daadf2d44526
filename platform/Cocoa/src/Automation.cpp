/*
 * Writes window descriptions to a JSON lines file and drives the newest visible window from queued
 * answers. Showing a window records it in a shared list and starts a polling timer; each tick
 * takes at most one answer and applies it to the last window in that list. The timer stops itself
 * once no window is visible, and the next shown window starts it again. The texts last described
 * are kept as a property on the window, which is how a redisplay without changes stays silent.
 */
#include "Automation.h"

#include "AutomationAnswers.h"
#include "AutomationDescription.h"
#include "Cocoa/NSLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPollMilliseconds = 50;

QString directory() {
    return qEnvironmentVariable("TONDRA_AUTOMATION_DIR");
}

void appendLine(const QString& path, const QByteArray& line) {
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                    0600);
    if (fd < 0) {
        NSLog("Automation: cannot write %@", path);
        return;
    }
    (void)!::write(fd, line.constData(), line.size()); // one write keeps the line whole
    ::close(fd);
}

// Windows on screen that answers may reach, oldest first.
QList<QPointer<QWidget>>& windowsOnScreen() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

QWidget* newestWindowOnScreen() {
    auto& windows = windowsOnScreen();
    // Windows that were destroyed or hidden are dropped here, at look-up time, so closing a window
    // needs no notice of its own.
    windows.removeIf(
        [](const QPointer<QWidget>& window) { return !window || !window->isVisible(); });
    return windows.isEmpty() ? nullptr : windows.last().data();
}

// The texts of a window's last description, kept on the window.
constexpr char kDescribedTexts[] = "NSAutomationDescribedTexts";

void appendDescription(const QJsonObject& description) {
    appendLine(directory() + QStringLiteral("/shown.jsonl"),
               QJsonDocument(description).toJson(QJsonDocument::Compact) + '\n');
}

void poll();

QTimer& pollTimer() {
    static QTimer* timer = [] {
        // The application object owns the timer, so the first call must come after that object
        // exists.
        auto* made = new QTimer(QCoreApplication::instance());
        made->setInterval(kPollMilliseconds);
        QObject::connect(made, &QTimer::timeout, made, poll);
        return made;
    }();
    return *timer;
}

void poll() {
    QWidget* window = newestWindowOnScreen();
    if (!window || !Automation::enabled()) {
        pollTimer().stop();
        return;
    }
    // The answer counts as taken from here on, even when it then does not fit the window.
    std::optional<QString> answer = AutomationAnswers::takeNext(directory());
    if (!answer)
        return;
    // Applying an answer may destroy the window, so the log line below reads the title through a
    // guarded pointer.
    QPointer<QWidget> target = window;
    if (!AutomationAnswers::apply(*answer, window))
        NSLog("Automation: the answer \"%@\" does not fit the window \"%@\"", *answer,
              target ? target->windowTitle() : QString());
}

} // namespace

bool Automation::enabled() {
    return !directory().isEmpty();
}

void Automation::windowShown(QWidget* window) {
    if (!window || !enabled())
        return;
    QJsonObject description = AutomationDescription::describe(window);
    window->setProperty(kDescribedTexts, description["texts"].toArray());
    appendDescription(description);
    // Removing before appending moves a window shown again to the end, making it the newest
    // without a duplicate entry.
    windowsOnScreen().removeAll(window);
    windowsOnScreen().append(window);
    if (!pollTimer().isActive())
        pollTimer().start();
}

void Automation::windowRedisplayed(QWidget* window) {
    if (!window || !enabled() || !windowsOnScreen().contains(window))
        return;
    QJsonObject description = AutomationDescription::describe(window);
    QJsonArray texts = description["texts"].toArray();
    if (window->property(kDescribedTexts).toJsonArray() == texts)
        return;
    window->setProperty(kDescribedTexts, texts);
    description["update"] = true;
    appendDescription(description);
}

void Automation::setDescriptionDetails(QWidget* window, const QJsonObject& details) {
    window->setProperty("NSAutomationDetails", details);
}
