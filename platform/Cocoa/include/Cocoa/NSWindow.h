// A window stands for a top-level Qt widget; an NSPanel for a dialog (QDialog), which is what
// wrap() makes for one. Showing a window with makeKeyAndOrderFront is what the automation hook
// (docs/automation.md) sees.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <QPointer>
#include <QWidget>

class NSWindow : public NSObject {
  public:
    // Nothing for a widget that is not a window.
    static NSWindow* wrap(QObject* object);

    // Nothing once the widget is gone.
    QWidget* widget() const { return mWidget; }

    void orderOut(NSObject* sender);
    // Shows the window in front of the others and gives it the keyboard.
    void makeKeyAndOrderFront(NSObject* sender);
    // Places the window in the middle of its screen.
    void center();
    // Lays out the window's contents now, whether it is on screen or not. Done while the window
    // is still hidden, it polishes the contents and loads their fonts, work its first appearance
    // would otherwise do; nothing comes on screen, and the automation hook sees nothing.
    void layoutIfNeeded();
    // Draws the window now with whatever changed in it, without waiting for the event loop.
    // The automation hook describes a window on screen again when its texts have changed.
    void display();
    BOOL isVisible() const;

    NSString title() const;
    void setTitle(const NSString& title);

    QString description() const override;

  protected:
    explicit NSWindow(QWidget* widget) : mWidget(widget) {}

  private:
    QPointer<QWidget> mWidget;
};
