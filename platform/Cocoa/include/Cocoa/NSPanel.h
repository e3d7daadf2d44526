// A secondary window: a dialog.
#pragma once

#include "Cocoa/NSWindow.h"

class NSPanel : public NSWindow {
  public:
    // Nothing for a widget that is not a dialog.
    static NSPanel* wrap(QObject* object);

  private:
    friend class NSWindow;
    explicit NSPanel(QWidget* widget) : NSWindow(widget) {}
};
