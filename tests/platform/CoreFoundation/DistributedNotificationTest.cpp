/*
 * Exercises distributed notifications between real processes: the test process posts and observes
 * directly, while a Peer is a spawned program steered by text lines over two pipes. A command goes
 * out through run(), the "got" lines that come back before "ok" are decoded into Received records,
 * and the tests compare those lists with what was posted. Inbox gathers the same records for
 * observers inside the test process. Delivery is asynchronous, so a test that expects a
 * notification registers its observer before posting, and a marker posted last tells a waiting
 * peer that the earlier ones have gone by.
 */
#include "CoreFoundation/CFNotificationCenter.h"

#include "CoreFoundation/CFCppSupport.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// One delivered notification. The optional keeps "no object" apart from an empty object string, a
// difference the tests check; the defaulted equality is what lets whole lists be compared in
// order.
struct Received {
    std::string name;
    std::optional<std::string> object;

    bool operator==(const Received&) const = default;

    // GoogleTest finds this by argument-dependent lookup and uses it to print readable values when
    // a comparison fails.
    friend void PrintTo(const Received& r, std::ostream* out) {
        *out << "{" << r.name << ", " << (r.object ? "\"" + *r.object + "\"" : "none") << "}";
    }
};

// Two lowercase digits per byte, so "Hi" becomes "4869". The loop variable is unsigned because a
// negative char would index before the digit table for any byte of 0x80 or more, as in UTF-8 text.
std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Inverse of Hex. The bound i + 1 < size leaves a trailing odd digit unread and makes empty input
// give an empty string; std::stoi throws if a pair does not start with a hexadecimal digit.
std::string unhex(const std::string& hex) {
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

// Builds a command line for the peer. The "x" prefix keeps an empty object visible as a word: name
// "A" with object "" gives "post 41 x", while no object gives "post 41 -".
std::string words(const std::string& command, const std::string& name,
                  const std::optional<std::string>& object = std::nullopt) {
    return command + " " + Hex(name) + " " + (object ? "x" + Hex(*object) : "-");
}

// Another process with a center of its own, driven through its standard input and output.
class Peer {
  public:
    // Starts the peer with extra arguments and with environment entries that take the place of
    // inherited ones. Failures are recorded with EXPECT because a constructor cannot use the
    // ASSERT macros, which return from the function.
    explicit Peer(const std::vector<std::string>& arguments = {},
                  const std::vector<std::string>& environment = {}) {
        int toPeer[2], fromPeer[2];
        // Close-on-exec keeps these descriptors out of this peer and of peers spawned later. A
        // stray copy of the write end in another process would stop this peer from seeing end of
        // input. The dup2 actions below make copies without the flag, so standard input and output
        // survive the exec.
        EXPECT_EQ(pipe2(toPeer, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(fromPeer, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
        std::vector<std::string> argvStrings{TONDRA_NOTIFICATION_PEER};
        argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envStrings(environment);
        // Inherited variables are copied unless the caller gave one of the same name. The
        // comparison includes the "=", so a given "AB=1" replaces "AB=2" but leaves "ABC=3" alone.
        for (char** variable = environ; *variable; ++variable) {
            std::string_view text(*variable);
            bool overridden = std::ranges::any_of(environment, [&](const std::string& given) {
                return text.substr(0, text.find('=') + 1) == given.substr(0, given.find('=') + 1);
            });
            if (!overridden)
                envStrings.emplace_back(text);
        }
        // These arrays point into argvStrings and envStrings, which must therefore stay unchanged
        // until posix_spawn returns. posix_spawn does no PATH search, so the first argument has to
        // be a usable path.
        std::vector<char*> argv = Pointers(argvStrings), envp = Pointers(envStrings);
        EXPECT_EQ(posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends. If it kept the write end of fromPeer, read() would
        // never report end of file after the peer exits, and a dead peer would look like a slow
        // one.
        close(toPeer[0]);
        close(fromPeer[1]);
        mInput = toPeer[1];
        mOutput = fromPeer[0];
    }

    ~Peer() {
        // Closing the peer's input ends its command loop, so it exits by itself. This has to come
        // before waitpid, or parent and child would wait for each other; waitpid then reaps the
        // process.
        close(mInput);
        close(mOutput);
        waitpid(mPid, nullptr, 0);
    }

    // Runs one command; what the peer received meanwhile is kept. False when it failed.
    bool run(const std::string& command) {
        std::string line = command + "\n";
        if (write(mInput, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return false;
        // The peer writes "ok" after the notifications it delivered during the command, so reading
        // up to "ok" collects them all. An empty answer (timeout, end of file or read error) ends
        // the loop as a failure.
        for (std::optional<std::string> answer; (answer = readLine());) {
            if (*answer == "ok")
                return true;
            std::string name, object;
            if (answer->starts_with("got ")) {
                // For "got 41 x42" the search from offset 4 finds the space at 6, so the name is
                // the two characters "41" and the rest, "x42", is the object word.
                size_t space = answer->find(' ', 4);
                name = unhex(answer->substr(4, space - 4));
                object = answer->substr(space + 1);
                // "-" becomes no object. Otherwise the "x" is dropped before decoding, so a bare
                // "x" yields an empty string.
                mReceived.push_back(
                    {name, object == "-" ? std::nullopt : std::optional(unhex(object.substr(1)))});
            }
        }
        return false;
    }

    // Returns the next full line without its newline, serving buffered text before touching the
    // pipe. The 30 second limit applies to each poll, not to the whole line. It is longer than the
    // peer's own "wait", which gives up after about 20 seconds and exits, so a missed notification
    // normally shows as end of file here.
    std::optional<std::string> readLine() {
        for (;;) {
            size_t newline = mBuffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = mBuffer.substr(0, newline);
                mBuffer.erase(0, newline + 1);
                return line;
            }
            pollfd readable{mOutput, POLLIN, 0};
            if (poll(&readable, 1, 30000) <= 0)
                return std::nullopt;
            char chunk[4096];
            ssize_t got = read(mOutput, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            mBuffer.append(chunk, static_cast<size_t>(got));
        }
    }

    const std::vector<Received>& received() const { return mReceived; }

  private:
    // Builds the null-terminated array that posix_spawn expects. The pointers borrow the strings'
    // storage, which is why the parameter is a non-const reference and cannot be a temporary.
    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (std::string& s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t mPid = -1;
    int mInput = -1;
    int mOutput = -1;
    // Bytes read but not yet returned: one read may bring several lines, or end in the middle of
    // one.
    std::string mBuffer;
    // Grows over the peer's whole life and is never cleared, so a test compares the full history
    // or looks at the last entry.
    std::vector<Received> mReceived;
};

// Observations made in this process.
struct Inbox {
    std::vector<Received> received;

    // Static so that it fits the C callback type; the Inbox itself travels as the observer
    // pointer. The center calls back through that raw pointer, so an Inbox must be removed as an
    // observer before it goes out of scope.
    static void Record(CFNotificationCenterRef, void* observer, CFStringRef name,
                       const void* object, CFDictionaryRef userInfo) {
        EXPECT_EQ(userInfo, nullptr);
        auto* inbox = static_cast<Inbox*>(observer);
        std::optional<std::string> text;
        if (object)
            text = CFStringCopyStdString(static_cast<CFStringRef>(object));
        inbox->received.push_back({CFStringCopyStdString(name), text});
    }

    // Callbacks run while the center dispatches, so the count is checked again between rounds.
    // After 100 rounds it returns without reporting anything, and the caller's comparison shows
    // what is absent.
    void waitFor(CFNotificationCenterRef center, size_t count) {
        for (int round = 0; round < 100 && received.size() < count; ++round)
            _CFNotificationCenterWaitAndDispatch(center, 0.1);
    }
};

// Takes over the reference from the Create function. In a call such as f(String(x).get()) the
// temporary lives until the full expression ends, so the pointer is valid during the call but not
// afterwards.
CFRef<CFStringRef> String(const std::string& text) {
    return CFRef<CFStringRef>(CFStringCreateWithStdString(text));
}

void Post(CFNotificationCenterRef center, const std::string& name,
          const std::optional<std::string>& object) {
    // Stays null when there is no object, while an empty string is posted as a real, empty
    // CFString.
    CFRef<CFStringRef> objectString;
    if (object)
        objectString = String(*object);
    CFNotificationCenterPostNotification(center, String(name).get(), objectString.get(), nullptr,
                                         false);
}

// Tests run side by side on one bus: each process's names are its own.
std::string named(const std::string& verb) {
    return "com.zindor.Test." + std::to_string(getpid()) + "." + verb;
}

const std::string kMove = named("MoveFiles");
const std::string kCopy = named("CopyFiles");
const std::string kDone = named("Done");

} // namespace

TEST(DistributedNotifications, DeliveredByNameToObserversWithTheObjectUnchanged) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    ASSERT_NE(center, nullptr);
    Peer moves, emptyObjectMoves, copies, bystander;
    ASSERT_TRUE(moves.run(words("observe", kMove)));
    ASSERT_TRUE(emptyObjectMoves.run(words("observe", kMove, "")));
    ASSERT_TRUE(copies.run(words("observe", kCopy)));
    // All four peers observe kDone, which is posted last. Once a peer has seen it, whatever it was
    // due from the earlier posts is already in its list, and the bystander can prove that it got
    // nothing else.
    for (Peer* peer : {&moves, &emptyObjectMoves, &copies, &bystander})
        ASSERT_TRUE(peer->run(words("observe", kDone)));
    Inbox own;
    CFNotificationCenterAddObserver(center, &own, Inbox::Record, String(kMove).get(), nullptr,
                                    CFNotificationSuspensionBehaviorDeliverImmediately);

    const std::vector<Received> sent = {
        {kMove, "/Volumes/My Disk/it's \"quoted\""},
        {kMove, "two\nlines\tand a tab"},
        {kMove, "Ünïcödé ✓ 日本語 \xF0\x9F\x93\x81"},
        {kMove, ""},
        {kMove, std::nullopt},
        {kMove, "with 'apostrophes', commas\\backslashes"},
    };
    for (const Received& notification : sent)
        Post(center, notification.name, notification.object);
    Post(center, kCopy, "/tmp");
    Post(center, kDone, std::nullopt);

    for (Peer* peer : {&moves, &emptyObjectMoves, &copies, &bystander})
        ASSERT_TRUE(peer->run(words("wait", kDone)));
    std::vector<Received> expectedMoves = sent;
    expectedMoves.push_back({kDone, std::nullopt});
    EXPECT_EQ(moves.received(), expectedMoves);
    // This peer registered for kMove with an empty object string. It must match the one post whose
    // object is "", and not the post without an object, so an empty filter is not treated as no
    // filter.
    EXPECT_EQ(emptyObjectMoves.received(),
              (std::vector<Received>{{kMove, ""}, {kDone, std::nullopt}}));
    EXPECT_EQ(copies.received(), (std::vector<Received>{{kCopy, "/tmp"}, {kDone, std::nullopt}}));
    EXPECT_EQ(bystander.received(), (std::vector<Received>{{kDone, std::nullopt}}));

    // This process observes kMove alone, so its inbox should hold exactly the six sent entries,
    // without kCopy or kDone.
    own.waitFor(center, sent.size());
    EXPECT_EQ(own.received, sent);
    CFNotificationCenterRemoveEveryObserver(center, &own);
}

TEST(DistributedNotifications, NothingIsKeptForLateObservers) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    ASSERT_NE(center, nullptr);
    Peer late;
    // The first marker is observed before "/early" is posted. When it arrives, the early post has
    // already passed, so the kMove observer added afterwards is certainly late. The second marker
    // then gives a wrongly kept notification the chance to show up before the lists are compared.
    ASSERT_TRUE(late.run(words("observe", named("marker.1"))));
    Post(center, kMove, "/early");
    Post(center, named("marker.1"), std::nullopt);
    ASSERT_TRUE(late.run(words("wait", named("marker.1"))));
    ASSERT_TRUE(late.run(words("observe", kMove)));
    ASSERT_TRUE(late.run(words("observe", named("marker.2"))));
    Post(center, named("marker.2"), std::nullopt);
    ASSERT_TRUE(late.run(words("wait", named("marker.2"))));
    EXPECT_EQ(late.received(), (std::vector<Received>{{named("marker.1"), std::nullopt},
                                                      {named("marker.2"), std::nullopt}}));
}

TEST(DistributedNotifications, PostsBetweenOtherProcessesWhateverTheName) {
    // Both names contain apostrophes, spaces or other punctuation, and the peers observe one each.
    // Each receiver must therefore get its own name and not the similar one.
    const std::string odd = named("it's a \\ name, with 'quotes'");
    const std::string oddToo = named("it's another");
    Peer sender, receiver, other;
    ASSERT_TRUE(receiver.run(words("observe", odd)));
    ASSERT_TRUE(receiver.run(words("observe", kCopy)));
    ASSERT_TRUE(other.run(words("observe", oddToo)));
    ASSERT_TRUE(other.run(words("observe", kCopy)));
    ASSERT_TRUE(sender.run(words("post", odd, "/Users/me/Desktop")));
    ASSERT_TRUE(sender.run(words("post", kCopy)));
    ASSERT_TRUE(receiver.run(words("wait", kCopy)));
    ASSERT_TRUE(other.run(words("wait", kCopy)));
    EXPECT_EQ(receiver.received(),
              (std::vector<Received>{{odd, "/Users/me/Desktop"}, {kCopy, std::nullopt}}));
    EXPECT_EQ(other.received(), (std::vector<Received>{{kCopy, std::nullopt}}));

    // A program that posts and quits at once is still heard.
    {
        Peer quick;
        ASSERT_TRUE(quick.run(words("post", kCopy, "/from a short life")));
    }
    ASSERT_TRUE(receiver.run(words("wait", kCopy)));
    EXPECT_EQ(receiver.received().back(), (Received{kCopy, "/from a short life"}));
}

TEST(DistributedNotifications, RemovedObserversAndRefusedPostsDeliverNothing) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    ASSERT_NE(center, nullptr);
    Inbox removed, kept, any;
    auto observe = [&](Inbox& inbox, std::optional<std::string> name) {
        CFNotificationCenterAddObserver(center, &inbox, Inbox::Record,
                                        name ? String(*name).get() : nullptr, nullptr,
                                        CFNotificationSuspensionBehaviorDeliverImmediately);
    };
    // One observer holds two registrations: the first is removed by name and the second by
    // removing all that the observer has left. Both names are posted later to show that neither
    // still delivers.
    observe(removed, named("gone"));
    observe(removed, named("gone.too"));
    observe(kept, named("kept"));
    observe(any, std::nullopt);
    CFNotificationCenterRemoveObserver(center, &removed, String(named("gone")).get(), nullptr);
    CFNotificationCenterRemoveEveryObserver(center, &removed);

    // The next three posts must be dropped: one with user info, even though it is empty, one whose
    // object is a dictionary instead of a string, and one whose string contains a NUL.
    CFRef<CFDictionaryRef> info(CFDictionaryCreate(nullptr, nullptr, nullptr, 0,
                                                   &kCFTypeDictionaryKeyCallBacks,
                                                   &kCFTypeDictionaryValueCallBacks));
    CFNotificationCenterPostNotification(center, String(named("kept")).get(), nullptr, info.get(),
                                         false);
    CFNotificationCenterPostNotification(center, String(named("kept")).get(), info.get(), nullptr,
                                         false);
    // The length is given as 3 because a NUL-terminated constructor would stop after "a".
    CFRef<CFStringRef> withNul(CFStringCreateWithBytes(
        nullptr, reinterpret_cast<const UInt8*>("a\0b"), 3, kCFStringEncodingUTF8, false));
    CFNotificationCenterPostNotification(center, String(named("kept")).get(), withNul.get(),
                                         nullptr, false);
    // The observer without a name sees these posts, which shows that they were really sent and
    // that the silence of the removed observer comes from its removal.
    Post(center, named("gone"), "x");
    Post(center, named("gone.too"), "x");
    Post(center, named("kept"), "last");

    kept.waitFor(center, 1);
    any.waitFor(center, 3);
    EXPECT_TRUE(removed.received.empty());
    EXPECT_EQ(kept.received, (std::vector<Received>{{named("kept"), "last"}}));
    // Other tests post on the same bus: only this test's notifications count.
    std::erase_if(any.received, [](const Received& r) { return !r.name.starts_with(named("")); });
    EXPECT_EQ(any.received,
              (std::vector<Received>{
                  {named("gone"), "x"}, {named("gone.too"), "x"}, {named("kept"), "last"}}));
    CFNotificationCenterRemoveEveryObserver(center, &kept);
    CFNotificationCenterRemoveEveryObserver(center, &any);
}

TEST(DistributedNotifications, TheBusTellsWhetherAProcessObservesAName) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    ASSERT_NE(center, nullptr);
    auto observed = [&](const std::string& name) {
        return _CFNotificationCenterIsObserved(center, String(name).get()) != 0;
    };
    // Names of every shape the bus's own names could not take as they are, and one that
    // differs from another only where a bus name could not show it.
    const std::string names[] = {
        named("Asked"),
        named("it's a \\ name, with 'quotes'"),
        named("\xC3\xA9t\xC3\xA9.2nd..part."),
        named("2nd.part"),
        named(std::string(300, 'x')),
        named(std::string(300, 'x') + "y"),
    };
    Peer first, second, everything;
    // "*" makes the peer register with a null name, which must not make any particular name count
    // as observed.
    ASSERT_TRUE(everything.run("observe * -"));
    for (const std::string& name : names)
        EXPECT_FALSE(observed(name)) << name << ": an observer of every name does not count";

    // Names are added one at a time and all are asked about after each step. After index 4 the
    // first five must be observed, while the last, which differs from the fifth by one final "y",
    // must not be yet.
    for (size_t index = 0; index < std::size(names); ++index) {
        SCOPED_TRACE(names[index]);
        ASSERT_TRUE(first.run(words("observe", names[index])));
        for (size_t other = 0; other < std::size(names); ++other)
            EXPECT_EQ(observed(names[other]), other <= index) << names[other];
    }

    // Observed while any process observes it, by any number of observers.
    ASSERT_TRUE(second.run(words("observe", names[0])));
    // The second peer now has two registrations for this name, with and without an object. Its
    // "unobserve" passes a null object and must clear both, since the name is expected to be free
    // right after it.
    ASSERT_TRUE(second.run(words("observe", names[0], "one object")));
    ASSERT_TRUE(first.run(words("unobserve", names[0])));
    EXPECT_TRUE(observed(names[0]));
    ASSERT_TRUE(second.run(words("unobserve", names[0])));
    EXPECT_FALSE(observed(names[0]));
    EXPECT_TRUE(observed(names[1]));
    {
        Inbox own;
        CFNotificationCenterAddObserver(center, &own, Inbox::Record, String(names[0]).get(),
                                        nullptr,
                                        CFNotificationSuspensionBehaviorDeliverImmediately);
        EXPECT_TRUE(observed(names[0])) << "this process counts too";
        CFNotificationCenterRemoveEveryObserver(center, &own);
        EXPECT_FALSE(observed(names[0]));
    }
}

TEST(DistributedNotifications, AProcessThatEndsObservesNothing) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    ASSERT_NE(center, nullptr);
    {
        Peer gone;
        ASSERT_TRUE(gone.run(words("observe", named("Gone"))));
        EXPECT_TRUE(_CFNotificationCenterIsObserved(center, String(named("Gone")).get()));
    }
    // The bus daemon notices the end in its own time.
    bool observed = true;
    // Asks again every 20 milliseconds, up to 250 times, or about 5 seconds of sleeping, and stops
    // as soon as the name is no longer observed.
    for (int waited = 0; observed && waited < 5000; waited += 20) {
        observed = _CFNotificationCenterIsObserved(center, String(named("Gone")).get());
        if (observed)
            usleep(20000);
    }
    EXPECT_FALSE(observed);
}

TEST(DistributedNotifications, NoCenterWithoutASessionBus) {
    // The given address replaces the inherited one, so the peer cannot reach the real session bus.
    // With the "center" argument it prints its answer and exits without reading commands, so
    // readLine() is used and not run().
    Peer lost({"center"}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"});
    EXPECT_EQ(lost.readLine(), "none");
}
