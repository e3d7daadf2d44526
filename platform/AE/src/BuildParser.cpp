/*
 * Builds descriptors by recursive descent from a format and its variable arguments. One token of
 * lookahead, mToken, is loaded first by the two entry points; a parse function starts on the first
 * token of its construct and, on success, leaves mToken on the one after it, except that
 * parseKeyedItems stops on its closer. Containers and parenthesised data grow in a ScopedAEDesc
 * and are released to the caller once complete. Failures pass through fail(), which records the
 * code and position in mError and returns the status to hand up.
 */
#include "BuildParser.h"

#include "AE/AECppSupport.h"

#include "Coercion.h"
#include "Container.h"
#include "WellFormed.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <limits>

namespace AE {

namespace {

// A view, not a copy: the string must outlive its use.
Bytes bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Takes the code by reference because the view points at the caller's variable; a by-value
// parameter would be gone on return. The bytes are in native order.
Bytes bytesOf(const OSType& code) {
    return {reinterpret_cast<const std::uint8_t*>(&code), sizeof code};
}

// Also accepts a temporary, which lives until the end of the full expression, so the view must be
// used within that same expression.
template <typename T> Bytes bytesOfValue(const T& value) {
    return {reinterpret_cast<const std::uint8_t*>(&value), sizeof value};
}

} // namespace

// The lexer's success code has to be zero for this test. As tokens are read ahead, a lexical error
// right after a complete object is reported by the function that parsed that object.
OSErr BuildParser::advance() {
    size_t position = 0;
    if (AEBuildErrorCode code = mLexer.next(mToken, position))
        return fail(code, position);
    return noErr;
}

// The status is a syntax error unless the caller passes another, such as one from building a
// descriptor or paramErr for a bad argument.
OSErr BuildParser::fail(AEBuildErrorCode code, size_t position, OSErr status) {
    mError = AEBuildError{code, static_cast<UInt32>(position)};
    return status;
}

// The end of the format where more was needed, or `unexpected` at the token.
OSErr BuildParser::failAt(const BuildToken& token, AEBuildErrorCode unexpected) {
    if (token.kind == BuildTokenKind::End)
        return fail(aeBuildSyntaxBadEOF, token.position);
    return fail(unexpected, token.position);
}

// An empty format fails in parseObject with aeBuildSyntaxBadEOF at position 0. The caller's result
// is written only after the whole format has parsed.
OSErr BuildParser::parseDescriptor(AEDesc& result) {
    if (OSErr status = advance())
        return status;
    ScopedAEDesc desc;
    if (OSErr status = parseObject(*desc, 0))
        return status;
    // A second object or a stray token after the first is an error.
    if (mToken.kind != BuildTokenKind::End)
        return fail(aeBuildSyntaxNoEOF, mToken.position);
    result = desc.release();
    return noErr;
}

// Fills the caller's record in place, so pairs put before a failure stay in it. An empty format
// adds nothing and succeeds.
OSErr BuildParser::parseParameters(AERecord& record) {
    if (OSErr status = advance())
        return status;
    // The parameters are items of the event.
    return parseKeyedItems(record, BuildTokenKind::End, 1);
}

// Picks the narrowest type that holds the value: -32768 becomes typeSInt16, 40000 typeSInt32.
OSErr BuildParser::makeInteger(std::int64_t value, AEDesc& result) {
    if (value >= std::numeric_limits<SInt16>::min() && value <= std::numeric_limits<SInt16>::max())
        return makeDescriptor(typeSInt16, bytesOfValue(static_cast<SInt16>(value)), result);
    if (value >= std::numeric_limits<SInt32>::min() && value <= std::numeric_limits<SInt32>::max())
        return makeDescriptor(typeSInt32, bytesOfValue(static_cast<SInt32>(value)), result);
    return makeDescriptor(typeSInt64, bytesOfValue(static_cast<SInt64>(value)), result);
}

// '@' standing for a descriptor: the next argument, a const AEDesc*.
OSErr BuildParser::descriptorArgument(AEDesc& result) {
    // Read through the pointer, so the position in the argument list carries over to the next '@',
    // at whatever depth it stands.
    const AEDesc* argument = va_arg(*mArgs, const AEDesc*);
    if (!argument)
        return fail(aeBuildSyntaxBadDesc, mToken.position, paramErr);
    // Duplicated, so the caller's descriptor stays its own and the result can be disposed of
    // separately.
    if (OSErr status = AEDuplicateDesc(argument, &result))
        return fail(aeBuildSyntaxBadDesc, mToken.position, status);
    return advance();
}

// May already have filled result when the advance() after it fails; callers pass a ScopedAEDesc,
// which still owns it then.
OSErr BuildParser::parseObject(AEDesc& result, int nesting) {
    // Copied because advance() overwrites mToken while the code and position are still needed.
    BuildToken token = mToken;
    switch (token.kind) {
    case BuildTokenKind::Integer:
        if (OSErr status = makeInteger(token.integer, result))
            return fail(aeBuildSyntaxBadDesc, token.position, status);
        return advance();
    case BuildTokenKind::String:
        if (OSErr status = makeDescriptor(typeChar, bytesOf(token.bytes), result))
            return fail(aeBuildSyntaxBadDesc, token.position, status);
        return advance();
    case BuildTokenKind::Hex:
        return fail(aeBuildSyntaxUncoercedHex, token.position);
    case BuildTokenKind::DoubleAt:
        return fail(aeBuildSyntaxUncoercedDoubleAt, token.position);
    case BuildTokenKind::At:
        return descriptorArgument(result);
    case BuildTokenKind::OpenParen:
        return parseUntypedData(result, nesting);
    case BuildTokenKind::OpenBracket:
        return parseList(result, nesting);
    case BuildTokenKind::OpenBrace:
        return parseRecord(typeAERecord, token.position, result, nesting);
    case BuildTokenKind::Identifier:
        break;
    default:
        return failAt(token, aeBuildSyntaxBadDesc);
    }
    // An identifier's meaning depends on what follows it: a type before an opening bracket of some
    // kind, otherwise a value by itself.
    if (OSErr status = advance())
        return status;
    switch (mToken.kind) {
    case BuildTokenKind::OpenParen:
        return parseTypedData(token.code, result, nesting);
    case BuildTokenKind::OpenBracket:
        // A list cannot be given another type, so only typeAEList may precede '['.
        if (token.code != typeAEList)
            return fail(aeBuildSyntaxCoercedList, token.position);
        return parseList(result, nesting);
    case BuildTokenKind::OpenBrace:
        return parseRecord(token.code, token.position, result, nesting);
    default:
        // A lone identifier is an enumeration. mToken is already the token after it, so there is
        // no further advance().
        if (OSErr status = makeDescriptor(typeEnumerated, bytesOf(token.code), result))
            return fail(aeBuildSyntaxBadDesc, token.position, status);
        return noErr;
    }
}

OSErr BuildParser::expectCloseParen() {
    if (mToken.kind != BuildTokenKind::CloseParen)
        return failAt(mToken, aeBuildSyntaxNoCloseParen);
    return advance();
}

// T(data): the data made into, or coerced to, type T. The result must be whole (WellFormed.h):
// bytes taken as a list, record or event must be framed as one.
OSErr BuildParser::parseTypedData(DescType type, AEDesc& result, int nesting) {
    if (OSErr status = advance())
        return status;
    BuildToken token = mToken;
    ScopedAEDesc value;
    OSErr status = noErr;
    switch (token.kind) {
    // T() is a descriptor of type T with no data.
    case BuildTokenKind::CloseParen:
        status = makeDescriptor(type, {}, *value);
        break;
    // Identifiers and hex become the data as they are, without a coercion.
    case BuildTokenKind::Identifier:
        status = makeDescriptor(type, bytesOf(token.code), *value);
        break;
    case BuildTokenKind::Hex:
        status = makeDescriptor(type, bytesOf(token.bytes), *value);
        break;
    // Numbers and strings have a natural type, so they are built in that and then coerced: 5 under
    // typeSInt32 starts as typeSInt16.
    case BuildTokenKind::Integer:
    case BuildTokenKind::String: {
        ScopedAEDesc source;
        status = token.kind == BuildTokenKind::Integer
                     ? makeInteger(token.integer, *source)
                     : makeDescriptor(typeChar, bytesOf(token.bytes), *source);
        if (!status)
            status = coerce(*source, type, *value);
        break;
    }
    case BuildTokenKind::At: {
        // Takes two arguments, the length and then the pointer; the order of these reads must
        // match the call. A null pointer is accepted with length 0.
        Size length = va_arg(*mArgs, Size);
        const void* data = va_arg(*mArgs, const void*);
        if (length < 0 || (length > 0 && !data))
            return fail(aeBuildSyntaxBadData, token.position, paramErr);
        status = makeDescriptor(
            type, {static_cast<const std::uint8_t*>(data), static_cast<size_t>(length)}, *value);
        break;
    }
    case BuildTokenKind::DoubleAt: {
        Handle handle = va_arg(*mArgs, Handle);
        if (!handle)
            return fail(aeBuildSyntaxBadData, token.position, paramErr);
        // Borrows the caller's handle just to read its data. It is a plain AEDesc, not a scoped
        // one, so the handle is not disposed of here.
        AEDesc view{type, handle};
        status = makeDescriptor(type, dataOf(view), *value);
        break;
    }
    default:
        return failAt(token, aeBuildSyntaxBadData);
    }
    if (status)
        return fail(aeBuildSyntaxBadData, token.position, status);
    // Asks the value for its type, as a coercion to typeWildCard copies and so keeps the source's
    // own. The nesting goes along because raw bytes may themselves hold containers.
    if (!isWellFormed(value->descriptorType, dataOf(*value), nesting))
        return fail(aeBuildSyntaxBadData, token.position);
    // With T() the current token is already the closing parenthesis; otherwise the data token has
    // to be passed first.
    if (token.kind != BuildTokenKind::CloseParen) {
        if (OSErr advanced = advance())
            return advanced;
    }
    if (OSErr closed = expectCloseParen())
        return closed;
    result = value.release();
    return noErr;
}

// (data) without a type: () is the null descriptor, (@) a descriptor argument.
OSErr BuildParser::parseUntypedData(AEDesc& result, int nesting) {
    if (OSErr status = advance())
        return status;
    ScopedAEDesc value;
    switch (mToken.kind) {
    // Leaves result untouched: the null descriptor is the one the caller's fresh ScopedAEDesc
    // starts with.
    case BuildTokenKind::CloseParen:
        return advance();
    case BuildTokenKind::Hex:
        return fail(aeBuildSyntaxUncoercedHex, mToken.position);
    case BuildTokenKind::DoubleAt:
        return fail(aeBuildSyntaxUncoercedDoubleAt, mToken.position);
    case BuildTokenKind::Integer:
    case BuildTokenKind::String:
    case BuildTokenKind::Identifier:
    case BuildTokenKind::At: {
        BuildToken token = mToken;
        // parseObject would look at the next token and take the identifier in (abcd{...}) as a
        // record type. Handling it here means the advance() must be done here too.
        if (token.kind == BuildTokenKind::Identifier) {
            // Inside parentheses an identifier is data, never the type of what follows.
            if (OSErr status = makeDescriptor(typeEnumerated, bytesOf(token.code), *value))
                return fail(aeBuildSyntaxBadData, token.position, status);
            if (OSErr status = advance())
                return status;
        } else if (OSErr status = parseObject(*value, nesting)) {
            return status;
        }
        break;
    }
    // Lists, records and nested parentheses are refused inside bare parentheses.
    default:
        return failAt(mToken, aeBuildSyntaxBadData);
    }
    if (OSErr status = expectCloseParen())
        return status;
    result = value.release();
    return noErr;
}

OSErr BuildParser::parseList(AEDesc& result, int nesting) {
    // Checked before recursing, which also bounds the stack a deeply nested format can use.
    if (nesting >= kMaximumNesting)
        return fail(aeBuildSyntaxBadDesc, mToken.position);
    ScopedAEDesc list;
    if (OSErr status = AECreateList(nullptr, 0, false, list.get()))
        return fail(aeBuildSyntaxBadDesc, mToken.position, status);
    if (OSErr status = advance())
        return status;
    if (mToken.kind == BuildTokenKind::CloseBracket) {
        result = list.release();
        return advance();
    }
    while (true) {
        // Saved because parseObject moves mToken past the item, and a failed put should point at
        // the item's start.
        size_t position = mToken.position;
        ScopedAEDesc item;
        if (OSErr status = parseObject(*item, nesting + 1))
            return status;
        // Index 0 appends, which keeps the items in the order of the format.
        if (OSErr status = AEPutDesc(list.get(), 0, item.get()))
            return fail(aeBuildSyntaxBadDesc, position, status);
        if (mToken.kind == BuildTokenKind::CloseBracket)
            break;
        if (mToken.kind != BuildTokenKind::Comma)
            return failAt(mToken, aeBuildSyntaxNoCloseBracket);
        // After a comma another object is required, so [1,] fails on the bracket with
        // aeBuildSyntaxBadDesc.
        if (OSErr status = advance())
            return status;
    }
    result = list.release();
    return advance();
}

// T{...}: a record of type T, which may be any type whose data can be a record.
OSErr BuildParser::parseRecord(DescType type, size_t typePosition, AEDesc& result, int nesting) {
    // typePosition is the type's identifier, or the brace itself when the record has no type.
    if (!mayBeRecordType(type))
        return fail(aeBuildSyntaxBadDesc, typePosition);
    if (nesting >= kMaximumNesting)
        return fail(aeBuildSyntaxBadDesc, mToken.position);
    ScopedAEDesc record;
    if (OSErr status = AECreateList(nullptr, 0, true, record.get()))
        return fail(aeBuildSyntaxBadDesc, mToken.position, status);
    if (OSErr status = advance())
        return status;
    if (OSErr status = parseKeyedItems(*record, BuildTokenKind::CloseBrace, nesting + 1))
        return status;
    // The items are put while this is still a plain record; relabelling then changes the type
    // field and leaves the data alone.
    record->descriptorType = type;
    result = record.release();
    return advance();
}

// key: obj pairs separated by commas, up to `closer`, which is left as the current token.
OSErr BuildParser::parseKeyedItems(AERecord& record, BuildTokenKind closer, int nesting) {
    // Lets {} and an empty parameter format through as having no pairs.
    if (mToken.kind == closer)
        return noErr;
    // At the top level, a token where a comma was due is surplus text; inside braces it means that
    // the brace was not closed.
    AEBuildErrorCode unclosed =
        closer == BuildTokenKind::End ? aeBuildSyntaxNoEOF : aeBuildSyntaxNoCloseBrace;
    while (true) {
        if (mToken.kind != BuildTokenKind::Identifier)
            return failAt(mToken, aeBuildSyntaxNoKey);
        // Kept for its code and position, both needed after the value has been parsed.
        BuildToken key = mToken;
        if (OSErr status = advance())
            return status;
        if (mToken.kind != BuildTokenKind::Colon)
            return failAt(mToken, aeBuildSyntaxNoColon);
        if (OSErr status = advance())
            return status;
        ScopedAEDesc value;
        if (OSErr status = parseObject(*value, nesting))
            return status;
        if (OSErr status = AEPutKeyDesc(&record, key.code, value.get()))
            return fail(aeBuildSyntaxBadDesc, key.position, status);
        if (mToken.kind == closer)
            return noErr;
        if (mToken.kind != BuildTokenKind::Comma)
            return failAt(mToken, unclosed);
        // A key must follow a comma: "abcd:1," ends in aeBuildSyntaxBadEOF at position 7.
        if (OSErr status = advance())
            return status;
    }
}

} // namespace AE
