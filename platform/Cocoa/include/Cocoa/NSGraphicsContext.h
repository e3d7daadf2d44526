// Where drawing goes now: set by NSImage's lockFocus, nil outside of it.
#pragma once

#include "Cocoa/NSObject.h"

class QPainter;

class NSGraphicsContext : public NSObject {
  public:
    static NSGraphicsContext* currentContext();

    // The painter everything is drawn with; Core Graphics' context on the platform.
    QPainter* graphicsPort() const { return mPainter; }

  private:
    friend class NSImage;
    explicit NSGraphicsContext(QPainter* painter) : mPainter(painter) {}
    static void push(QPainter* painter);
    static void pop(QPainter* painter);

    QPainter* mPainter;
};
