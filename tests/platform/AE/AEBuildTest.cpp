/*
 * Feeds format strings to the AEBuild functions and reads the resulting descriptors back with the
 * ordinary Apple Event getters, so that the builder is checked against a separate reading path.
 * Formats that must work go through buildEvent or AEBuildDesc, and Field and the small readers
 * then pick the result apart. Formats that must fail are checked for their error code, for the
 * byte offset of the fault and for an output left as a null descriptor. Descriptors that a test
 * builds or receives are its own to dispose of, while a Field disposes of the value it fetched.
 */
#include "AE/AEBuild.h"
#include "AE/AEObjects.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reading descriptors back, field by field.
DescType typeOf(const AEDesc& desc) {
    return desc.descriptorType;
}

// Asks for the size before copying, so the string is exactly as long as the data; a descriptor
// without data gives an empty string. Numbers come back in the machine's byte order.
std::string bytesOf(const AEDesc& desc) {
    std::string bytes(static_cast<size_t>(AEGetDescDataSize(&desc)), '\0');
    AEGetDescData(&desc, bytes.data(), static_cast<Size>(bytes.size()));
    return bytes;
}

// A wrong size is recorded without stopping the test, and the copy is limited to the four bytes
// that `code` can hold.
OSType codeOf(const AEDesc& desc) {
    OSType code = 0;
    EXPECT_EQ(AEGetDescDataSize(&desc), 4);
    AEGetDescData(&desc, &code, 4);
    return code;
}

// The value of one key, which must be present.
class Field {
  public:
    // typeWildCard fetches the value in the type it was stored with. Naming a type here would
    // coerce it and hide a builder that chose the wrong one.
    Field(const AERecord& record, AEKeyword keyword) {
        EXPECT_EQ(AEGetKeyDesc(&record, keyword, typeWildCard, &mDesc), noErr)
            << "missing key " << std::string(reinterpret_cast<const char*>(&keyword), 4);
    }
    // Each Field owns its descriptor. Do not copy one, as both copies would dispose of the same
    // handle; a temporary lives to the end of its statement, long enough for typeOf or codeOf.
    ~Field() { AEDisposeDesc(&mDesc); }
    const AEDesc& operator*() const { return mDesc; }
    const AEDesc* operator->() const { return &mDesc; }

  private:
    AEDesc mDesc{typeNull, nullptr};
};

long countOf(const AEDesc& desc) {
    long count = -1;
    EXPECT_EQ(AECountItems(&desc, &count), noErr);
    return count;
}

// Checks an object specifier of form 'prop' for property `property`; returns through
// `container` a copy of its 'from'.
void expectPropertySpecifier(const AEDesc& specifier, OSType property, AEDesc* container) {
    // ASSERT returns from this function only, and before `container` is filled in. When it is
    // filled in, the caller owns it.
    ASSERT_EQ(typeOf(specifier), typeObjectSpecifier);
    // The four are the class, the form, the key data and the container. They are fetched by
    // keyword, so a format may list them in any order, and the ones below do.
    EXPECT_EQ(countOf(specifier), 4);
    Field want(specifier, keyAEDesiredClass);
    // The class and the form are both written 'prop' in the formats, so only their types differ:
    // `type('prop')` gives typeType, a bare 'prop' typeEnumerated.
    EXPECT_EQ(typeOf(*want), typeType);
    EXPECT_EQ(codeOf(*want), cProperty);
    Field form(specifier, keyAEKeyForm);
    EXPECT_EQ(typeOf(*form), typeEnumerated);
    EXPECT_EQ(codeOf(*form), formPropertyID);
    Field seld(specifier, keyAEKeyData);
    EXPECT_EQ(typeOf(*seld), typeType);
    EXPECT_EQ(codeOf(*seld), property);
    ASSERT_EQ(AEGetKeyDesc(&specifier, keyAEContainer, typeWildCard, container), noErr);
}

