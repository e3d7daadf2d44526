// Apple Event descriptors: typed data, lists, records, coercion and the flattened form.
//
// A descriptor's data lives in a Memory Manager handle. Lists, records and Apple events keep
// their items inside that handle in a framed form of their own, so a descriptor is always a
// plain {type, handle} pair that can be copied byte for byte; every reader checks the framing
// and answers damaged data with a status. Every descriptor starts as the null descriptor
// (typeNull, no handle) and is disposed by the code that made it.
#pragma once

#include "CarbonCore/MacTypes.h"

using DescType = ResType;
using AEKeyword = FourCharCode;
using AEEventClass = FourCharCode;
using AEEventID = FourCharCode;
using AEReturnID = SInt16;
using AETransactionID = SInt32;
using AEDataStorage = Handle;

struct AEDesc {
    DescType descriptorType;
    AEDataStorage dataHandle;
};
using AEDescPtr = AEDesc*;
using AEDescList = AEDesc;
using AERecord = AEDescList;
using AEAddressDesc = AEDesc;
using AppleEvent = AERecord;
using AppleEventPtr = AppleEvent*;

// Descriptor types.
inline constexpr DescType typeNull = 'null';
inline constexpr DescType typeWildCard = '****';
inline constexpr DescType typeAEList = 'list';
inline constexpr DescType typeAERecord = 'reco';
inline constexpr DescType typeAppleEvent = 'aevt';
inline constexpr DescType typeObjectSpecifier = 'obj ';
inline constexpr DescType typeFSRef = 'fsrf';
inline constexpr DescType typeAlias = 'alis';
inline constexpr DescType typeFileURL = 'furl';
inline constexpr DescType typeUnicodeText = 'utxt';
inline constexpr DescType typeUTF8Text = 'utf8';
inline constexpr DescType typeChar = 'TEXT';
inline constexpr DescType typeSInt16 = 'shor';
inline constexpr DescType typeSInt32 = 'long';
inline constexpr DescType typeSInt64 = 'comp';
inline constexpr DescType typeShortInteger = typeSInt16;
inline constexpr DescType typeInteger = typeSInt32;
inline constexpr DescType typeLongInteger = typeSInt32;
inline constexpr DescType typeBoolean = 'bool';
inline constexpr DescType typeTrue = 'true';
inline constexpr DescType typeFalse = 'fals';
inline constexpr DescType typeType = 'type';
inline constexpr DescType typeEnumerated = 'enum';
inline constexpr DescType typeKeyword = 'keyw';
inline constexpr DescType typeProcessSerialNumber = 'psn ';
inline constexpr DescType typeApplSignature = 'sign';
inline constexpr DescType typeApplicationBundleID = 'bund';
inline constexpr DescType typeKernelProcessID = 'kpid';
inline constexpr DescType typeCFStringRef = 'cfst';

// Parameter keywords.
inline constexpr AEKeyword keyDirectObject = '----';
inline constexpr AEKeyword keyErrorNumber = 'errn';
inline constexpr AEKeyword keyErrorString = 'errs';
inline constexpr AEKeyword keyAERequestedType = 'rtyp';
inline constexpr AEKeyword keyAEData = 'data';
inline constexpr AEKeyword keyAEName = 'pnam';

// Attribute keywords of an Apple event.
inline constexpr AEKeyword keyEventClassAttr = 'evcl';
inline constexpr AEKeyword keyEventIDAttr = 'evid';
inline constexpr AEKeyword keyAddressAttr = 'addr';
inline constexpr AEKeyword keyReturnIDAttr = 'rtid';
inline constexpr AEKeyword keyTransactionIDAttr = 'tran';
inline constexpr AEKeyword keyOriginalAddressAttr = 'from';
inline constexpr AEKeyword keySenderPIDAttr = 'spid';

// The list factoring hints of AECreateList. They never change what a list holds.
inline constexpr Size kAEDescListFactorNone = 0;
inline constexpr Size kAEDescListFactorType = 4;
inline constexpr Size kAEDescListFactorTypeAndSize = 8;

// Single descriptors.
void AEInitializeDesc(AEDesc* desc);
OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result);
OSErr AEDisposeDesc(AEDesc* desc);
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result);
Size AEGetDescDataSize(const AEDesc* desc);
OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maximumSize);

// Lists. Indexes are 1-based; putting at index 0, or one past the end, appends. Lists, records
// and Apple events all count and fetch their items by index (an event's items are its
// parameters); a list item's keyword reads as typeWildCard.
OSErr AECreateList(const void* factoringPtr, Size factoredSize, Boolean isRecord,
                   AEDescList* result);
OSErr AECountItems(const AEDescList* list, long* count);
OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                   AEDesc* result);
OSErr AESizeOfNthItem(const AEDescList* list, long index, DescType* typeCode, Size* dataSize);
OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr, Size dataSize);
OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc);
OSErr AEDeleteItem(AEDescList* list, long index);

// Records (and the parameters of an Apple event). Putting a keyword that is present replaces
// its value in place.
Boolean AECheckIsRecord(const AEDesc* desc);
OSErr AEPutKeyPtr(AERecord* record, AEKeyword keyword, DescType typeCode, const void* dataPtr,
                  Size dataSize);
OSErr AEPutKeyDesc(AERecord* record, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetKeyPtr(const AERecord* record, AEKeyword keyword, DescType desiredType,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetKeyDesc(const AERecord* record, AEKeyword keyword, DescType desiredType, AEDesc* result);
OSErr AESizeOfKeyDesc(const AERecord* record, AEKeyword keyword, DescType* typeCode,
                      Size* dataSize);
OSErr AEDeleteKeyDesc(AERecord* record, AEKeyword keyword);

// Parameters of an Apple event; on a plain record they act as the key functions above.
OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType typeCode, const void* dataPtr,
                    Size dataSize);
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                    DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                     AEDesc* result);
OSErr AESizeOfParam(const AppleEvent* event, AEKeyword keyword, DescType* typeCode, Size* dataSize);

// Coercion between descriptor types. Handlers added with AERegisterCoercion (AE/AECoercion.h)
// are consulted before the built-in ones.
OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result);
OSErr AECoercePtr(DescType typeCode, const void* dataPtr, Size dataSize, DescType toType,
                  AEDesc* result);

// The flattened form: one self-contained byte string per descriptor, nested items included.
// Unflattening takes the buffer's length and checks everything against it, so that bytes
// from another process can never make a reader run past them.
Size AESizeOfFlattenedDesc(const AEDesc* desc);
OSStatus AEFlattenDesc(const AEDesc* desc, Ptr buffer, Size bufferSize, Size* actualSize);
OSStatus AEUnflattenDesc(const void* buffer, Size bufferSize, AEDesc* result);
