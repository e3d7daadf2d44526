// The Qt timers behind NSTimer, all owned by one object that lives as long as the process, so
// that a timer may be released from inside its own firing.
#pragma once

#include <QHash>
#include <QObject>

#include <memory>

class NSTimer;

class RunLoopTimers : public QObject {
  public:
    static RunLoopTimers& shared();

    // Starts the Qt timer behind the NSTimer and keeps the NSTimer alive while it runs.
    void schedule(const std::shared_ptr<NSTimer>& timer, int milliseconds);
    void unschedule(NSTimer& timer);

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    RunLoopTimers() = default;
    QHash<int, std::shared_ptr<NSTimer>> mTimers;
};