// Passes its variable arguments on as a va_list, in the order in which the format's @ signs use
// them. The caller disposes of the event.
AppleEvent buildEvent(const char* format, ...) {
    ProcessSerialNumber finder{0, 4242};
    AppleEvent event{typeNull, nullptr};
    // Starts with values that success does not leave behind, so that a call which never wrote to
    // `error` fails the check below.
    AEBuildError error{99, 99};
    va_list args;
    va_start(args, format);
    OSStatus status = vAEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &finder,
                                         sizeof finder, kAutoGenerateReturnID, kAnyTransactionID,
                                         &event, &error, format, args);
    va_end(args);
    EXPECT_EQ(status, noErr) << "error " << error.fError << " at " << error.fErrorPos;
    EXPECT_EQ(error.fError, aeBuildSyntaxNoErr);
    return event;
}

TEST(AEBuild, InsertionLocationQuery) {
    AppleEvent event =
        buildEvent("'----':obj {form:'prop',from:'null'(),want:type('prop'),seld:type('pins')}");
    ASSERT_EQ(typeOf(event), typeAppleEvent);

    OSType value = 0;
    ASSERT_EQ(AEGetAttributePtr(&event, keyEventClassAttr, typeType, nullptr, &value, 4, nullptr),
              noErr);
    EXPECT_EQ(value, kAECoreSuite);
    ASSERT_EQ(AEGetAttributePtr(&event, keyEventIDAttr, typeType, nullptr, &value, 4, nullptr),
              noErr);
    EXPECT_EQ(value, kAEGetData);
    ProcessSerialNumber target{};
    DescType addressType = 0;
    ASSERT_EQ(AEGetAttributePtr(&event, keyAddressAttr, typeWildCard, &addressType, &target,
                                sizeof target, nullptr),
              noErr);
    EXPECT_EQ(addressType, typeProcessSerialNumber);
    // The low half of the process number given in buildEvent, showing that the target address was
    // stored as passed.
    EXPECT_EQ(target.lowLongOfPSN, 4242u);
    SInt16 returnID = 0;
    ASSERT_EQ(
        AEGetAttributePtr(&event, keyReturnIDAttr, typeSInt16, nullptr, &returnID, 2, nullptr),
        noErr);
    EXPECT_GT(returnID, 0); // generated
    // kAnyTransactionID is 0, so the variable starts at -1 to show that a value was really read.
    SInt32 transaction = -1;
    ASSERT_EQ(AEGetAttributePtr(&event, keyTransactionIDAttr, typeSInt32, nullptr, &transaction, 4,
                                nullptr),
              noErr);
    EXPECT_EQ(transaction, kAnyTransactionID);

    // The count covers parameters and leaves out the attributes read above.
    EXPECT_EQ(countOf(event), 1);
    Field direct(event, keyDirectObject);
    AEDesc container;
    expectPropertySpecifier(*direct, 'pins', &container);
    EXPECT_EQ(typeOf(container), typeNull);
    // `'null'()` carries no data at all, so this container holds no handle that would need
    // disposing of.
    EXPECT_EQ(container.dataHandle, nullptr);
    AEDisposeDesc(&event);
}

