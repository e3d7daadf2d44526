/*
 * Prepares items and data for the file-system support tests and puts the environment back
 * afterwards. Finder information is changed by reading it through a file reference, altering it
 * and writing it back. An icon family is built in memory and can then be handed to icns2png, which
 * has to be installed, as a second opinion on its format.
 */
#include "FSSupportTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <filesystem>

// A failure is recorded but does not stop the caller, which then gets a zeroed reference.
FSRef RefOf(const std::string& path) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr)
        << path;
    return ref;
}

void SetFinderInfo(const std::string& path, OSType type, OSType creator, UInt16 flags) {
    FSRef ref = RefOf(path);
    FSCatalogInfo catalogInfo{};
    // Read first, so that the fields not set below go back unchanged. A failed assertion leaves
    // only this function; the calling test runs on.
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalogInfo, nullptr, nullptr, nullptr),
              noErr);
    FileInfo info;
    std::memcpy(&info, catalogInfo.finderInfo, sizeof info);
    info.fileType = type;
    info.fileCreator = creator;
    info.finderFlags = flags;
    std::memcpy(catalogInfo.finderInfo, &info, sizeof info);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalogInfo), noErr);
}

namespace {

void appendBigEndian(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

QByteArray IconFamilyOfColour(int pixels, QColor colour) {
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QByteArray family;
    appendBigEndian(family, 'icns');
    // Both lengths include their own eight-byte headers. A PNG of 100 bytes gives 8 + 8 + 100 =
    // 116 for the family and 108 for the element.
    appendBigEndian(family, static_cast<quint32>(16 + png.size()));
    appendBigEndian(family, pixels == 512 ? 'ic09' : 'ic08');
    appendBigEndian(family, static_cast<quint32>(8 + png.size()));
    family += png;
    return family;
}

bool Icns2PngExtracts(const ScratchFolder& scratch, const QByteArray& family) {
    std::string file = scratch.path("checked.icns");
    WriteBytes(file, {family.begin(), family.end()});
    std::string out = scratch.path("extracted");
    // Emptied first, so that a PNG from an earlier call on the same scratch folder cannot count as
    // extracted now.
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    bool listed = std::system(("icns2png -l '" + file + "' > /dev/null 2>&1").c_str()) == 0;
    bool extracted =
        std::system(("icns2png -x -o '" + out + "' '" + file + "' > /dev/null 2>&1").c_str()) == 0;
    bool wrote = false;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        wrote = wrote || entry.path().extension() == ".png";
    return listed && extracted && wrote;
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : mName(std::move(name)) {
    // Copied before setenv replaces it. A variable that was unset stays without a value here, so
    // the destructor can tell it from one that was empty.
    if (const char* previous = std::getenv(mName.c_str()))
        mPrevious = previous;
    setenv(mName.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (mPrevious)
        setenv(mName.c_str(), mPrevious->c_str(), 1);
    else
        unsetenv(mName.c_str());
}
