// A line of text: a label (QLabel, always shown as plain text, so that a file name is never read
// as markup) or an editable field (QLineEdit).
#pragma once

#include "Cocoa/NSControl.h"

class NSTextField : public NSControl {
  public:
    static NSTextField* wrap(QObject* object);

    NSString stringValue() const;
    void setStringValue(const NSString& value);

  private:
    explicit NSTextField(QWidget* widget) : NSControl(widget) {}
};
