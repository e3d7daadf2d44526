/*
 * Sends Apple events from the test program to itself and checks how they are dispatched, answered
 * and refused. Tests install one of the handlers below, build an event with build() or
 * buildForSelf(), send it and compare the reply with what the handler recorded. A handler reaches
 * its Calls record through the refcon given at installation. The handler tables outlive a single
 * test, so TearDown() clears the entries used here.
 */
#include "AE/AEBuild.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// What a handler saw, written through its refcon. The zeros are the state before a first call.
struct Calls {
    int count = 0;
    DescType replyType = 0;
    OSType requested = 0;
};

// Answers 'core'/'getd' with its requested type as '----', or fails with the refcon's status.
OSErr answerRequestedType(const AppleEvent* event, AppleEvent* reply, SRefCon refcon) {
    auto* calls = static_cast<Calls*>(refcon);
    ++calls->count;
    // Recorded before anything is written, so a test can tell whether the handler was given a real
    // reply or a null one.
    calls->replyType = reply->descriptorType;
    AEGetParamPtr(event, keyAERequestedType, typeType, nullptr, &calls->requested, 4, nullptr);
    // A null descriptor can't take parameters. The handler still counts as successful, since the
    // sender asked for no answer.
    if (reply->descriptorType == typeNull)
        return noErr;
    return AEPutParamPtr(reply, keyDirectObject, typeType, &calls->requested, 4);
}

OSErr failWithNotFound(const AppleEvent*, AppleEvent*, SRefCon refcon) {
    // The cast needs a valid refcon; installing this handler with a null one would crash here.
    ++static_cast<Calls*>(refcon)->count;
    return fnfErr;
}

OSErr failWithOwnErrorNumber(const AppleEvent*, AppleEvent* reply, SRefCon) {
    // The error number is written by hand and differs from the status returned, so a test can see
    // which of the two reaches the sender.
    SInt32 number = -5000;
    AEPutParamPtr(reply, keyErrorNumber, typeSInt32, &number, 4);
    return fnfErr;
}

// Serves both as an event handler that leaves its reply empty and as the receiver of queued
// answers, where the direct object holds the type that was asked for.
OSErr countAnswer(const AppleEvent* event, AppleEvent*, SRefCon refcon) {
    auto* calls = static_cast<Calls*>(refcon);
    ++calls->count;
    AEGetParamPtr(event, keyDirectObject, typeType, nullptr, &calls->requested, 4, nullptr);
    return noErr;
}

class AESendTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // A null handler removes whichever one is installed. Entries that a test never made just
        // give an error, which is ignored here.
        AERemoveEventHandler(kAECoreSuite, kAEGetData, nullptr, false);
        AERemoveEventHandler(kAECoreSuite, typeWildCard, nullptr, false);
        AERemoveEventHandler(kAECoreSuite, kAEGetData, nullptr, true);
        AERemoveEventHandler(kCoreEventClass, kAEAnswer, nullptr, false);
        AEDisposeDesc(&event);
        AEDisposeDesc(&reply);
    }

    void build(DescType addressType, const void* address, Size length) {
        AEDisposeDesc(&event);
        ASSERT_EQ(AEBuildAppleEvent(kAECoreSuite, kAEGetData, addressType, address, length,
                                    kAutoGenerateReturnID, 55, &event, nullptr, "rtyp:type(fsrf)"),
                  noErr);
    }
    void buildForSelf() {
        ProcessSerialNumber self{0, kCurrentProcess};
        build(typeProcessSerialNumber, &self, sizeof self);
    }

    OSErr send(AESendMode mode) {
        // Lets a test send the same event several times without leaking the reply in between.
        AEDisposeDesc(&reply);
        return AESend(&event, &reply, mode, kAENormalPriority, kNoTimeOut, nullptr, nullptr);
    }

    SInt32 errorNumber() {
        // Read as a 32-bit value, so a number stored with 16 bits would be coerced on the way.
        SInt32 number = 0;
        EXPECT_EQ(AEGetParamPtr(&reply, keyErrorNumber, typeSInt32, nullptr, &number, 4, nullptr),
                  noErr);
        return number;
    }

    Calls calls;
    AppleEvent event{typeNull, nullptr};
    AppleEvent reply{typeNull, nullptr};
};

