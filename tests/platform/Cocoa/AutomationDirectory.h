// A scratch automation folder for one test: TONDRA_AUTOMATION_DIR points at it while the object
// lives. Answers are appended as a test script would; what was shown is read back as JSON.
#pragma once

#include "qt/EventLoop.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <cstdlib>

class AutomationDirectory {
  public:
    AutomationDirectory() { setenv("TONDRA_AUTOMATION_DIR", path().toUtf8().constData(), 1); }
    ~AutomationDirectory() { unsetenv("TONDRA_AUTOMATION_DIR"); }

    QString path() const { return mFolder.path(); }

    void answer(const QByteArray& line) {
        QFile file(path() + "/answers");
        file.open(QIODevice::Append);
        file.write(line + '\n');
    }

    QList<QJsonObject> shown() const {
        QList<QJsonObject> lines;
        QFile file(path() + "/shown.jsonl");
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        return lines;
    }

    // Turns the run loop until the count of windows shown reaches n.
    bool waitForShown(int n) {
        return runEventLoopUntil([&] { return shown().size() >= n; });
    }

  private:
    QTemporaryDir mFolder;
};