TEST(AEBuild, FrontWindowTargetQuery) {
    AppleEvent event = buildEvent("'----':obj {form:'prop',want:type('prop'),seld:type('fvtg'),"
                                  "from:obj {form:'indx',want:type('cwin'),seld:1,from:'null'()}}");
    Field direct(event, keyDirectObject);
    AEDesc window;
    expectPropertySpecifier(*direct, 'fvtg', &window);
    ASSERT_EQ(typeOf(window), typeObjectSpecifier);
    // The specifier's container is a specifier itself, built from the nested `obj {...}`, and is
    // taken apart with the same getters.
    EXPECT_EQ(codeOf(*Field(window, keyAEDesiredClass)), cWindow);
    Field form(window, keyAEKeyForm);
    EXPECT_EQ(typeOf(*form), typeEnumerated);
    EXPECT_EQ(codeOf(*form), formAbsolutePosition);
    SInt32 index = 0;
    // Reading as typeSInt32 coerces the value. The line after next shows that the 1 was stored in
    // the smallest type that fits, typeSInt16.
    ASSERT_EQ(AEGetKeyPtr(&window, keyAEKeyData, typeSInt32, nullptr, &index, 4, nullptr), noErr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(typeOf(*Field(window, keyAEKeyData)), typeSInt16);
    EXPECT_EQ(typeOf(*Field(window, keyAEContainer)), typeNull);
    AEDisposeDesc(&window);
    AEDisposeDesc(&event);
}

// The comment events name their item with a specifier passed as an argument.
class CommentEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        const char16_t path[] = u"Disk:Users:me:notes.txt";
        AEDesc keyData;
        // The size leaves out the terminating null, which takes two bytes in char16_t: 23
        // characters make 46 bytes.
        ASSERT_EQ(AECreateDesc(typeUnicodeText, path, sizeof path - 2, &keyData), noErr);
        AEDesc application{typeNull, nullptr};
        // Passing true hands `application` and `keyData` over to the call, which disposes of them,
        // so SetUp does not. `item` is left for TearDown.
        ASSERT_EQ(CreateObjSpecifier(cFile, &application, formName, &keyData, true, &item), noErr);
        ASSERT_EQ(AECreateDesc(typeUnicodeText, u"hi", 4, &comment), noErr);
    }
    void TearDown() override {
        AEDisposeDesc(&item);
        AEDisposeDesc(&comment);
    }

    void expectCommentSpecifier(const AppleEvent& event) {
        Field direct(event, keyDirectObject);
        AEDesc container;
        expectPropertySpecifier(*direct, 'comt', &container);
        EXPECT_EQ(typeOf(container), typeObjectSpecifier);
        // The descriptor passed for `(@)` must arrive byte for byte. The fixture still owns `item`
        // after the build and reads it again here.
        EXPECT_EQ(bytesOf(container), bytesOf(item));
        AEDisposeDesc(&container);
    }

    AEDesc item{typeNull, nullptr};
    AEDesc comment{typeNull, nullptr};
};

TEST_F(CommentEvents, ReadFormat) {
    // The codes stand without quotes here, unlike in the queries above; letters alone are read as
    // a code either way.
    AppleEvent event =
        buildEvent("'----':obj {form:prop,want:type(prop),seld:type(comt),from:(@)}", &item);
    EXPECT_EQ(countOf(event), 1);
    expectCommentSpecifier(event);
    AEDisposeDesc(&event);
}

TEST_F(CommentEvents, WriteFormat) {
    // Arguments are used from left to right: the first @ takes `item`, the second `comment`.
    AppleEvent event =
        buildEvent("'----':obj {form:prop,want:type(prop),seld:type(comt),from:(@)},data:(@)",
                   &item, &comment);
    EXPECT_EQ(countOf(event), 2);
    expectCommentSpecifier(event);
    Field data(event, keyAEData);
    EXPECT_EQ(typeOf(*data), typeUnicodeText);
    EXPECT_EQ(bytesOf(*data), bytesOf(comment));
    AEDisposeDesc(&event);
}

