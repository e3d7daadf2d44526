/*
 * Sends Apple Events from the test process to a separate peer process and checks what comes back:
 * replies, error codes, timing, and which process an address reached. The fixture starts a peer
 * for each test and holds one event and one reply, so a test builds an event, sends it and then
 * reads the reply before the next send discards it. The event ID picks what the peer does, such as
 * echoing text, answering late or quitting. Tests that address a process by signature or bundle
 * identifier start further peers, with identities mostly derived from the test's own pid. Where a
 * peer must be gone, the test waits for its exit before it looks for it again.
 */
#include "AEPeerProcess.h"

#include "AE/AEBuild.h"
#include "AE/AECppSupport.h"
#include "AE/AETransport.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr AEEventClass kTestClass = 'Test';

class AERemoteTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test sends to a peer that
    // never became reachable.
    void SetUp() override { ASSERT_TRUE(peer.ready()); }
    void TearDown() override {
        AEDisposeDesc(&event);
        AEDisposeDesc(&reply);
    }

    void build(AEEventID eventID, const char* params, DescType addressType, const void* address,
               Size length) {
        // One event is reused within a test, so the previous one is released before
        // AEBuildAppleEvent overwrites the descriptor.
        AEDisposeDesc(&event);
        // A failed assertion returns from this helper only; the calling test goes on to its send.
        ASSERT_EQ(AEBuildAppleEvent(kTestClass, eventID, addressType, address, length,
                                    kAutoGenerateReturnID, kAnyTransactionID, &event, nullptr,
                                    params),
                  noErr);
    }
    void buildForPeer(AEEventID eventID, const char* params = "") {
        // The peer's pid travels in the low half of the serial number, with the high half 0.
        ProcessSerialNumber psn{0, static_cast<UInt32>(peer.pid())};
        build(eventID, params, typeProcessSerialNumber, &psn, sizeof psn);
    }

    OSErr send(AESendMode mode, SInt32 timeout = kNoTimeOut, AEIdleUPP idle = nullptr) {
        // Disposing sets the reply back to typeNull, so a test that finds typeNull after a send
        // knows that this send produced no reply. The timeout is in ticks, 60 to the second.
        AEDisposeDesc(&reply);
        return AESend(&event, &reply, mode, kAENormalPriority, timeout, idle, nullptr);
    }

    std::string directText() {
        char buffer[64] = {};
        Size size = 0;
        // A function that returns a value can't use ASSERT, hence EXPECT.
        EXPECT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeUTF8Text, nullptr, buffer,
                                sizeof buffer, &size),
                  noErr);
        // AEGetParamPtr reports the full length of the data even when it copied less: for 100
        // bytes of text, size is 100 but the buffer holds 64, so the length is capped.
        return std::string(buffer, static_cast<size_t>(std::min<Size>(size, sizeof buffer)));
    }

    AEPeerProcess peer;
    AppleEvent event{typeNull, nullptr};
    AppleEvent reply{typeNull, nullptr};
};

// A signature of four letters that no other test process uses at the same time.
std::string uniqueSignature() {
    std::string code = "q";
    // Writes the pid as three base-26 digits, lowest first. Pid 1000 gives 12, 12 and 1, so the
    // signature is "qmmb".
    for (int n = getpid() % (26 * 26 * 26), i = 0; i < 3; ++i, n /= 26)
        code.push_back(static_cast<char>('a' + n % 26));
    return code;
}

