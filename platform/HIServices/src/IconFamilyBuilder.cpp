/*
 * Converts an icon's images to one 'icns' family. BuildIconFamily decodes each image, sorts them
 * by edge, assigns each to a standard size, and keeps one PNG per size, either the original bytes
 * or a square made by squarePNG. IconFamily then supplies the types and the encoding.
 */
#include "IconFamilyBuilder.h"
#include "IconFamily.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>

namespace {

int standardSizeAtOrBelow(int edge) {
    int chosen = IconFamily::StandardSizes().front();
    // Relies on ascending sizes, as the last match wins: 600 gives 512, while 10 matches none and
    // keeps 16.
    for (int size : IconFamily::StandardSizes()) {
        if (size <= edge)
            chosen = size;
    }
    return chosen;
}

// The image scaled to fit a square of `edge` pixels, centred on transparency, as PNG.
std::vector<UInt8> squarePNG(const QImage& image, int edge) {
    QImage square(edge, edge, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QImage scaled = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    // A 200 by 100 image at edge 128 scales to 128 by 64 and is drawn at 0, 32.
    painter.drawImage((edge - scaled.width()) / 2, (edge - scaled.height()) / 2, scaled);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

struct Candidate {
    // Points into the caller's vector, so a Candidate must not outlive it.
    const IconImage* image;
    QImage decoded;
    int edge;
};

} // namespace

std::vector<UInt8> BuildIconFamily(const std::vector<IconImage>& images) {
    std::vector<Candidate> candidates;
    for (const IconImage& image : images) {
        QImage decoded;
        if (!decoded.loadFromData(image.encoded.data(), static_cast<int>(image.encoded.size())))
            continue;
        candidates.push_back({&image, decoded, std::max(decoded.width(), decoded.height())});
    }
    // Largest first, so that a size reached only by scaling is scaled from the best source.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.edge > b.edge; });

    std::map<int, std::vector<UInt8>> pngBySize;
    std::map<int, bool> exactBySize;
    for (const Candidate& candidate : candidates) {
        int size = standardSizeAtOrBelow(candidate.edge);
        bool exact = candidate.edge == size &&
                     candidate.decoded.width() == candidate.decoded.height() &&
                     IconFamily::IsPNG(candidate.image->encoded);
        // A filled slot is replaced only when it holds a scaled image and the newcomer is exact. A
        // 600-pixel image fills 512 first, then an exact 512 PNG takes over.
        if (pngBySize.count(size) && (exactBySize[size] || !exact))
            continue;
        pngBySize[size] = exact ? candidate.image->encoded : squarePNG(candidate.decoded, size);
        exactBySize[size] = exact;
    }

    if (pngBySize.empty())
        return {};
    std::vector<IconFamily::Element> elements;
    // The map is ordered by size, so elements are written smallest first.
    for (auto& [size, png] : pngBySize)
        elements.push_back({IconFamily::PNGElementTypeForSize(size), std::move(png)});
    return IconFamily::Encode(elements);
}