TEST(AEBuild, ValuesOfEveryForm) {
    const char raw[] = "xyz";
    Handle handle = nullptr;
    ASSERT_EQ(PtrToHand("HND", &handle, 3), noErr);
    AEDesc desc;
    AEBuildError error;
    // One record with a key for each way of writing a value. The string literal is split after
    // \xAB because a C++ hex escape runs on through every hex digit after it and would swallow the
    // "01".
    ASSERT_EQ(
        AEBuildDesc(&desc, &error,
                    " { a : 1 , b:-40000,c:3000000000, d:\xE2\x80\x9C\xC3\xA9t\xC3\xA9\xE2\x80"
                    "\x9D, e:\"plain\", f:sym, g:'long'(7), h:'TEXT'(@), i:'TEXT'(@@),"
                    " j:'abcd'(\xC2\xAB"
                    "01 ff\xC2\xBB), k:[], l:[1,[2]], m:(), n:'list'[], o:utxt(\"A\"),"
                    " p:bool(1), q:shor(), r:{}, s:(sym) }",
                    Size{3}, raw, handle),
        noErr)
        << error.fError << " at " << error.fErrorPos;
    // Disposed of before the record is read, so key i must hold its own copy of the handle's
    // bytes. With 'TEXT', a single @ took two arguments, the size 3 and the pointer, and @@ took
    // the handle.
    DisposeHandle(handle);
    EXPECT_EQ(typeOf(desc), typeAERecord);

    struct Expected {
        AEKeyword key;
        DescType type;
        std::string bytes;
    };
    // Gives the bytes of a value as they lie in memory, the form in which bytesOf returns them.
    auto host = [](auto value) {
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    };
    // Short keys are padded with spaces to four characters. Whole numbers take the smallest type
    // that holds them: 1 fits in 16 bits, -40000 is below -32768 and needs 32, and 3000000000 is
    // above 2147483647 and needs 64. Empty parentheses give no data: `()` is a null descriptor,
    // while `shor()` keeps its type.
    const Expected table[] = {
        {'a   ', typeSInt16, host(SInt16{1})},
        {'b   ', typeSInt32, host(SInt32{-40000})},
        {'c   ', typeSInt64, host(SInt64{3000000000})},
        {'d   ', typeChar, "\xC3\xA9t\xC3\xA9"},
        {'e   ', typeChar, "plain"},
        {'f   ', typeEnumerated, host(OSType{'sym '})},
        {'g   ', typeSInt32, host(SInt32{7})},
        {'h   ', typeChar, "xyz"},
        {'i   ', typeChar, "HND"},
        {'j   ', 'abcd', std::string("\x01\xff", 2)},
        {'m   ', typeNull, ""},
        {'o   ', typeUnicodeText, host(char16_t{u'A'})},
        {'p   ', typeBoolean, std::string(1, '\x01')},
        {'q   ', typeSInt16, ""},
        {'s   ', typeEnumerated, host(OSType{'sym '})},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&expected.key), 4));
        Field field(desc, expected.key);
        EXPECT_EQ(typeOf(*field), expected.type);
        EXPECT_EQ(bytesOf(*field), expected.bytes);
    }
    // Lists and records are checked by count or type, since their bytes are a layout of their own
    // and not a value written in the format.
    EXPECT_EQ(countOf(*Field(desc, 'k   ')), 0);
    EXPECT_EQ(typeOf(*Field(desc, 'n   ')), typeAEList);
    EXPECT_EQ(typeOf(*Field(desc, 'r   ')), typeAERecord);
    Field nested(desc, 'l   ');
    EXPECT_EQ(countOf(*nested), 2);
    AEDesc inner;
    // Items are numbered from 1, so this is the inner `[2]`.
    ASSERT_EQ(AEGetNthDesc(&*nested, 2, typeAEList, nullptr, &inner), noErr);
    EXPECT_EQ(countOf(inner), 1);
    AEDisposeDesc(&inner);
    AEDisposeDesc(&desc);
}

TEST(AEBuild, QuotedCodesKeepCaseAndPadding) {
    AEDesc desc;
    ASSERT_EQ(AEBuildDesc(&desc, nullptr, "[a, 'B c', 'abcdef', ab12]"), noErr);
    // Codes shorter than four characters are padded with spaces and longer ones cut, so 'abcdef'
    // becomes 'abcd'. Quotes allow the space inside 'B c', and upper case is kept.
    const OSType expected[] = {'a   ', 'B c ', 'abcd', 'ab12'};
    for (long i = 0; i < 4; ++i) {
        OSType code = 0;
        ASSERT_EQ(AEGetNthPtr(&desc, i + 1, typeEnumerated, nullptr, nullptr, &code, 4, nullptr),
                  noErr);
        EXPECT_EQ(code, expected[i]) << i;
    }
    AEDisposeDesc(&desc);
}

