// An image of a size in points, backed by a bitmap of one pixel per point that starts fully
// transparent. Drawing goes through lockFocus: between lockFocus and unlockFocus the image is the
// current graphics context (NSGraphicsContext), whose port is a QPainter on the bitmap, origin at
// the top left.
#pragma once

#include "Cocoa/NSGeometry.h"
#include "Cocoa/NSObject.h"

#include <QImage>

#include <memory>

class QPainter;

class NSImage : public NSObject {
  public:
    // initWithSize: nothing for an empty, negative or unreasonably large size.
    static std::shared_ptr<NSImage> initWithSize(NSSize size);
    ~NSImage() override;

    NSSize size() const { return mSize; }
    const QImage& bitmap() const { return mBitmap; }

    void lockFocus();
    void unlockFocus();

  private:
    NSImage(NSSize size, QImage bitmap);

    NSSize mSize;
    QImage mBitmap;
    std::unique_ptr<QPainter> mPainter;
};
