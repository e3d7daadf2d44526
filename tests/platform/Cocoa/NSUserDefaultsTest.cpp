/*
 * Checks NSUserDefaults through its own interface and through the property list it leaves on disk.
 * Both tests write to the one standardUserDefaults object and call synchronize; the first then
 * parses the domain's file with CoreFoundation calls, the second reads the values back through the
 * object. Since they share that object, their key names must not overlap.
 */
#include "Cocoa/NSUserDefaults.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Tests run side by side on one preferences folder: each process's keys are its own.
QString Key(const char* name) {
    // In process 4711, Key("number") gives "number.4711".
    return QStringLiteral("%1.%2").arg(name).arg(getpid());
}

// The domain's file as another process reads it.
CFRef<CFDictionaryRef> storedDomain(const QString& domain) {
    QFile file(QDir::homePath() + "/Library/Preferences/" + domain + ".plist");
    // A file that cannot be opened gives an empty reference, which storedValue accepts and answers
    // with null.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    CFRef<CFDataRef> data(
        CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size()));
    // The parsed list arrives with a reference that the caller owns; CFRef takes it over and
    // releases it.
    return CFRef<CFDictionaryRef>(static_cast<CFDictionaryRef>(
        CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, nullptr)));
}

// The result is borrowed from the dictionary, so it may be used only while the caller still holds
// the domain.
CFTypeRef storedValue(CFDictionaryRef domain, const QString& key) {
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key.toStdString()));
    return domain ? CFDictionaryGetValue(domain, name.get()) : nullptr;
}

} // namespace

TEST(NSUserDefaults, RegisteredDefaultsStayInMemoryAndStoredValuesWin) {
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    // The tests run from a bundle of their own, whose identifier names the domain.
    EXPECT_EQ(defaults->domain(), "com.zindor.CocoaTests");
    const QString lifeSpan = Key("AgentLifeSpan"), submenu = Key("ShowSubmenu"),
                  cutBehavior = Key("CutBehavior");
    defaults->registerDefaults({{lifeSpan, 5}, {submenu, 1}});
    EXPECT_EQ(defaults->integerForKey(lifeSpan), 5);
    EXPECT_EQ(defaults->integerForKey(submenu), 1);
    // A key neither registered nor set reads as an invalid variant, and as 0 when asked for an
    // integer.
    EXPECT_FALSE(defaults->objectForKey(cutBehavior).isValid());
    EXPECT_EQ(defaults->integerForKey(cutBehavior), 0);

    // Zero tells a stored value from an absent one: it has to win over the registered 1.
    defaults->setInteger(0, submenu);
    defaults->setInteger(2, cutBehavior);
    EXPECT_EQ(defaults->integerForKey(submenu), 0);
    ASSERT_TRUE(defaults->synchronize());

    CFRef<CFDictionaryRef> stored = storedDomain(defaults->domain());
    ASSERT_TRUE(stored);
    // The registered 5 could be read above, yet it must not reach the file.
    EXPECT_EQ(storedValue(stored.get(), lifeSpan), nullptr);
    for (auto [key, expected] : {std::pair{submenu, 0L}, std::pair{cutBehavior, 2L}}) {
        CFTypeRef value = storedValue(stored.get(), key);
        ASSERT_TRUE(value && CFGetTypeID(value) == CFNumberGetTypeID()) << key.toStdString();
        // Starting at -1 keeps a call that writes nothing from passing as the expected 0.
        long number = -1;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberLongType, &number);
        EXPECT_EQ(number, expected);
    }
}

TEST(NSUserDefaults, ValuesKeepTheirKindAndReadAsIntegers) {
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    struct Case {
        const char* name;
        QVariant value;
        NSInteger asInteger;
    };
    // The last column shows the integer reading: 3.75 loses its fraction and gives 3, true gives
    // 1, text gives its leading digits, so "12 monkeys" is 12, and a word, list, map or date gives
    // 0.
    const Case cases[] = {
        {"number", QVariant::fromValue(qlonglong(42)), 42},
        {"negative", QVariant::fromValue(qlonglong(-3)), -3},
        {"real", 3.75, 3},
        {"yes", true, 1},
        {"text", QStringLiteral("12 monkeys"), 12},
        {"word", QStringLiteral("many"), 0},
        {"list", QVariantList{1, QStringLiteral("two")}, 0},
        {"map", QVariantMap{{"inner", QByteArray("\x00\x01", 2)}}, 0},
        {"date", QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC), 0},
    };
    for (const Case& c : cases)
        defaults->setObject(c.value, Key(c.name));
    ASSERT_TRUE(defaults->synchronize());
    for (const Case& c : cases) {
        QVariant read = defaults->objectForKey(Key(c.name));
        // A list is compared by length only; the other kinds must come back equal to what was set.
        if (c.value.typeId() == QMetaType::QVariantList)
            EXPECT_EQ(read.toList().size(), 2) << c.name;
        else
            EXPECT_EQ(read, c.value) << c.name;
        EXPECT_EQ(defaults->integerForKey(Key(c.name)), c.asInteger) << c.name;
    }
    // Setting an invalid variant does not remove the key: the 42 stored above stays.
    defaults->setObject(QVariant(), Key("number"));
    EXPECT_EQ(defaults->integerForKey(Key("number")), 42);
}