TEST(AEBuild, ParametersAddToAnExistingEvent) {
    // An empty format is valid for an event, which then has no parameters, though AEBuildDesc
    // refuses one.
    AppleEvent event = buildEvent("");
    EXPECT_EQ(countOf(event), 0);
    ASSERT_EQ(AEBuildParameters(&event, nullptr, "rtyp:type(fsrf)"), noErr);
    DescType requested = 0;
    ASSERT_EQ(AEGetParamPtr(&event, keyAERequestedType, typeType, nullptr, &requested, 4, nullptr),
              noErr);
    EXPECT_EQ(requested, typeFSRef);
    // A failing format adds nothing, not even the pairs before the fault.
    EXPECT_EQ(AEBuildParameters(&event, nullptr, "aaaa:1, bbbb"), errAEBuildSyntaxError);
    // Still just the `rtyp` added above: `aaaa:1` was well formed, but the missing colon after
    // `bbbb` discards it too.
    EXPECT_EQ(countOf(event), 1);
    AEDisposeDesc(&event);
}

struct Malformed {
    const char* format;
    AEBuildErrorCode code;
    // Counted in bytes from 0, not in characters: a curly quote takes three bytes and a guillemet
    // two.
    UInt32 position;
};

class AEBuildErrors : public ::testing::TestWithParam<Malformed> {};

TEST_P(AEBuildErrors, ReportCodeAndPosition) {
    const Malformed& c = GetParam();
    // Starts with another type than typeNull, so the check at the end shows that the failing call
    // reset the descriptor itself.
    AppleEvent event{typeAppleEvent, nullptr};
    AEBuildError error{0, 0};
    ProcessSerialNumber self{0, kCurrentProcess};
    EXPECT_EQ(AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &self,
                                sizeof self, kAutoGenerateReturnID, kAnyTransactionID, &event,
                                &error, c.format),
              errAEBuildSyntaxError);
    EXPECT_EQ(error.fError, c.code);
    EXPECT_EQ(error.fErrorPos, c.position);
    EXPECT_EQ(event.descriptorType, typeNull); // nothing half-built is handed out
    EXPECT_EQ(event.dataHandle, nullptr);
}

