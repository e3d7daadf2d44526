// A notification as observers receive it: a name and the object it is about. The object is a
// value: a string for notifications that cross processes (a folder's path, say), or an object
// pointer (QVariant::fromValue<NSObject*>) for notifications posted about an object in this
// process; it may be empty.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <QVariant>

class NSNotification : public NSObject {
  public:
    explicit NSNotification(NSString name, QVariant object = {})
        : mName(std::move(name)), mObject(std::move(object)) {}

    const NSString& name() const { return mName; }
    const QVariant& object() const { return mObject; }

    QString description() const override;

  private:
    NSString mName;
    QVariant mObject;
};
