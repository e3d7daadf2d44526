/*
 * Draws an IconRef through the context's QPainter. PlotIconRefInContext checks its arguments, has
 * alignedSquare place the icon, picks the stored image that suits the device's pixel density with
 * bestImage, decodes it, and draws it after transformed has darkened it if asked.
 */
#include "CGContextData.h"
#include "IconRefData.h"

#include "CarbonCore/MacErrors.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The image to draw at `pixels`: the smallest one at least that large, else the largest.
const IconImage* bestImage(const std::vector<IconImage>& images, int pixels) {
    const IconImage* best = nullptr;
    for (const IconImage& image : images) {
        bool fits = image.pixels >= pixels;
        if (!best) {
            best = &image;
            continue;
        }
        bool bestFits = best->pixels >= pixels;
        // An image that is large enough beats any that is not; among large enough ones the smaller
        // wins, among the others the larger. With 16, 32 and 128 stored, 48 picks 128, and so does
        // 200.
        if (fits && (!bestFits || image.pixels < best->pixels))
            best = &image;
        else if (!fits && !bestFits && image.pixels > best->pixels)
            best = &image;
    }
    return best;
}

// The square the icon takes inside the rectangle, placed by the alignment's vertical part
// (low two bits: centre, top, bottom) and horizontal part (next two bits: centre, left, right).
QRectF alignedSquare(const CGRect& rect, IconAlignmentType align) {
    double edge = std::min(rect.size.width, rect.size.height);
    // Both axes start centred, and the switches move only the axis that has an explicit side. A
    // 100 by 40 rectangle at 0,0 gives edge 40 and x 30; right alignment makes x 60.
    double x = rect.origin.x + (rect.size.width - edge) / 2;
    double y = rect.origin.y + (rect.size.height - edge) / 2;
    switch (align & 0x03) {
    case 0x02: // top
        y = rect.origin.y;
        break;
    case 0x03: // bottom
        y = rect.origin.y + rect.size.height - edge;
        break;
    default:
        break;
    }
    switch (align & 0x0C) {
    case 0x08: // left
        x = rect.origin.x;
        break;
    case 0x0C: // right
        x = rect.origin.x + rect.size.width - edge;
        break;
    default:
        break;
    }
    return QRectF(x, y, edge, edge);
}

QImage transformed(QImage image, IconTransformType transform) {
    if (!(transform & kTransformSelected))
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceAtop keeps the image's own alpha, so the black tint leaves transparent areas
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), QColor(0, 0, 0, 90));
    return image;
}

} // namespace

OSStatus PlotIconRefInContext(CGContextRef inContext, const CGRect* inRect,
                              IconAlignmentType inAlign, IconTransformType inTransform,
                              const RGBColor*, PlotIconRefFlags, IconRef inIconRef) {
    if (!inContext || !inContext->painter || !inRect)
        return paramErr;
    if (!IsLiveIconRef(inIconRef))
        return invalidIconRefErr;
    QPainter& painter = *inContext->painter;
    QRectF square = alignedSquare(*inRect, inAlign);
    // Device pixels, not painter units, decide which image is chosen: a 32-unit square at ratio 2
    // asks for 64 pixels.
    double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    int pixels = static_cast<int>(std::ceil(square.width() * scale));
    const IconImage* best = bestImage(inIconRef->images, pixels);
    QImage image;
    if (!best || !image.loadFromData(best->encoded.data(), static_cast<int>(best->encoded.size())))
        return noSuchIconErr;

    // Opacity and render hint are changed below, so the caller's painter state is saved here and
    // must be restored after drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if ((inTransform & 0x03) == kTransformDisabled)
        painter.setOpacity(painter.opacity() * 0.5);
    painter.drawImage(square, transformed(image, inTransform));
    painter.restore();
    return noErr;
}