// A position marks where the fault shows. In "aaaa:1 ~" the tilde is byte 7. Input that ends too
// soon is reported at its end, so "aaaa:1," gives 7, its length. Where something is missing, the
// position is that of the token found instead, as with the 1 at byte 5 of "aaaa 1". In the odd hex
// case the guillemet takes bytes 10 and 11 and the digits 12 to 14, so the closing one is at 15.
// The number of twenty nines is too large for 64 bits and is refused at its first digit.
INSTANTIATE_TEST_SUITE_P(
    Table, AEBuildErrors,
    ::testing::Values(
        Malformed{"aaaa:1 ~", aeBuildSyntaxBadToken, 7},
        Malformed{"aaaa:\xE2\x80\x9D", aeBuildSyntaxBadToken, 5},
        Malformed{"aaaa:obj {form:", aeBuildSyntaxBadEOF, 15},
        Malformed{"aaaa:[1,", aeBuildSyntaxBadEOF, 8}, Malformed{"aaaa:1,", aeBuildSyntaxBadEOF, 7},
        Malformed{"aaaa:1 2", aeBuildSyntaxNoEOF, 7},
        Malformed{"----:1", aeBuildSyntaxBadNegative, 0},
        Malformed{"aaaa:- 1", aeBuildSyntaxBadNegative, 5},
        Malformed{"'----:1", aeBuildSyntaxMissingQuote, 7},
        Malformed{"aaaa:TEXT(\xC2\xAB"
                  "0g\xC2\xBB)",
                  aeBuildSyntaxBadHex, 13},
        Malformed{"aaaa:TEXT(\xC2\xAB"
                  "012\xC2\xBB)",
                  aeBuildSyntaxOddHex, 15},
        Malformed{"aaaa:TEXT(\xC2\xAB"
                  "01",
                  aeBuildSyntaxNoCloseHex, 14},
        Malformed{"aaaa:\xC2\xAB"
                  "01\xC2\xBB",
                  aeBuildSyntaxUncoercedHex, 5},
        Malformed{"aaaa:(\xC2\xAB"
                  "01\xC2\xBB)",
                  aeBuildSyntaxUncoercedHex, 6},
        Malformed{"aaaa:\xE2\x80\x9Copen", aeBuildSyntaxNoCloseString, 12},
        Malformed{"aaaa:\"open", aeBuildSyntaxNoCloseString, 10},
        Malformed{"aaaa:,", aeBuildSyntaxBadDesc, 5}, Malformed{"aaaa:}", aeBuildSyntaxBadDesc, 5},
        Malformed{"aaaa:long([])", aeBuildSyntaxBadData, 10},
        Malformed{"aaaa:(,)", aeBuildSyntaxBadData, 6},
        Malformed{"aaaa:long(1 2)", aeBuildSyntaxNoCloseParen, 12},
        Malformed{"aaaa:(1 2)", aeBuildSyntaxNoCloseParen, 8},
        Malformed{"aaaa:[1 2]", aeBuildSyntaxNoCloseBracket, 8},
        Malformed{"aaaa:{b:1 c:2}", aeBuildSyntaxNoCloseBrace, 10},
        Malformed{"aaaa:{b:1,}", aeBuildSyntaxNoKey, 10}, Malformed{"1:2", aeBuildSyntaxNoKey, 0},
        Malformed{":1", aeBuildSyntaxNoKey, 0}, Malformed{"aaaa 1", aeBuildSyntaxNoColon, 5},
        Malformed{"aaaa:{b 1}", aeBuildSyntaxNoColon, 8},
        Malformed{"aaaa:reco[1]", aeBuildSyntaxCoercedList, 5},
        Malformed{"aaaa:@@", aeBuildSyntaxUncoercedDoubleAt, 5},
        Malformed{"aaaa:(@@)", aeBuildSyntaxUncoercedDoubleAt, 6},
        Malformed{"aaaa:99999999999999999999", aeBuildSyntaxBadToken, 5},
        // Contents that contradict their type, which no receiver would unflatten.
        Malformed{"aaaa:'list'{a: 1}", aeBuildSyntaxBadDesc, 5},
        Malformed{"aaaa:'aevt'{a: 1}", aeBuildSyntaxBadDesc, 5},
        Malformed{"aaaa:[1, 'null'{}]", aeBuildSyntaxBadDesc, 9},
        Malformed{"aaaa:'list'(abcd)", aeBuildSyntaxBadData, 12},
        Malformed{"aaaa:'list'()", aeBuildSyntaxBadData, 12},
        Malformed{"aaaa:'aevt'(abcd)", aeBuildSyntaxBadData, 12},
        Malformed{"aaaa:'reco'(\xC2\xAB"
                  "0102\xC2\xBB)",
                  aeBuildSyntaxBadData, 12}));

