// A bar that shows how far a task has got (a QProgressBar): determinate, its value between 0
// and its maximum, or indeterminate, a bar that only says that work goes on.
#pragma once

#include "Cocoa/NSView.h"

class NSProgressIndicator : public NSView {
  public:
    static NSProgressIndicator* wrap(QObject* object);

    double doubleValue() const { return mValue; }
    // Kept between 0 and the maximum.
    void setDoubleValue(double value);
    double maxValue() const { return mMaxValue; }
    void setMaxValue(double maxValue);
    BOOL isIndeterminate() const { return mIndeterminate; }
    void setIndeterminate(BOOL indeterminate);

  private:
    explicit NSProgressIndicator(QWidget* widget) : NSView(widget) {}
    void draw();

    double mValue = 0;
    double mMaxValue = 100;
    BOOL mIndeterminate = NO;
};
