// Interface files: Qt Designer .ui files, loaded at run time and connected to an owner.
//
// - If the root widget has a dynamic string property NSDelegateClass, an object of the class
//   registered under that name (NSRegisterClass) is made; it belongs to the loaded file and
//   takes the owner's place for the connections below (and becomes the delegate when the owner
//   is the application). Otherwise the owner is connected.
// - Outlets: for each outlet the connected object registered, the widget of that object name
//   (the root included) is wrapped as the outlet's class and put into the outlet.
// - Actions: every button and every matrix of radio buttons with a dynamic string property
//   `action` (a selector, "dismissWarning:") sends it to the connected object; buttons and
//   radio cells carry their tag in the integer property `tag`.
// - Finally the connected object gets awakeFromNib.
// Problems with single connections are logged and the rest goes on.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <QWidget>

#include <memory>

class NSNib {
  public:
    // Nothing, after logging why, when the file cannot be read or is not an interface file.
    static std::unique_ptr<NSNib> loadNibFile(const NSString& path, NSObject* owner);
    // <name>.ui in the main bundle's resources.
    static std::unique_ptr<NSNib> loadNibNamed(const NSString& name, NSObject* owner);

    // Deletes the object the file made, then the widgets.
    ~NSNib();

    QWidget* rootWidget() const { return mRoot.get(); }
    // The object made for NSDelegateClass; nil when the file names none.
    NSObject* instantiatedObject() const { return mInstantiated.get(); }

  private:
    NSNib(std::unique_ptr<QWidget> root, std::shared_ptr<NSObject> instantiated)
        : mRoot(std::move(root)), mInstantiated(std::move(instantiated)) {}

    std::unique_ptr<QWidget> mRoot;
    std::shared_ptr<NSObject> mInstantiated;
};
