// Resource Manager: resource forks, kept in each item's AppleDouble sidecar in the published
// resource-fork format.
//
// A file opened with FSOpenResFile becomes the process-wide current resource file; the Get1
// and Count1 calls look in the current file alone. Handles handed out by Get1Resource and
// Get1IndResource, and handles given to AddResource, belong to the Resource Manager until
// DetachResource or RemoveResource gives them back; ReleaseResource and CloseResFile free
// them. Changes reach the disk when the file is updated or closed, as one atomic replacement of
// the sidecar. Every call records its status for ResError. Like the platform's, this Resource
// Manager is meant for one thread.
#pragma once

#include "CarbonCore/Files.h"
#include "CarbonCore/MacTypes.h"

using ResFileRefNum = SInt16;
using ResID = SInt16;
using ResAttributes = SInt16;
using ResourceCount = SInt16;
using ResourceIndex = SInt16;

inline constexpr ResFileRefNum kResFileNotOpened = -1;

// File-access permissions of FSOpenResFile.
inline constexpr SInt8 fsCurPerm = 0;
inline constexpr SInt8 fsRdPerm = 1;
inline constexpr SInt8 fsWrPerm = 2;
inline constexpr SInt8 fsRdWrPerm = 3;
inline constexpr SInt8 fsRdWrShPerm = 4;

// Resource attribute bits.
inline constexpr ResAttributes resSysHeap = 64;
inline constexpr ResAttributes resPurgeable = 32;
inline constexpr ResAttributes resLocked = 16;
inline constexpr ResAttributes resProtected = 8;
inline constexpr ResAttributes resPreload = 4;
inline constexpr ResAttributes resChanged = 2;

// Creates the file `name` (HFS form: '/' stands for ':') in parentRef's folder, with an empty
// data fork and an empty resource map, and applies the Finder information of catalogInfo that
// whichInfo names. An existing item of that name gives dupFNErr and is left alone. newRef, when
// not null, receives the new file's reference; newSpec must be null. Status in ResError.
void FSCreateResFile(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                     FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                     void* newSpec);

// Opens the item's resource fork and makes it the current resource file. Gives its reference
// number, or -1 with the status in ResError: mapReadErr for a corrupt fork, eofErr when the
// item has no resource fork and permission is fsRdPerm (with a write permission a missing fork
// opens as an empty one, written at close only if something was added), permErr when a write
// permission can't be granted, notAFileErr for a folder. A file already open gives its existing
// reference number.
ResFileRefNum FSOpenResFile(const FSRef* ref, SInt8 permission);

// Updates the file when anything changed, frees every resource handle it owns and closes it.
// When it was current, the most recently opened file still open becomes current (0 when none).
void CloseResFile(ResFileRefNum refNum);

// Writes the file's changed resources and map to disk now.
void UpdateResFile(ResFileRefNum refNum);

ResFileRefNum CurResFile();

// Makes an open file current; 0 stands for no file (the place of the system file). An unknown
// reference number gives resFNotFound and changes nothing.
void UseResFile(ResFileRefNum refNum);

OSErr ResError();

// The resource of that type and ID in the current file, or null (resNotFound). The same handle
// is returned until it is released or detached.
Handle Get1Resource(ResType theType, ResID theID);

// 1-based index over the current file's types (ascending) and a type's resources (ascending ID).
ResourceCount Count1Types();
void Get1IndType(ResType* theType, ResourceIndex index);
ResourceCount Count1Resources(ResType theType);
Handle Get1IndResource(ResType theType, ResourceIndex index);

// Any of the outputs may be null; a resource without a name gives an empty string.
void GetResInfo(Handle theResource, ResID* theID, ResType* theType, Str255 name);

// Adds the handle's data to the current file as a new resource; the handle then belongs to the
// Resource Manager. A type and ID the file already holds, a handle that already is a resource,
// or a read-only file give addResFailed: a file never holds two resources of one type and ID.
void AddResource(Handle theData, ResType theType, ResID theID, ConstStr255Param name);

// Takes a resource of the current file out of its map; the handle goes back to the caller.
void RemoveResource(Handle theResource);

// Frees a resource's handle; the resource stays in its file. A changed resource that was not
// yet written is kept (resAttrErr).
void ReleaseResource(Handle theResource);

// Hands a resource's handle to the caller; the resource stays in its file.
void DetachResource(Handle theResource);

// Marks a resource as changed, so that its handle's contents are written with the file.
void ChangedResource(Handle theResource);
