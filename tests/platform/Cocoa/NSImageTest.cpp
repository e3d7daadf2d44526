/*
 * Draws into an image through the current graphics context and shows an image in a wrapped label.
 * A context is current only between lockFocus and unlockFocus, so drawing has to happen between
 * the two.
 */
#include "Cocoa/NSImage.h"
#include "Cocoa/NSGraphicsContext.h"
#include "Cocoa/NSImageView.h"

#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

TEST(NSImage, DrawingBetweenLockAndUnlockFocusLandsInTheImage) {
    auto image = NSImage::initWithSize(NSMakeSize(128, 128));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size().width, 128);
    EXPECT_EQ(image->bitmap().pixelColor(5, 5).alpha(), 0); // starts transparent

    EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);
    image->lockFocus();
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    ASSERT_NE(context, nullptr);
    // The square covers pixels 0 to 63 each way, so (10, 10) is red and (100, 100) stays clear.
    // With the y axis flipped it would fill rows 64 to 127 and miss (10, 10).
    context->graphicsPort()->fillRect(QRect(0, 0, 64, 64), Qt::red);
    image->unlockFocus();
    EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);

    EXPECT_EQ(image->bitmap().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image->bitmap().pixelColor(100, 100).alpha(), 0);
}

TEST(NSImage, ImpossibleSizesMakeNoImage) {
    // Zero, negative and far too large sides each give null instead of an image.
    for (NSSize size : {NSMakeSize(0, 10), NSMakeSize(10, -1), NSMakeSize(1e9, 1e9)})
        EXPECT_EQ(NSImage::initWithSize(size), nullptr);
}

TEST(NSImageView, ShowsTheImage) {
    QLabel label;
    NSImageView* view = NSImageView::wrap(&label);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(NSImageView::wrap(&label), view); // one view per widget
    auto image = NSImage::initWithSize(NSMakeSize(16, 16));
    view->setImage(image);
    EXPECT_EQ(view->image(), image);
    EXPECT_EQ(label.pixmap().size(), QSize(16, 16));
}