TEST_F(AERemoteTest, EveryKindOfAddressReachesThePeer) {
    std::string signatureText = uniqueSignature();
    std::string bundleID = "org.tondra.test.AEPeer." + std::to_string(getpid());
    // This peer has an identity of its own because the fixture's peer is running too; a signature
    // or bundle identifier must pick out this one alone.
    AEPeerProcess named(bundleID, signatureText);
    ASSERT_TRUE(named.ready());
    ProcessSerialNumber psn{0, static_cast<UInt32>(named.pid())};
    SInt32 pid = named.pid();
    OSType signature = 0;
    // Packs the characters with the first in the highest byte, as a four-character constant does:
    // "qmmb" becomes 0x716D6D62.
    for (char c : signatureText)
        signature = signature << 8 | static_cast<std::uint8_t>(c);
    struct Address {
        DescType type;
        const void* data;
        Size length;
    } addresses[] = {
        {typeProcessSerialNumber, &psn, sizeof psn},
        {typeKernelProcessID, &pid, sizeof pid},
        {typeApplSignature, &signature, sizeof signature},
        {typeApplicationBundleID, bundleID.data(), static_cast<Size>(bundleID.size())}};
    for (const Address& address : addresses) {
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&address.type), 4));
        build('echo', "'----':\"hello\"", address.type, address.data, address.length);
        ASSERT_EQ(send(kAEWaitReply), noErr);
        ASSERT_EQ(reply.descriptorType, typeAppleEvent);
        EXPECT_EQ(directText(), "hello");
        // The return ID was generated when the event was built. The reply must carry the same one,
        // since that is what ties an answer to its question.
        SInt16 sentID = 0, answeredID = 0;
        AEGetAttributePtr(&event, keyReturnIDAttr, typeSInt16, nullptr, &sentID, 2, nullptr);
        AEGetAttributePtr(&reply, keyReturnIDAttr, typeSInt16, nullptr, &answeredID, 2, nullptr);
        EXPECT_EQ(answeredID, sentID);
    }
}

TEST_F(AERemoteTest, ReceiverLearnsTheSender) {
    buildForPeer('spid');
    ASSERT_EQ(send(kAEWaitReply), noErr);
    SInt32 pid = 0;
    ASSERT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeSInt32, nullptr, &pid, 4, nullptr), noErr);
    EXPECT_EQ(pid, getpid());
}

// The receiver tells each sender by its own connection, however many have sent before and in
// whatever order: more senders than it remembers, each sending twice, between sends of this
// process.
TEST_F(AERemoteTest, EverySenderIsToldAsItself) {
    // Returns a bool instead of asserting because it also runs in forked children, whose test
    // failures the parent would not see. There getpid() is the child's own pid, so a receiver that
    // took the child for its parent makes this false.
    auto sentFromHere = [&] {
        buildForPeer('spid');
        SInt32 pid = 0;
        return send(kAEWaitReply) == noErr &&
               AEGetParamPtr(&reply, keyDirectObject, typeSInt32, nullptr, &pid, 4, nullptr) ==
                   noErr &&
               pid == getpid();
    };
    // Sending before the first fork means that the children inherit a process that has already
    // talked to the peer, and still have to be told apart from it.
    ASSERT_TRUE(sentFromHere());
    for (int sender = 0; sender < 40; ++sender) {
        SCOPED_TRACE(sender);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit so that it runs no destructors; the fixture's would act
        // on the peer that the parent still uses.
        if (child == 0)
            _exit(sentFromHere() && sentFromHere() ? 0 : 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is
        // ruled out first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(sentFromHere());
    }
}

TEST_F(AERemoteTest, FailuresComeBackInTheReply) {
    buildForPeer('fail');
    // An error from the peer's handler does not fail the send: it returns noErr, and the error
    // number is in the reply.
    ASSERT_EQ(send(kAEWaitReply), noErr);
    SInt16 number = 0;
    ASSERT_EQ(AEGetParamPtr(&reply, keyErrorNumber, typeSInt16, nullptr, &number, 2, nullptr),
              noErr);
    EXPECT_EQ(number, fnfErr);

    buildForPeer('none');
    // With an event that nobody handles, the send itself returns the error, and the reply carries
    // it as well.
    EXPECT_EQ(send(kAEWaitReply), errAEEventNotHandled);
    ASSERT_EQ(AEGetParamPtr(&reply, keyErrorNumber, typeSInt16, nullptr, &number, 2, nullptr),
              noErr);
    EXPECT_EQ(number, errAEEventNotHandled);
}

// An idle function gets no context argument, so the count is a global, which the test resets
// before its send.
int idleCalls = 0;
// AESend calls this while it waits. The sleep time it sets, in ticks, spaces the calls, and
// returning false lets the wait go on.
Boolean countIdle(EventRecord* event, SInt32* sleepTime, RgnHandle* mouseRgn) {
    EXPECT_EQ(event->what, nullEvent);
    ++idleCalls;
    *sleepTime = 3;
    *mouseRgn = nullptr;
    return false;
}
// Returning true gives up the wait, which the send reports as errAEWaitCanceled.
Boolean cancelAtOnce(EventRecord*, SInt32* sleepTime, RgnHandle*) {
    *sleepTime = 1;
    return true;
}

TEST_F(AERemoteTest, IdleFunctionRunsWhileTheSendWaits) {
    buildForPeer('slow', "'----':600");
    idleCalls = 0;
    ASSERT_EQ(send(kAEWaitReply, kNoTimeOut, countIdle), noErr);
    SInt32 waited = 0;
    ASSERT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeSInt32, nullptr, &waited, 4, nullptr),
              noErr);
    EXPECT_EQ(waited, 600);
    // 600 ms at one call every 3 ticks (50 ms) after the first quarter second.
    EXPECT_GE(idleCalls, 4);

    auto start = Clock::now();
    buildForPeer('slow', "'----':3000");
    EXPECT_EQ(send(kAEWaitReply, kNoTimeOut, cancelAtOnce), errAEWaitCanceled);
    // The peer answers only after 3 seconds, so ending within 2 shows that the cancellation ended
    // the wait and not the answer.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(reply.descriptorType, typeNull);
}

