// Immutable and mutable Unicode strings, stored as UTF-16 as on the platform.
#pragma once

#include "CoreFoundation/CFBase.h"

inline constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
inline constexpr CFStringEncoding kCFStringEncodingISOLatin1 = 0x0201;
inline constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
inline constexpr CFStringEncoding kCFStringEncodingMacRomanLatin1 = 0x0A04;
// This and kCFStringEncodingUTF16 are one value under two names, so a switch cannot have a case
// for each. The BE and LE forms add high bits to the same 0x0100 to fix the byte order.
inline constexpr CFStringEncoding kCFStringEncodingUnicode = 0x0100;
inline constexpr CFStringEncoding kCFStringEncodingUTF16 = 0x0100;
inline constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
inline constexpr CFStringEncoding kCFStringEncodingUTF16BE = 0x10000100;
inline constexpr CFStringEncoding kCFStringEncodingUTF16LE = 0x14000100;
inline constexpr CFStringEncoding kCFStringEncodingInvalidId = 0xffffffffU;

using CFStringCompareFlags = CFOptionFlags;
// Each option is a single bit, so options combine with |: case-insensitive and numeric comparison
// together are 1 | 64 = 65.
inline constexpr CFStringCompareFlags kCFCompareCaseInsensitive = 1;
inline constexpr CFStringCompareFlags kCFCompareBackwards = 4;
inline constexpr CFStringCompareFlags kCFCompareAnchored = 8;
inline constexpr CFStringCompareFlags kCFCompareNonliteral = 16;
inline constexpr CFStringCompareFlags kCFCompareLocalized = 32;
inline constexpr CFStringCompareFlags kCFCompareNumerically = 64;

// Declared here so that the format functions can take a dictionary without this header including
// CFDictionary.h.
struct __CFDictionary;
using CFDictionaryRef = const __CFDictionary*;

CFTypeID CFStringGetTypeID();

// A constant string that lives for the whole process; equal literals give the same object.
CFStringRef __CFStringMakeConstantString(const char* utf8);
// The empty strings on both sides make the compiler reject anything but a string literal, since
// only literals can be joined this way.
#define CFSTR(literal) __CFStringMakeConstantString("" literal "")

CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* cString,
                                      CFStringEncoding encoding);
// The caller owns the result, as with every Create function here. isExternalRepresentation says
// that the bytes may begin with a byte order mark, which then is not part of the text.
CFStringRef CFStringCreateWithBytes(CFAllocatorRef allocator, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const UniChar* chars,
                                         CFIndex numChars);
CFStringRef CFStringCreateCopy(CFAllocatorRef allocator, CFStringRef string);
CFStringRef CFStringCreateWithFormat(CFAllocatorRef allocator, CFDictionaryRef formatOptions,
                                     CFStringRef format, ...);
CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef allocator,
                                                 CFDictionaryRef formatOptions, CFStringRef format,
                                                 va_list arguments);

// Counts UTF-16 units, not characters as a reader sees them: a character outside the basic plane,
// such as an emoji, counts as 2. Indexes and ranges in the functions below use the same units.
CFIndex CFStringGetLength(CFStringRef string);
UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index);
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);
// Null when no such pointer can be given cheaply; callers then use CFStringGetCString.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
// bufferSize counts bytes and includes the terminating NUL, so a text of 5 ASCII characters needs
// a buffer of 6.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
// A Pascal string keeps its length in its first byte, so it cannot hold more than 255 bytes of
// text.
Boolean CFStringGetPascalString(CFStringRef string, StringPtr buffer, CFIndex bufferSize,
                                CFStringEncoding encoding);
// The result counts the UTF-16 units converted, while usedBufferLength receives the bytes
// produced; the two differ as soon as a character takes more than one byte.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufferLength, CFIndex* usedBufferLength);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b,
                                   CFStringCompareFlags compareOptions);
