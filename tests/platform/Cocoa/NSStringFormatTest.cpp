/*
 * Compares whole results of stringWithFormat with literal text, from single conversions through
 * nested containers to argument lists that do not fit their format. One small NSObject subclass
 * supplies a known description for %@. The tests share no state and can run in any order.
 */
#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <gtest/gtest.h>

namespace {

class Described : public NSObject {
  public:
    QString description() const override { return QStringLiteral("described"); }
};

} // namespace

TEST(NSStringFormat, ObjectsAndNumbersFollowTheirConversions) {
    EXPECT_EQ(stringWithFormat("Unable to copy %@ to %@", QString("/a b"), QString("/c")),
              "Unable to copy /a b to /c");
    EXPECT_EQ(stringWithFormat("Unable to apply comment to %@ (%d).", QString("/x"), -43),
              "Unable to apply comment to /x (-43).");
    EXPECT_EQ(stringWithFormat("CUT_%d", 2L), "CUT_2");
    // %05.1f pads with zeros to five characters. 2.25 is exact in binary and lies midway between
    // 2.2 and 2.3, so rounding to even gives 2.2 and hence 002.2.
    EXPECT_EQ(stringWithFormat("%ld|%u|%x|%05.1f|%c|%s|%%", 7L, 8u, 255, 2.25, 'A', "text"),
              "7|8|ff|002.2|A|text|%");
    EXPECT_EQ(stringWithFormat("%-4d|%4s|", 1, "ab"), "1   |  ab|");
    Described object;
    EXPECT_EQ(stringWithFormat("<%@>", &object), "<described>");
    // The cast keeps the argument typed as an object pointer, which a bare nullptr would not be.
    EXPECT_EQ(stringWithFormat("<%@>", static_cast<NSObject*>(nullptr)), "<(null)>");
    // Bytes print as hex in groups of four: the five of "hello" give 68656c6c, then 6f.
    EXPECT_EQ(stringWithFormat("%@", QByteArray("hello")), "<68656c6c 6f>");
}

TEST(NSStringFormat, DictionariesShowEachEntryWithStringsQuotedWhereNeeded) {
    // QVariantMap keeps its keys sorted, so Code is printed first although Path is listed first
    // here.
    QVariantMap errorInfo{{"Path", "/tmp/a \"b\"\\c"}, {"Error", "Permission denied"},
                          {"Code", 13}, {"Items", QStringList{"one", "two words"}}};
    EXPECT_EQ(stringWithFormat("File Manager Error: %@", errorInfo),
              "File Manager Error: {\n"
              "    Code = 13;\n"
              "    Error = \"Permission denied\";\n"
              "    Items = (\n"
              "        one,\n"
              "        \"two words\"\n"
              "    );\n"
              "    Path = \"/tmp/a \\\"b\\\"\\\\c\";\n"
              "}");
    EXPECT_EQ(stringWithFormat("%@", QVariantMap()), "{\n}");
}

TEST(NSStringFormat, PositionsReorderArguments) {
    EXPECT_EQ(stringWithFormat("%2$@ before %1$@", QString("one"), QString("two")),
              "two before one");
}

TEST(NSStringFormat, MissingOrMismatchedArgumentsNeverReadPastTheList) {
    // The second %@ has no argument left and yields nothing, which leaves two spaces between b and
    // c.
    EXPECT_EQ(stringWithFormat("a %@ b %@ c", QString("x")), "a x b  c");
    EXPECT_EQ(stringWithFormat("%d", QString("not a number")), "not a number");
    EXPECT_EQ(stringWithFormat("%5$@", QString("x")), "");
    EXPECT_EQ(stringWithFormat("trailing %"), "trailing %");
    EXPECT_EQ(stringWithFormat("%k stays"), "%k stays");
    // A value that itself holds conversions is inserted, never interpreted.
    EXPECT_EQ(stringWithFormat("File Manager Error: %@", QString("%@ %d %n")),
              "File Manager Error: %@ %d %n");
}