TEST_F(AERemoteTest, TimeOutEndsTheWait) {
    buildForPeer('slow', "'----':3000");
    auto start = Clock::now();
    // 20 ticks are about 333 ms, which lies between the bounds below; the upper one is still short
    // of the peer's 3 seconds.
    EXPECT_EQ(send(kAEWaitReply, 20), errAETimeout);
    auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

// Also after earlier sends to the same target, whose owner the sender already knows.
TEST_F(AERemoteTest, TargetThatDiesEndsAWaitWithoutTimeOut) {
    buildForPeer('echo', "'----':\"before\"");
    ASSERT_EQ(send(kAEWaitReply), noErr);
    EXPECT_EQ(directText(), "before");
    buildForPeer('exit');
    alarm(30); // a hang fails the test instead of blocking the run
    // The target was there when the event was sent and went away during the wait, hence
    // connectionInvalid. Once its exit is confirmed, sending the same event again finds no target
    // at all and gives procNotFound.
    EXPECT_EQ(send(kAEWaitReply, kNoTimeOut), connectionInvalid);
    alarm(0);
    EXPECT_EQ(peer.wait(), 0);
    EXPECT_EQ(send(kAEWaitReply), procNotFound);
}

TEST_F(AERemoteTest, NoReplySendReturnsOnceQueued) {
    buildForPeer('quit');
    EXPECT_EQ(send(kAENoReply), noErr);
    EXPECT_EQ(reply.descriptorType, typeNull);
    EXPECT_EQ(peer.wait(), 0); // the peer's loop ended because the event arrived
}

struct Answer {
    bool arrived = false;
    std::string text;
};
// Shared between takeAnswer, which fills it, and the test that polls it. The test resets it before
// sending.
Answer answer;

OSErr takeAnswer(const AppleEvent* event, AppleEvent*, SRefCon) {
    // Set before the text is read, so an answer without readable text ends the polling loop at
    // once and fails on the text instead of running to the deadline.
    answer.arrived = true;
    char buffer[32] = {};
    Size size = 0;
    if (AEGetParamPtr(event, keyDirectObject, typeUTF8Text, nullptr, buffer, sizeof buffer,
                      &size) == noErr)
        answer.text.assign(buffer, static_cast<size_t>(size));
    return noErr;
}

TEST_F(AERemoteTest, QueuedReplyArrivesThroughTheEventLoop) {
    // The handler must be in place before the send, because the reply to a kAEQueueReply send
    // comes back as an event of this class and ID, not through the reply descriptor.
    ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEAnswer, takeAnswer, nullptr, false), noErr);
    answer = Answer{};
    buildForPeer('echo', "'----':\"later\"");
    ASSERT_EQ(send(kAEQueueReply), noErr);
    EXPECT_EQ(reply.descriptorType, typeNull);
    int fd = AEGetTransportFileDescriptor();
    ASSERT_GE(fd, 0);
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // Nothing is dispatched unless the test asks for it. Poll waits at most 100 ms a round, so the
    // deadline is checked even when no data arrives.
    while (!answer.arrived && Clock::now() < deadline) {
        pollfd readable{fd, POLLIN, 0};
        poll(&readable, 1, 100);
        ASSERT_EQ(AEProcessPendingEvents(), noErr);
    }
    EXPECT_TRUE(answer.arrived);
    EXPECT_EQ(answer.text, "later");
    // Handlers belong to the process, not to the fixture, so one left installed would still be
    // there for later tests.
    AERemoveEventHandler(kCoreEventClass, kAEAnswer, takeAnswer, false);
}