TEST_F(AESendTest, EveryNameOfTheCurrentProcessIsHandledWithinTheSend) {
    ASSERT_EQ(AEInstallEventHandler(kAECoreSuite, kAEGetData, answerRequestedType, &calls, false),
              noErr);
    ProcessSerialNumber current{0, kCurrentProcess};
    // The constant, the real pid in a serial number and the bare pid all mean this process, and
    // none of them may take the event out of it.
    ProcessSerialNumber own{0, static_cast<UInt32>(getpid())};
    SInt32 pid = getpid();
    struct Address {
        DescType type;
        const void* data;
        Size length;
    } addresses[] = {{typeProcessSerialNumber, &current, sizeof current},
                     {typeProcessSerialNumber, &own, sizeof own},
                     {typeKernelProcessID, &pid, sizeof pid}};
    for (const Address& address : addresses) {
        build(address.type, address.data, address.length);
        // The record is shared by the whole loop, so the count is compared with its value before
        // the send. One more call by the time send() returns shows that the handler ran within it.
        int before = calls.count;
        ASSERT_EQ(send(kAEWaitReply), noErr);
        EXPECT_EQ(calls.count, before + 1);
        EXPECT_EQ(calls.requested, typeFSRef);

        ASSERT_EQ(reply.descriptorType, typeAppleEvent);
        OSType value = 0;
        // A reply is an Apple event itself, with kAEAnswer as its event ID.
        ASSERT_EQ(AEGetAttributePtr(&reply, keyEventIDAttr, typeType, nullptr, &value, 4, nullptr),
                  noErr);
        EXPECT_EQ(value, kAEAnswer);
        SInt16 sentID = 0, answeredID = 0;
        AEGetAttributePtr(&event, keyReturnIDAttr, typeSInt16, nullptr, &sentID, 2, nullptr);
        AEGetAttributePtr(&reply, keyReturnIDAttr, typeSInt16, nullptr, &answeredID, 2, nullptr);
        EXPECT_EQ(answeredID, sentID);
        // The handler sets neither the return ID nor the transaction ID; both are carried over
        // from the event.
        SInt32 transaction = 0;
        AEGetAttributePtr(&reply, keyTransactionIDAttr, typeSInt32, nullptr, &transaction, 4,
                          nullptr);
        EXPECT_EQ(transaction, 55);
        ASSERT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeType, nullptr, &value, 4, nullptr),
                  noErr);
        EXPECT_EQ(value, typeFSRef);
        // Success is shown by the missing error number, not by one of zero.
        EXPECT_EQ(AESizeOfParam(&reply, keyErrorNumber, nullptr, nullptr), errAEDescNotFound);
    }
}

TEST_F(AESendTest, HandlerSeesNullReplyWhenNoneIsWanted) {
    AEInstallEventHandler(kAECoreSuite, kAEGetData, answerRequestedType, &calls, false);
    buildForSelf();
    ASSERT_EQ(send(kAENoReply), noErr);
    EXPECT_EQ(calls.count, 1);
    // The handler runs even though no reply is wanted, but the one it is given is null.
    EXPECT_EQ(calls.replyType, typeNull);
    EXPECT_EQ(reply.descriptorType, typeNull);
}

TEST_F(AESendTest, HandlerFailureIsAnsweredInErrn) {
    AEInstallEventHandler(kAECoreSuite, kAEGetData, failWithNotFound, &calls, false);
    buildForSelf();
    // The send succeeds because a handler was found. The status that the handler returned is in
    // the reply.
    ASSERT_EQ(send(kAEWaitReply), noErr);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(errorNumber(), fnfErr);
    // The number is asked for again in 16 bits, the size of an OSErr; the negative value must
    // survive that as well.
    SInt16 asShort = 0;
    ASSERT_EQ(AEGetParamPtr(&reply, keyErrorNumber, typeSInt16, nullptr, &asShort, 2, nullptr),
              noErr);
    EXPECT_EQ(asShort, fnfErr);
    EXPECT_EQ(AESizeOfParam(&reply, keyDirectObject, nullptr, nullptr), errAEDescNotFound);

    // A handler that wrote its own error number keeps it.
    AEInstallEventHandler(kAECoreSuite, kAEGetData, failWithOwnErrorNumber, nullptr, false);
    // Installing under the same class and ID replaced the first handler. The event from above is
    // sent again as it is.
    ASSERT_EQ(send(kAEWaitReply), noErr);
    EXPECT_EQ(errorNumber(), -5000);
}

