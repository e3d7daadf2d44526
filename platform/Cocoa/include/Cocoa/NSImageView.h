// Shows an image (in a QLabel).
#pragma once

#include "Cocoa/NSControl.h"
#include "Cocoa/NSImage.h"

#include <memory>

class NSImageView : public NSControl {
  public:
    static NSImageView* wrap(QObject* object);

    const std::shared_ptr<NSImage>& image() const { return mImage; }
    // Shows the image as it is now; nothing clears the view.
    void setImage(std::shared_ptr<NSImage> image);

  private:
    explicit NSImageView(QWidget* widget) : NSControl(widget) {}
    std::shared_ptr<NSImage> mImage;
};