// What the format nests is what a receiver follows: up to 64 levels, the event counting as one.
TEST(AEBuild, NestingStopsWhereUnflatteningStops) {
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    // Each failing position is that of the opening one level too deep. With 64 brackets before it
    // that is byte 64; `{a:` is three bytes long, giving 64 * 3 = 192; in an event, "aaaa:" adds 5
    // and one level is already used, giving 5 + 63 = 68. The coerced list is faulted at its
    // contents, 7 bytes after the 64 brackets. The unclosed cases must stop at the limit too, long
    // before their missing ends are noticed.
    const struct {
        const char* what;
        std::string format;
        bool isEvent;
        AEBuildErrorCode code;
        UInt32 position;
    } cases[] = {
        {"64 lists", repeat("[", 64) + repeat("]", 64), false, aeBuildSyntaxNoErr, 0},
        {"65 lists", repeat("[", 65) + repeat("]", 65), false, aeBuildSyntaxBadDesc, 64},
        {"64 records", repeat("{a:", 63) + "{}" + repeat("}", 63), false, aeBuildSyntaxNoErr, 0},
        {"65 records", repeat("{a:", 64) + "{}" + repeat("}", 64), false, aeBuildSyntaxBadDesc,
         64 * 3},
        {"64 levels with the event", "aaaa:" + repeat("[", 63) + repeat("]", 63), true,
         aeBuildSyntaxNoErr, 0},
        {"65 levels with the event", "aaaa:" + repeat("[", 64) + repeat("]", 64), true,
         aeBuildSyntaxBadDesc, 5 + 63},
        {"a list made by coercion one level too deep",
         repeat("[", 64) + "'list'(1)" + repeat("]", 64), false, aeBuildSyntaxBadData, 64 + 7},
        {"unclosed lists past the stack", repeat("[", 100000), false, aeBuildSyntaxBadDesc, 64},
        {"unclosed records past the stack", repeat("{a:", 100000), false, aeBuildSyntaxBadDesc,
         64 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AEDesc desc{typeNull, nullptr};
        AEBuildError error{99, 99};
        ProcessSerialNumber self{0, kCurrentProcess};
        // Both builders fill the same variable, as an AppleEvent is an AEDesc, so the checks below
        // serve both.
        OSStatus status =
            c.isEvent ? AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &self,
                                          sizeof self, kAutoGenerateReturnID, kAnyTransactionID,
                                          &desc, &error, c.format.c_str())
                      : AEBuildDesc(&desc, &error, c.format.c_str());
        if (c.code != aeBuildSyntaxNoErr) {
            EXPECT_EQ(status, errAEBuildSyntaxError);
            EXPECT_EQ(error.fError, c.code);
            EXPECT_EQ(error.fErrorPos, c.position);
            // Nothing was built, so there is nothing to dispose of before going on to the next
            // case.
            EXPECT_EQ(desc.dataHandle, nullptr);
            continue;
        }
        ASSERT_EQ(status, noErr) << error.fError << " at " << error.fErrorPos;
        // A format at the limit must also make the round trip: flattened into a buffer of exactly
        // the reported size, it has to be accepted by AEUnflattenDesc. This ties the builder's
        // limit to the reader's, so a change to one must be made to the other.
        std::vector<char> flat(static_cast<size_t>(AESizeOfFlattenedDesc(&desc)));
        ASSERT_EQ(AEFlattenDesc(&desc, flat.data(), static_cast<Size>(flat.size()), nullptr),
                  noErr);
        AEDesc received{typeNull, nullptr};
        EXPECT_EQ(AEUnflattenDesc(flat.data(), static_cast<Size>(flat.size()), &received), noErr);
        AEDisposeDesc(&received);
        AEDisposeDesc(&desc);
    }
}

TEST(AEBuild, DescriptorFormatMustBeOneValue) {
    AEDesc desc;
    AEBuildError error;
    EXPECT_EQ(AEBuildDesc(&desc, &error, ""), errAEBuildSyntaxError);
    EXPECT_EQ(error.fError, aeBuildSyntaxBadEOF);
    EXPECT_EQ(AEBuildDesc(&desc, &error, "1 2"), errAEBuildSyntaxError);
    EXPECT_EQ(error.fError, aeBuildSyntaxNoEOF);
    // The offset of the second value: the 1 is complete, and what follows it is the fault.
    EXPECT_EQ(error.fErrorPos, 2u);
    EXPECT_EQ(desc.descriptorType, typeNull);
}

TEST(AEBuild, FailedCoercionReportsItsStatusAndPlace) {
    AEDesc desc;
    AEBuildError error;
    // The format is well formed, but 70000 is above 32767, the most a 16-bit integer holds. The
    // call therefore returns the coercion's own status and not the syntax error, while `error`
    // still gives the place, byte 9, where the number starts.
    EXPECT_EQ(AEBuildDesc(&desc, &error, "[1, shor(70000)]"), errAECoercionFail);
    EXPECT_EQ(error.fError, aeBuildSyntaxBadData);
    EXPECT_EQ(error.fErrorPos, 9u);
    // The cast gives the variadic argument the pointer type that `(@)` stands for. A null one is
    // refused as a bad parameter, not as bad syntax.
    EXPECT_EQ(AEBuildDesc(&desc, &error, "(@)", static_cast<const AEDesc*>(nullptr)), paramErr);
    EXPECT_EQ(desc.descriptorType, typeNull);
}

} // namespace