TEST_F(AESendTest, UnhandledEventFailsTheSendAndTheReply) {
    buildForSelf();
    // Unlike a handler's failure, a missing handler shows in both places: the result of the send
    // and the error number of the reply.
    EXPECT_EQ(send(kAEWaitReply), errAEEventNotHandled);
    EXPECT_EQ(errorNumber(), errAEEventNotHandled);
    // Without a reply the result of the send is the one place left to report it.
    EXPECT_EQ(send(kAENoReply), errAEEventNotHandled);
}

TEST_F(AESendTest, HandlerLookupPrefersExactThenWildcardThenSystem) {
    // One record for each table entry, so a count of 1 tells which entry was chosen by that send.
    Calls exact, wildcard, system;
    AEInstallEventHandler(kAECoreSuite, kAEGetData, countAnswer, &system, true);
    AEInstallEventHandler(kAECoreSuite, typeWildCard, countAnswer, &wildcard, false);
    buildForSelf();
    ASSERT_EQ(send(kAEWaitReply), noErr);
    // The wildcard of the application's table comes before the exact entry of the system table:
    // the table is decided on first, the closeness of the match second.
    EXPECT_EQ(wildcard.count, 1);
    AEInstallEventHandler(kAECoreSuite, kAEGetData, countAnswer, &exact, false);
    ASSERT_EQ(send(kAEWaitReply), noErr);
    // Within the application's table the exact entry wins, although the wildcard was installed
    // earlier.
    EXPECT_EQ(exact.count, 1);
    // With both application entries gone, the lookup falls through to the system handler, which
    // has been there since the start.
    AERemoveEventHandler(kAECoreSuite, kAEGetData, nullptr, false);
    AERemoveEventHandler(kAECoreSuite, typeWildCard, nullptr, false);
    ASSERT_EQ(send(kAEWaitReply), noErr);
    EXPECT_EQ(system.count, 1);
}

TEST_F(AESendTest, HandlerTableAnswersQueries) {
    AEEventHandlerUPP handler = nullptr;
    SRefCon refcon = nullptr;
    EXPECT_EQ(AEGetEventHandler(kAECoreSuite, kAEGetData, &handler, &refcon, false),
              errAEHandlerNotFound);
    ASSERT_EQ(AEInstallEventHandler(kAECoreSuite, kAEGetData, countAnswer, &calls, false), noErr);
    ASSERT_EQ(AEGetEventHandler(kAECoreSuite, kAEGetData, &handler, &refcon, false), noErr);
    EXPECT_EQ(handler, countAnswer);
    EXPECT_EQ(refcon, &calls);
    // The last argument selects the system table, which knows nothing of the handler just
    // installed.
    EXPECT_EQ(AEGetEventHandler(kAECoreSuite, kAEGetData, &handler, &refcon, true),
              errAEHandlerNotFound);
    // A handler that is named must be the one installed. The refused removal leaves the entry in
    // place, as the next call shows by succeeding.
    EXPECT_EQ(AERemoveEventHandler(kAECoreSuite, kAEGetData, failWithNotFound, false),
              errAEHandlerNotFound);
    EXPECT_EQ(AERemoveEventHandler(kAECoreSuite, kAEGetData, countAnswer, false), noErr);
    // Null is accepted as a handler for removal but not for installation.
    EXPECT_EQ(AEInstallEventHandler(kAECoreSuite, kAEGetData, nullptr, nullptr, false), paramErr);
}

