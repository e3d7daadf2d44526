/*
 * Loads a Qt Designer file and wires its widgets to an object. The target is an instance of the
 * class named in the root's NSDelegateClass property, or else the owner. Outlets are connected
 * first, then actions, then the application's delegate, and awakeFromNib comes last so that it
 * finds all of this in place. The returned NSNib owns the widgets and shares ownership of the
 * instance.
 */
#include "Cocoa/NSNib.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSClassRegistry.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSMatrix.h"
#include "MainBundle.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUiLoader>
#include <QVariant>

namespace {

// findChild searches descendants but not the root itself, so the root is compared first.
QObject* objectNamed(QWidget* root, const QString& name) {
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject*>(name);
}

// A missing or unsuitable object is logged and skipped; the other outlets are still connected.
void connectOutlets(QWidget* root, NSObject* target, const QString& path) {
    for (const QString& outlet : target->outletNames()) {
        QObject* object = objectNamed(root, outlet);
        if (!object) {
            NSLog("Interface file %@: no object for the outlet %@", path, outlet);
            continue;
        }
        if (!target->connectOutlet(outlet, object))
            NSLog("Interface file %@: the object %@ does not fit its outlet", path, outlet);
    }
}

// Buttons are tested first, so a radio button with its own action becomes an NSButton. Other
// widgets count if they hold radio buttons; the rest give null.
NSControl* controlFor(QWidget* widget) {
    if (qobject_cast<QAbstractButton*>(widget))
        return NSButton::wrap(widget);
    return NSMatrix::wrap(widget);
}

void connectActions(QWidget* root, NSObject* target, const QString& path) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the root, which may carry an action too.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QString action = widget->property("action").toString();
        if (action.isEmpty())
            continue;
        NSControl* control = controlFor(widget);
        if (!control) {
            NSLog("Interface file %@: %@ has an action but is no button or matrix", path,
                  widget->objectName());
            continue;
        }
        control->setAction(action);
        control->setTarget(target);
    }
}

} // namespace

// Returns null if the file cannot be opened or parsed. An unknown class name is merely logged, and
// the owner then serves as target.
std::unique_ptr<NSNib> NSNib::loadNibFile(const NSString& path, NSObject* owner) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        NSLog("Unable to load nib file: %@", path);
        return nullptr;
    }
    QUiLoader loader;
    // Relative resource paths in the file are resolved against its own folder.
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    std::unique_ptr<QWidget> root(loader.load(&file));
    if (!root) {
        NSLog("Unable to load nib file: %@ (%@)", path, loader.errorString());
        return nullptr;
    }

    std::shared_ptr<NSObject> instantiated;
    QString className = root->property("NSDelegateClass").toString();
    if (!className.isEmpty()) {
        instantiated = NSCreateObjectOfClass(className);
        if (!instantiated)
            NSLog("Interface file %@: unknown class %@", path, className);
    }
    NSObject* target = instantiated ? instantiated.get() : owner;
    if (target) {
        connectOutlets(root.get(), target, path);
        connectActions(root.get(), target, path);
    }
    // The application, as the file's owner, takes the object the file made as its delegate.
    if (auto* application = dynamic_cast<NSApplication*>(owner); application && instantiated)
        application->setDelegate(instantiated.get());
    std::unique_ptr<NSNib> nib(new NSNib(std::move(root), std::move(instantiated)));
    // By now the nib owns the widgets and the instance that awakeFromNib works with.
    if (target)
        target->awakeFromNib();
    return nib;
}

std::unique_ptr<NSNib> NSNib::loadNibNamed(const NSString& name, NSObject* owner) {
    return loadNibFile(MainBundle::resourcePath() + u'/' + name + QStringLiteral(".ui"), owner);
}

NSNib::~NSNib() {
    // The instance is let go before the widgets, so if this was the last reference its destructor
    // can still reach them.
    mInstantiated.reset();
    mRoot.reset();
}
