// Calls back when a window is hidden (ordered out, closed, or rejected as a dialog).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class HideWatcher : public QObject {
  public:
    HideWatcher(QWidget* window, std::function<void()> whenHidden);
    ~HideWatcher() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> mWindow;
    std::function<void()> mWhenHidden;
};
