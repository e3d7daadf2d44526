// A push button, check box or radio button (a QAbstractButton). Clicking it, by hand or with
// performClick, sends its action.
#pragma once

#include "Cocoa/NSControl.h"

#include <QAbstractButton>

inline constexpr NSInteger NSOffState = 0;
inline constexpr NSInteger NSOnState = 1;

class NSButton : public NSControl {
  public:
    static NSButton* wrap(QObject* object);

    NSString title() const;
    void setTitle(const NSString& title);

    // NSOnState when a check box or radio button is on; NSOffState otherwise.
    NSInteger state() const;
    // Any state other than NSOffState turns the button on.
    void setState(NSInteger state);

    // As if the user clicked it.
    void performClick(NSObject* sender);

  private:
    explicit NSButton(QAbstractButton* button);
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};
