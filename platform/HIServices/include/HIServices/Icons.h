// Icon Services: the icon of an item or of the system, as a reference-counted IconRef that can
// be turned into 'icns' icon family data or drawn.
//
// Icons come from an item's custom icon ('icns' -16455 in its resource fork, for a folder in
// the resource fork of its "Icon\r" file), an application bundle's own icon, or otherwise the
// installed freedesktop icon theme (Adwaita, then hicolor) by kind of item.
#pragma once

#include "CarbonCore/Files.h"
#include "CarbonCore/MacTypes.h"
#include "HIServices/CGTypes.h"

struct OpaqueIconRef;
using IconRef = OpaqueIconRef*;

struct IconFamilyElement {
    OSType elementType;
    SInt32 elementSize;
    unsigned char elementData[1];
};

struct IconFamilyResource {
    OSType resourceType;
    SInt32 resourceSize;
    IconFamilyElement elements[1];
};

using IconFamilyPtr = IconFamilyResource*;
using IconFamilyHandle = IconFamilyPtr*;

using IconSelectorValue = UInt32;
using IconServicesUsageFlags = UInt32;
using IconAlignmentType = SInt16;
using IconTransformType = SInt16;
using PlotIconRefFlags = UInt32;

struct RGBColor {
    UInt16 red;
    UInt16 green;
    UInt16 blue;
};

inline constexpr OSType kIconFamilyType = 'icns';
inline constexpr SInt16 kCustomIconResource = -16455;
inline constexpr IconSelectorValue kSelectorAllAvailableData = 0xFFFFFFFF;
inline constexpr IconServicesUsageFlags kIconServicesNormalUsageFlag = 0;
inline constexpr PlotIconRefFlags kPlotIconRefNormalFlags = 0;

// System icons (creator kSystemIconsCreator).
inline constexpr OSType kSystemIconsCreator = 'macs';
inline constexpr OSType kAlertCautionIcon = 'caut';
inline constexpr OSType kAlertNoteIcon = 'note';
inline constexpr OSType kAlertStopIcon = 'stop';
inline constexpr OSType kGenericFolderIcon = 'fldr';
inline constexpr OSType kGenericDocumentIcon = 'docu';
inline constexpr OSType kGenericApplicationIcon = 'APPL';
inline constexpr OSType kGenericHardDiskIcon = 'hdsk';
inline constexpr OSType kGenericRemovableMediaIcon = 'rmov';
inline constexpr OSType kTrashIcon = 'trsh';

inline constexpr IconAlignmentType kAlignNone = 0x00;
inline constexpr IconAlignmentType kAlignVerticalCenter = 0x01;
inline constexpr IconAlignmentType kAlignTop = 0x02;
inline constexpr IconAlignmentType kAlignBottom = 0x03;
inline constexpr IconAlignmentType kAlignHorizontalCenter = 0x04;
inline constexpr IconAlignmentType kAlignAbsoluteCenter = 0x05;
inline constexpr IconAlignmentType kAlignCenterTop = 0x06;
inline constexpr IconAlignmentType kAlignCenterBottom = 0x07;
inline constexpr IconAlignmentType kAlignLeft = 0x08;
inline constexpr IconAlignmentType kAlignCenterLeft = 0x09;
inline constexpr IconAlignmentType kAlignTopLeft = 0x0A;
inline constexpr IconAlignmentType kAlignBottomLeft = 0x0B;
inline constexpr IconAlignmentType kAlignRight = 0x0C;
inline constexpr IconAlignmentType kAlignCenterRight = 0x0D;
inline constexpr IconAlignmentType kAlignTopRight = 0x0E;
inline constexpr IconAlignmentType kAlignBottomRight = 0x0F;

inline constexpr IconTransformType kTransformNone = 0x00;
inline constexpr IconTransformType kTransformDisabled = 0x01;
inline constexpr IconTransformType kTransformSelected = 0x4000;

// A system icon: creator kSystemIconsCreator and one of the types above. vRefNum is ignored.
// noSuchIconErr for anything else or when no installed theme has the icon.
OSErr GetIconRef(SInt16 vRefNum, OSType creator, OSType iconType, IconRef* theIconRef);

// The icon the Finder shows for the item. Finder information is taken from inCatalogInfo when
// inWhichInfo has kFSCatInfoFinderInfo and inCatalogInfo is given, else read from the item;
// the name is not needed. outLabel (may be null) receives the item's label, 0 to 7.
OSErr GetIconRefFromFileInfo(const FSRef* inRef, UniCharCount inFileNameLength,
                             const UniChar* inFileName, FSCatalogInfoBitmap inWhichInfo,
                             const FSCatalogInfo* inCatalogInfo,
                             IconServicesUsageFlags inUsageFlags, IconRef* outIconRef,
                             SInt16* outLabel);

// A new handle (the caller's) holding the icon as 'icns' data: an icon that came as a family is
// given back as it was; others get one PNG element per pixel size the source has ('icp4' 16 ...
// 'ic09' 512, 'ic10' 1024; a source size between two of them is scaled down to the lower one).
// Every selector gives all available data.
OSErr IconRefToIconFamily(IconRef theIconRef, IconSelectorValue whichIcons,
                          IconFamilyHandle* iconFamily);

OSErr AcquireIconRef(IconRef theIconRef);
OSErr ReleaseIconRef(IconRef theIconRef);

// Draws the icon into rect, as a square as large as the rectangle allows, placed by align.
// kTransformDisabled draws it faded, kTransformSelected darkened; labelColor and flags are
// accepted and ignored.
OSStatus PlotIconRefInContext(CGContextRef inContext, const CGRect* inRect,
                              IconAlignmentType inAlign, IconTransformType inTransform,
                              const RGBColor* inLabelColor, PlotIconRefFlags inFlags,
                              IconRef inIconRef);