TEST_F(AESendTest, QueuedReplyGoesToTheAnswerHandler) {
    AEInstallEventHandler(kAECoreSuite, kAEGetData, answerRequestedType, &calls, false);
    Calls answers;
    // The answer comes back as an event of its own, so it needs a second handler with its own
    // record.
    AEInstallEventHandler(kCoreEventClass, kAEAnswer, countAnswer, &answers, false);
    buildForSelf();
    ASSERT_EQ(send(kAEQueueReply), noErr);
    EXPECT_EQ(reply.descriptorType, typeNull);
    // Target and sender are the same process here, so the answer has been delivered by the time
    // the send returns, without running an event loop.
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(answers.requested, typeFSRef);
}

TEST_F(AESendTest, BadSendsAreRefused) {
    buildForSelf();
    // A mode of 0 names none of the ways to treat the reply, and the send is refused although the
    // event itself is good.
    EXPECT_EQ(AESend(&event, &reply, 0, kAENormalPriority, kNoTimeOut, nullptr, nullptr),
              errAEUnknownSendMode);
    AEDesc notAnEvent;
    // An empty record is close to an Apple event but has no attributes, so the type is what gets
    // it refused.
    AECreateList(nullptr, 0, true, &notAnEvent);
    EXPECT_EQ(
        AESend(&notAnEvent, &reply, kAEWaitReply, kAENormalPriority, kNoTimeOut, nullptr, nullptr),
        errAENotAppleEvent);
    AEDisposeDesc(&notAnEvent);

    // An event may be created without a target. The missing address becomes an error when it is
    // sent.
    AppleEvent untargeted;
    ASSERT_EQ(AECreateAppleEvent(kAECoreSuite, kAEGetData, nullptr, kAutoGenerateReturnID,
                                 kAnyTransactionID, &untargeted),
              noErr);
    EXPECT_EQ(
        AESend(&untargeted, &reply, kAEWaitReply, kAENormalPriority, kNoTimeOut, nullptr, nullptr),
        errAEUnknownAddressType);
    AEDisposeDesc(&untargeted);
    SInt32 value = 0;
    // The descriptor was disposed above. Reading an attribute from it must give an error, not a
    // crash.
    EXPECT_EQ(
        AEGetAttributePtr(&notAnEvent, keyEventClassAttr, typeType, nullptr, &value, 4, nullptr),
        errAENotAppleEvent);
}

TEST_F(AESendTest, ProcessThatDoesNotExistIsNotFound) {
    // The low half is 2147483632, more than a Linux pid can be, so the address is well formed but
    // leads nowhere.
    ProcessSerialNumber nobody{0, 0x7FFFFFF0};
    build(typeProcessSerialNumber, &nobody, sizeof nobody);
    EXPECT_EQ(send(kAEWaitReply), procNotFound);
    // Nothing was delivered, so there is no reply with an error number either, unlike for an event
    // without a handler.
    EXPECT_EQ(reply.descriptorType, typeNull);
}

TEST_F(AESendTest, GeneratedReturnIDsDiffer) {
    AppleEvent first, second;
    ASSERT_EQ(AECreateAppleEvent('abcd', 'efgh', nullptr, kAutoGenerateReturnID, 0, &first), noErr);
    ASSERT_EQ(AECreateAppleEvent('abcd', 'efgh', nullptr, kAutoGenerateReturnID, 0, &second),
              noErr);
    // Both start at 0, so if neither attribute could be read, the comparison below would fail.
    SInt16 a = 0, b = 0;
    AEGetAttributePtr(&first, keyReturnIDAttr, typeSInt16, nullptr, &a, 2, nullptr);
    AEGetAttributePtr(&second, keyReturnIDAttr, typeSInt16, nullptr, &b, 2, nullptr);
    EXPECT_NE(a, b);
    // The generated ID must be a real positive number and not kAutoGenerateReturnID, which is
    // negative, stored as it was passed.
    EXPECT_GT(a, 0);
    AEDisposeDesc(&first);
    AEDisposeDesc(&second);
}

} // namespace