// The process an identity names follows processes as they come and go: found the moment it
// handles events, not found the moment it quit, and the one that replaced it found under its
// own pid, by signature and by bundle identifier alike, by a send and by AEFindTarget.
TEST_F(AERemoteTest, IdentityNamesTheProcessRunningNowAsItStartsQuitsAndRestarts) {
    std::string signatureText = uniqueSignature();
    signatureText[0] = 'r'; // not the signature another test of this process uses
    std::string bundleID = "org.tondra.test.AELife." + std::to_string(getpid());
    OSType signature = 0;
    for (char c : signatureText)
        signature = signature << 8 | static_cast<std::uint8_t>(c);
    // Looked for without an event first (AEFindTarget), which must agree with the send.
    auto reachedPid = [&](bool bySignature) {
        DescType type = bySignature ? typeApplSignature : typeApplicationBundleID;
        const void* data = bySignature ? static_cast<const void*>(&signature) : bundleID.data();
        Size size = bySignature ? Size(sizeof signature) : static_cast<Size>(bundleID.size());
        ScopedAEDesc address;
        EXPECT_EQ(AECreateDesc(type, data, size, address.get()), noErr);
        // Asked before the send so that its result can't come from what the send learned about the
        // target.
        OSErr found = AEFindTarget(address.get());
        build('mpid', "", type, data, size);
        OSErr status = send(kAEWaitReply, 600);
        EXPECT_EQ(found, status);
        // The result is either the pid reached or the error status. Pids are positive and these
        // errors negative, so callers can compare it with both.
        SInt32 pid = status;
        if (status != noErr)
            return pid;
        EXPECT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeSInt32, nullptr, &pid, 4, nullptr),
                  noErr);
        return pid;
    };
    for (bool bySignature : {true, false}) {
        SCOPED_TRACE(bySignature ? "by signature" : "by bundle identifier");
        // Also holds in the second round, because the peers of the first are stopped when they go
        // out of scope. The failed lookup must not be remembered either: the same identity has to
        // be found a moment later.
        EXPECT_EQ(reachedPid(bySignature), procNotFound);
        pid_t firstPid = 0;
        {
            AEPeerProcess first(bundleID, signatureText);
            ASSERT_TRUE(first.ready());
            firstPid = first.pid();
            EXPECT_EQ(reachedPid(bySignature), firstPid);
            ProcessSerialNumber psn{0, static_cast<UInt32>(firstPid)};
            build('quit', "", typeProcessSerialNumber, &psn, sizeof psn);
            ASSERT_EQ(send(kAENoReply), noErr);
            // Until the exit is confirmed the peer could still be found, and the check that
            // follows would depend on timing.
            ASSERT_EQ(first.wait(), 0);
            EXPECT_EQ(reachedPid(bySignature), procNotFound);
        }
        AEPeerProcess second(bundleID, signatureText);
        ASSERT_TRUE(second.ready());
        // With the same pid, the last check could not tell the new process from a remembered old
        // one.
        ASSERT_NE(second.pid(), firstPid);
        EXPECT_EQ(reachedPid(bySignature), second.pid());
    }
}

