// A view stands for one Qt widget, which an interface file or a panel made; the view belongs to
// the widget and lives as long as it does. wrap() answers the widget's view, making it on first
// demand; every subclass has its own wrap() that answers nothing for widgets it cannot stand for.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <QPointer>
#include <QWidget>

class NSWindow;

class NSView : public NSObject {
  public:
    static NSView* wrap(QObject* object);

    // Nothing once the widget is gone.
    QWidget* widget() const { return mWidget; }
    // The window the view is in.
    NSWindow* window() const;

    BOOL isHidden() const;
    void setHidden(BOOL hidden);

    QString description() const override;

  protected:
    explicit NSView(QWidget* widget) : mWidget(widget) {}

  private:
    QPointer<QWidget> mWidget;
};
