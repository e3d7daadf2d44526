/*
 * Holds a picture as a bitmap that code can draw into. Drawing goes between lockFocus, which makes
 * a painter on the bitmap the current graphics context, and unlockFocus, which takes it away
 * again.
 */
#include "Cocoa/NSImage.h"

#include "Cocoa/NSGraphicsContext.h"

#include <QPainter>

#include <cmath>

namespace {

// Large enough for any icon or panel picture; small enough that a wrong size cannot exhaust
// memory.
constexpr double kLargestSide = 8192;

} // namespace

NSImage::NSImage(NSSize size, QImage bitmap) : mSize(size), mBitmap(std::move(bitmap)) {}

// The painter must end before the bitmap it paints on is destroyed.
NSImage::~NSImage() {
    if (mPainter)
        unlockFocus();
}

std::shared_ptr<NSImage> NSImage::initWithSize(NSSize size) {
    // Written as a negated conjunction so that NaN, which fails every comparison, is refused too.
    if (!(size.width > 0 && size.height > 0 && size.width <= kLargestSide &&
          size.height <= kLargestSide))
        return nullptr;
    // Fractional sizes round up: 16.5 gives 17 pixels, while mSize keeps 16.5.
    QImage bitmap(int(std::ceil(size.width)), int(std::ceil(size.height)),
                  QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return nullptr;
    // A new QImage has uninitialised pixels.
    bitmap.fill(Qt::transparent);
    return std::shared_ptr<NSImage>(new NSImage(size, std::move(bitmap)));
}

// Calls do not nest: a second lock does nothing, and one unlockFocus ends the drawing.
void NSImage::lockFocus() {
    if (mPainter)
        return;
    mPainter = std::make_unique<QPainter>(&mBitmap);
    mPainter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    NSGraphicsContext::push(mPainter.get());
}

void NSImage::unlockFocus() {
    if (!mPainter)
        return;
    // The context is found by the painter's address, so it goes while the painter still exists.
    NSGraphicsContext::pop(mPainter.get());
    mPainter->end();
    mPainter.reset();
}
