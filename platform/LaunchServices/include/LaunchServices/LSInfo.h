// Launch Services item information: what kind of item a file-system object is, as the Finder
// sees it.
//
// Packages are bundles: a folder with a bundle extension (app, framework, plugin, ...), a folder
// holding Contents/Info.plist, or a folder with the Finder's has-bundle flag. Applications are
// .app packages and single-file programs (a regular file with an execute bit, or Finder type
// 'APPL'). A symbolic link is reported as itself, never as what it points to: a symlink and an
// alias file, and a plain file too unless it leads to a folder.
#pragma once

#include "CoreFoundation/CFURL.h"

struct FSRef;

using LSItemInfoFlags = OptionBits;
using LSRequestedInfo = OptionBits;

inline constexpr LSItemInfoFlags kLSItemInfoIsPlainFile = 0x00000001;
inline constexpr LSItemInfoFlags kLSItemInfoIsPackage = 0x00000002;
inline constexpr LSItemInfoFlags kLSItemInfoIsApplication = 0x00000004;
inline constexpr LSItemInfoFlags kLSItemInfoIsContainer = 0x00000008;
inline constexpr LSItemInfoFlags kLSItemInfoIsAliasFile = 0x00000010;
inline constexpr LSItemInfoFlags kLSItemInfoIsSymlink = 0x00000020;
inline constexpr LSItemInfoFlags kLSItemInfoIsInvisible = 0x00000040;
inline constexpr LSItemInfoFlags kLSItemInfoIsNativeApp = 0x00000080;
inline constexpr LSItemInfoFlags kLSItemInfoIsClassicApp = 0x00000100;
inline constexpr LSItemInfoFlags kLSItemInfoAppPrefersNative = 0x00000200;
inline constexpr LSItemInfoFlags kLSItemInfoAppPrefersClassic = 0x00000400;
inline constexpr LSItemInfoFlags kLSItemInfoAppIsScriptable = 0x00000800;
inline constexpr LSItemInfoFlags kLSItemInfoIsVolume = 0x00001000;
inline constexpr LSItemInfoFlags kLSItemInfoExtensionIsHidden = 0x00100000;

// What to fill in. The flags of an application's kind (native, classic, scriptable) come only
// with kLSRequestAppTypeFlags or kLSRequestAllFlags; kLSRequestBasicFlagsOnly gives the rest.
inline constexpr LSRequestedInfo kLSRequestExtension = 0x00000001;
inline constexpr LSRequestedInfo kLSRequestTypeCreator = 0x00000002;
inline constexpr LSRequestedInfo kLSRequestBasicFlagsOnly = 0x00000004;
inline constexpr LSRequestedInfo kLSRequestAppTypeFlags = 0x00000008;
inline constexpr LSRequestedInfo kLSRequestAllFlags = 0x00000010;
inline constexpr LSRequestedInfo kLSRequestIconAndKind = 0x00000020;
inline constexpr LSRequestedInfo kLSRequestExtensionFlagsOnly = 0x00000040;
inline constexpr LSRequestedInfo kLSRequestAllInfo = 0xFFFFFFFF;

struct LSItemInfoRecord {
    LSItemInfoFlags flags;
    // A file's Finder type and creator; a package's CFBundlePackageType and CFBundleSignature.
    OSType filetype;
    OSType creator;
    // The name's extension without the dot, or null when it has none; the caller releases it.
    CFStringRef extension;
};

// Fill outItemInfo with what whichInfo asks for about the object. Fields not asked for are set
// to zero. Failures: paramErr for a missing argument, errFSBadFSRef for a reference this File
// Manager never made, fnfErr when the object no longer exists.
OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo);

// The same for the object a file URL names, without following a symbolic link the URL names.
// kLSDataUnavailableErr for a URL that is not a file URL.
OSStatus LSCopyItemInfoForURL(CFURLRef inURL, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo);
