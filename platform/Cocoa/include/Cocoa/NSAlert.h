// A modal alert: a message, an informative text and buttons. The buttons answer
// NSAlertFirstButtonReturn, NSAlertSecondButtonReturn, … in the order they were added (that
// number is also each button's tag); an alert without buttons gets "OK".
#pragma once

#include "Cocoa/NSButton.h"
#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <memory>

inline constexpr NSInteger NSAlertFirstButtonReturn = 1000;
inline constexpr NSInteger NSAlertSecondButtonReturn = 1001;
inline constexpr NSInteger NSAlertThirdButtonReturn = 1002;

class QMessageBox;
class NSWindow;

class NSAlert : public NSObject {
  public:
    NSAlert();
    ~NSAlert() override;

    // The first button is the default one (Return); one titled "Cancel" answers Escape.
    NSButton* addButtonWithTitle(const NSString& title);
    void setMessageText(const NSString& text);
    NSString messageText() const;
    void setInformativeText(const NSString& text);
    NSString informativeText() const;

    NSWindow* window() const;

    // Shows the alert in a modal session and answers the button pressed; NSRunAbortedResponse
    // when the session ended otherwise. The alert leaves the screen before this returns.
    NSInteger runModal();

  private:
    std::unique_ptr<QMessageBox> mBox;
    NSInteger mButtonCount = 0;
};
