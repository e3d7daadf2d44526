/*
 * Shows an NSImage in a QLabel. The label receives a pixmap made at the time of setImage, so later
 * drawing into the image needs another setImage to appear; a null image clears the label.
 */
#include "Cocoa/NSImageView.h"

#include "WidgetWrappers.h"

#include <QLabel>
#include <QPixmap>

NSImageView* NSImageView::wrap(QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (!label)
        return nullptr;
    return WidgetWrappers::wrap<NSImageView>(
        label, [&] { return std::unique_ptr<NSImageView>(new NSImageView(label)); });
}

void NSImageView::setImage(std::shared_ptr<NSImage> image) {
    mImage = std::move(image);
    auto* label = qobject_cast<QLabel*>(widget());
    if (!label)
        return;
    if (mImage)
        label->setPixmap(QPixmap::fromImage(mImage->bitmap()));
    else
        label->clear();
}
