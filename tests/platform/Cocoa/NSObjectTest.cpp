/*
 * Calls methods by selector name and checks when such a call is delivered, refused or overridden.
 * Classes register their selectors in their constructors, and performSelector then matches name,
 * argument count and argument types at run time, returning false if they do not fit. Weak
 * references and making objects from a registered class name are covered as well.
 */
#include "Cocoa/NSObject.h"
#include "Cocoa/NSClassRegistry.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class Sender : public NSObject {
  public:
    NSInteger tag = 7;
};

// Shares only the NSObject base with Sender, so it can stand for an argument of the wrong class.
class OtherSender : public NSObject {};

class Receiver : public NSObject {
  public:
    Receiver() {
        registerSelector("take:", &Receiver::take);
        registerSelector("panelDidEnd:returnCode:contextInfo:", &Receiver::panelDidEnd);
        registerSelector("shouldProceed:", &Receiver::shouldProceed);
        registerSelector("named:", &Receiver::named);
    }

    void take(Sender* sender) { senders.push_back(sender); }
    void panelDidEnd(NSObject* panel, NSInteger code, void* context) {
        lastPanel = panel;
        lastCode = code;
        lastContext = context;
    }
    BOOL shouldProceed(NSObject*) { return NO; }
    void named(const QString& name) { lastName = name; }

    std::vector<Sender*> senders;
    NSObject* lastPanel = nullptr;
    NSInteger lastCode = -1;
    void* lastContext = nullptr;
    QString lastName;
};

class Overriding : public Receiver {
  public:
    // The base constructor has already registered "take:" by now, so this later registration
    // replaces it. The methods are not virtual and have different names: the selector alone links
    // them.
    Overriding() { registerSelector("take:", &Overriding::takeDifferently); }
    void takeDifferently(Sender*) { overridden = true; }
    bool overridden = false;
};

} // namespace

TEST(NSObject, SelectorsReachTheRegisteredMethodWithTheirArguments) {
    Receiver receiver;
    Sender sender;
    EXPECT_TRUE(receiver.respondsToSelector("take:"));
    // The colon is part of the selector, so the name without it is unknown.
    EXPECT_FALSE(receiver.respondsToSelector("take"));
    EXPECT_TRUE(receiver.performSelector("take:", &sender));
    ASSERT_EQ(receiver.senders.size(), 1u);
    EXPECT_EQ(receiver.senders[0], &sender);

    static const QString kContext = "context";
    // The int arrives as an NSInteger and the context as the same address, which is what the
    // receiver gets to compare.
    EXPECT_TRUE(
        receiver.performSelector("panelDidEnd:returnCode:contextInfo:", &sender, 1, &kContext));
    EXPECT_EQ(receiver.lastPanel, &sender);
    EXPECT_EQ(receiver.lastCode, 1);
    EXPECT_EQ(receiver.lastContext, &kContext);

    // A string literal is converted to the QString that the method declares.
    EXPECT_TRUE(receiver.performSelector("named:", "literal"));
    EXPECT_EQ(receiver.lastName, "literal");

    EXPECT_EQ(receiver.performSelectorReturning<BOOL>("shouldProceed:", &sender), NO);
    EXPECT_TRUE(receiver.performSelector("shouldProceed:", &sender)); // result may be ignored
}

TEST(NSObject, MismatchedSendsDoNothing) {
    Receiver receiver;
    OtherSender other;
    Sender sender;
    EXPECT_FALSE(receiver.performSelector("unknown:", &sender));
    EXPECT_FALSE(receiver.performSelector("take:", &other));     // not of the declared class
    EXPECT_FALSE(receiver.performSelector("take:", &sender, 2)); // wrong number of arguments
    EXPECT_FALSE(receiver.performSelector("named:", 3));         // wrong kind
    // The method returns BOOL, so asking for a QString is a mismatch too, even with the right
    // argument.
    EXPECT_FALSE(receiver.performSelectorReturning<QString>("shouldProceed:", &sender));
    EXPECT_TRUE(receiver.senders.empty());
    // A null of the declared class is a valid argument and is delivered. It comes after the check
    // for an empty list because this call adds an entry.
    EXPECT_TRUE(receiver.performSelector("take:", static_cast<Sender*>(nullptr)));
}

TEST(NSObject, SubclassRegistrationOverridesTheBaseMethod) {
    Overriding receiver;
    Sender sender;
    EXPECT_TRUE(receiver.performSelector("take:", &sender));
    EXPECT_TRUE(receiver.overridden);
    EXPECT_TRUE(receiver.senders.empty());
}

TEST(NSObject, WeakReferencesReadNilOnceTheObjectIsGone) {
    NSWeakReference reference;
    {
        Receiver receiver;
        // Taken inside the block so that it outlives the receiver, which is destroyed at the
        // closing brace.
        reference = receiver.weakReference();
        EXPECT_EQ(reference.get(), &receiver);
    }
    EXPECT_EQ(reference.get(), nullptr);
}

TEST(NSObject, ClassesAreMadeByRegisteredName) {
    NSRegisterClass<Receiver>("TestReceiver");
    auto object = NSCreateObjectOfClass("TestReceiver");
    ASSERT_NE(object, nullptr);
    // The class name comes from the C++ type and not from the name used for registration.
    EXPECT_EQ(object->className(), "(anonymous namespace)::Receiver");
    EXPECT_TRUE(object->description().startsWith("<(anonymous namespace)::Receiver: 0x"));
    EXPECT_EQ(NSCreateObjectOfClass("NoSuchClass"), nullptr);
}
