// Building descriptors and Apple events from a format string.
//
//   params := [ key ':' obj { ',' key ':' obj } ]
//   obj    := INT | STRING | '@' | ident [ '(' data ')' | '[' list ']' | '{' rec '}' ]
//           | '(' data ')' | '[' list ']' | '{' rec '}'
//   data   := empty | INT | ident | STRING | HEX | '@' | '@@'
//
// Integers become 'shor' when they fit in 16 bits, else 'long' (else 'comp'); “strings” (or
// "strings") become 'TEXT' in UTF-8; «hex» gives raw bytes and needs a type; a bare
// identifier is an 'enum'; T(x) coerces x to T, except that an identifier gives its four bytes
// as T and T() an empty T ('null'() and () are the null descriptor); T{...} is a record of
// type T and [...] a list.
//
// Everything built can be flattened and sent: a descriptor whose contents contradict its type
// is a syntax error (aeBuildSyntaxBadDesc for a record typed 'list', 'aevt' or 'null';
// aeBuildSyntaxBadData for data given to 'list', 'reco' or 'aevt' that is not framed as one,
// 'list'() among them), and so is nesting deeper than AEUnflattenDesc follows: more than 64
// levels of lists, records and the event itself (aeBuildSyntaxBadDesc at the bracket or brace
// one level too deep).
//
// Arguments, in order of appearance: '@' as a descriptor or (@) takes a const AEDesc*; T(@)
// takes a Size followed by a const void* to that many bytes of data; T(@@) takes a Handle
// whose contents are the data.
#pragma once

#include "AE/AEDataModel.h"

#include <cstdarg>

using AEBuildErrorCode = UInt32;

inline constexpr AEBuildErrorCode aeBuildSyntaxNoErr = 0;
inline constexpr AEBuildErrorCode aeBuildSyntaxBadToken = 1;
inline constexpr AEBuildErrorCode aeBuildSyntaxBadEOF = 2;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoEOF = 3;
inline constexpr AEBuildErrorCode aeBuildSyntaxBadNegative = 4;
inline constexpr AEBuildErrorCode aeBuildSyntaxMissingQuote = 5;
inline constexpr AEBuildErrorCode aeBuildSyntaxBadHex = 6;
inline constexpr AEBuildErrorCode aeBuildSyntaxOddHex = 7;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoCloseHex = 8;
inline constexpr AEBuildErrorCode aeBuildSyntaxUncoercedHex = 9;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoCloseString = 10;
inline constexpr AEBuildErrorCode aeBuildSyntaxBadDesc = 11;
inline constexpr AEBuildErrorCode aeBuildSyntaxBadData = 12;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoCloseParen = 13;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoCloseBracket = 14;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoCloseBrace = 15;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoKey = 16;
inline constexpr AEBuildErrorCode aeBuildSyntaxNoColon = 17;
inline constexpr AEBuildErrorCode aeBuildSyntaxCoercedList = 18;
inline constexpr AEBuildErrorCode aeBuildSyntaxUncoercedDoubleAt = 19;

// Where building stopped: the code above and the byte offset in the format string. A syntax
// error returns errAEBuildSyntaxError; any other failure (a coercion, a missing argument)
// returns its own status with the position of the item that failed.
struct AEBuildError {
    AEBuildErrorCode fError;
    UInt32 fErrorPos;
};

OSStatus AEBuildDesc(AEDesc* result, AEBuildError* error, const char* format, ...);
OSStatus vAEBuildDesc(AEDesc* result, AEBuildError* error, const char* format, va_list args);

OSStatus AEBuildAppleEvent(AEEventClass eventClass, AEEventID eventID, DescType addressType,
                           const void* addressData, Size addressLength, SInt16 returnID,
                           SInt32 transactionID, AppleEvent* result, AEBuildError* error,
                           const char* paramsFmt, ...);
OSStatus vAEBuildAppleEvent(AEEventClass eventClass, AEEventID eventID, DescType addressType,
                            const void* addressData, Size addressLength, SInt16 returnID,
                            SInt32 transactionID, AppleEvent* result, AEBuildError* error,
                            const char* paramsFmt, va_list args);

// Adds the parameters of the format to an existing event (or record); nothing is added when
// the format fails.
OSStatus AEBuildParameters(AppleEvent* event, AEBuildError* error, const char* format, ...);
OSStatus vAEBuildParameters(AppleEvent* event, AEBuildError* error, const char* format,
                            va_list args);
