/*
 * Hangs a Cocoa object on a Qt widget through a named child, which Qt deletes with the widget; a
 * lookup searches the widget's direct children for it.
 */
#include "WidgetWrappers.h"

namespace {

const char kHolderName[] = "NSObjectOfWidget";

class Holder : public QObject {
  public:
    Holder(QObject* widget, std::unique_ptr<NSObject> wrapper)
        : QObject(widget), mWrapper(std::move(wrapper)) {
        setObjectName(QLatin1String(kHolderName));
    }
    NSObject* wrapper() const { return mWrapper.get(); }

  private:
    std::unique_ptr<NSObject> mWrapper;
};

} // namespace

NSObject* WidgetWrappers::existing(QObject* widget) {
    for (QObject* child : widget->children()) {
        if (child->objectName() != QLatin1String(kHolderName))
            continue;
        // The cast rules out another child that happens to have the same name.
        if (auto* holder = dynamic_cast<Holder*>(child))
            return holder->wrapper();
    }
    return nullptr;
}

NSObject* WidgetWrappers::attach(QObject* widget, std::unique_ptr<NSObject> wrapper) {
    // The first object wins: the wrapper passed in is then destroyed, not attached.
    if (NSObject* found = existing(widget))
        return found;
    return (new Holder(widget, std::move(wrapper)))->wrapper();
}