// A process that has quit is not found, even while the bus still gives it its name: here a
// child keeps its connection open, as the bus may for a moment after any process quits.
TEST_F(AERemoteTest, AProcessThatQuitIsNotFoundWhileItsNameOutlivesIt) {
    std::string signatureText = uniqueSignature();
    signatureText[0] = 'o'; // not the signature another test of this process uses
    OSType signature = 0;
    for (char c : signatureText)
        signature = signature << 8 | static_cast<std::uint8_t>(c);
    AEPeerProcess leaving("org.tondra.test.AEOrphan." + std::to_string(getpid()), signatureText);
    ASSERT_TRUE(leaving.ready());
    ScopedAEDesc address;
    ASSERT_EQ(AECreateDesc(typeApplSignature, &signature, sizeof signature, address.get()), noErr);
    // Found, and sent to, first: whatever is kept of the owner is kept by now.
    EXPECT_EQ(AEFindTarget(address.get()), noErr);
    build('mpid', "", typeApplSignature, &signature, sizeof signature);
    ASSERT_EQ(send(kAEWaitReply, 600), noErr);
    build('orph', "", typeApplSignature, &signature, sizeof signature);
    ASSERT_EQ(send(kAENoReply), noErr);
    // Waits for the peer alone; the child that holds its connection is still there for the checks
    // below.
    ASSERT_EQ(leaving.wait(), 0);

    EXPECT_EQ(AEFindTarget(address.get()), procNotFound);
    build('mpid', "", typeApplSignature, &signature, sizeof signature);
    // The limit of 60 ticks, one second, keeps a send that did go to the leftover connection from
    // waiting long for an answer.
    EXPECT_EQ(send(kAEWaitReply, 60), procNotFound);
}

// Identifiers whose bytes are not those of a bus name still name their process, and only it.
TEST_F(AERemoteTest, IdentifiersOfAnyCharactersReachTheirOwnProcess) {
    std::string suffix = std::to_string(getpid());
    std::string odd = "org.tondra.test..9 odd_é." + suffix;
    // Spells out the bytes of the other identifier in hexadecimal: _20 for the space, _5F for the
    // underscore, _C3_A9 for the é. An encoding that left underscores alone could give both the
    // same name.
    std::string lookalike = "org.tondra.test._9_20odd_5F_C3_A9." + suffix;
    // Both peers have the same signature, so only the bundle identifier tells them apart.
    AEPeerProcess oddPeer(odd, "????");
    AEPeerProcess lookalikePeer(lookalike, "????");
    ASSERT_TRUE(oddPeer.ready());
    ASSERT_TRUE(lookalikePeer.ready());
    for (const auto& [identifier, pid] :
         {std::pair{odd, oddPeer.pid()}, std::pair{lookalike, lookalikePeer.pid()}}) {
        SCOPED_TRACE(identifier);
        build('mpid', "", typeApplicationBundleID, identifier.data(),
              static_cast<Size>(identifier.size()));
        ASSERT_EQ(send(kAEWaitReply, 600), noErr);
        SInt32 reached = 0;
        ASSERT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeSInt32, nullptr, &reached, 4, nullptr),
                  noErr);
        EXPECT_EQ(reached, pid);
    }
}

TEST_F(AERemoteTest, UnknownTargetsAreNotFound) {
    OSType nobody = 'Nbdy';
    build('echo', "", typeApplSignature, &nobody, sizeof nobody);
    EXPECT_EQ(send(kAEWaitReply), procNotFound);
    // The length, 17, counts the characters without the terminating zero. Even a send that wants
    // no reply reports a missing target.
    build('echo', "", typeApplicationBundleID, "org.tondra.nobody", 17);
    EXPECT_EQ(send(kAENoReply), procNotFound);
    // An event can be built with an address of any type; it is the send that rejects one it can't
    // interpret, with an error different from that for a target not found.
    build('echo', "", typeChar, "somewhere", 9);
    EXPECT_EQ(send(kAEWaitReply), errAEUnknownAddressType);
}

} // namespace
