#include "Automation.h"

#include "AutomationAnswers.h"
#include "AutomationDescription.h"
#include "Cocoa/NSLog.h"

#include <QCoreApplication>
#include <QFile>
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
    windows.removeIf(
        [](const QPointer<QWidget>& window) { return !window || !window->isVisible(); });
    return windows.isEmpty() ? nullptr : windows.last().data();
}

void poll();

QTimer& pollTimer() {
    static QTimer* timer = [] {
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
    std::optional<QString> answer = AutomationAnswers::takeNext(directory());
    if (!answer)
        return;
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
    appendLine(directory() + QStringLiteral("/shown.jsonl"),
               QJsonDocument(description).toJson(QJsonDocument::Compact) + '\n');
    windowsOnScreen().removeAll(window);
    windowsOnScreen().append(window);
    if (!pollTimer().isActive())
        pollTimer().start();
}

void Automation::setDescriptionDetails(QWidget* window, const QJsonObject& details) {
    window->setProperty("NSAutomationDetails", details);
}
