// Partial items that a process killed midway left are told from those still being made by the
// run of the process their name names, and only the first are removed; nothing else is.
#include "AbandonedPartials.h"
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "PartialNames.h"
#include "ProcessInstance.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using FileOperations::InstanceState;
using FileOperations::ProcessInstance;
using testing::ElementsAreArray;
using testing::IsEmpty;

extern char** environ;

namespace {

// A child process that sleeps until it is stopped; stopped and reaped when the object goes.
class SleepingChild {
  public:
    SleepingChild() {
        char program[] = "/bin/sleep";
        char seconds[] = "600";
        char* arguments[] = {program, seconds, nullptr};
        if (posix_spawn(&mPid, program, nullptr, nullptr, arguments, environ) != 0)
            mPid = -1;
    }
    ~SleepingChild() {
        kill();
        reap();
    }
    pid_t pid() const { return mPid; }
    void kill() const {
        if (mPid > 0)
            ::kill(mPid, SIGKILL);
    }
    void reap() {
        if (mPid > 0)
            waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

  private:
    pid_t mPid = -1;
};

// Waits until the killed, unreaped child shows as a zombie.
bool becomesZombie(pid_t pid) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::string status = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        size_t nameEnd = status.rfind(')');
        if (nameEnd != std::string::npos && status.compare(nameEnd, 4, ") Z ") == 0)
            return true;
        usleep(10000);
    }
    return false;
}

ProcessInstance thisProcess() {
    std::optional<ProcessInstance> instance = FileOperations::CurrentProcessInstance();
    EXPECT_TRUE(instance.has_value()) << "this machine has no identifier or no /proc";
    return instance.value_or(ProcessInstance{});
}

// A partial folder holding a file and a read-only folder, as a copy interrupted midway leaves.
void makePartialTree(const std::string& path) {
    mkdir(path.c_str(), 0700);
    WriteFile(path + "/done.txt", "complete");
    WriteFile(path + "/half.bin", std::string(4096, 'h'));
    mkdir((path + "/kept").c_str(), 0755);
    WriteFile(path + "/kept/inner.txt", "inner");
    chmod((path + "/kept").c_str(), 0555);
}

class AbandonedPartialsTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = scratch.path("destination");
        mkdir(folder.c_str(), 0755);
    }

    int sweep() {
        int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int removed = FileOperations::RemoveAbandonedPartials(fd);
        close(fd);
        return removed;
    }

    ScratchFolder scratch;
    std::string folder;
};

TEST_F(AbandonedPartialsTest, ItemsOfEndedRunsGoAndItemsOfRunningOnesStay) {
    SleepingChild running;
    SleepingChild killed;
    SleepingChild zombie;
    ASSERT_GT(running.pid(), 0);
    ASSERT_GT(killed.pid(), 0);
    ASSERT_GT(zombie.pid(), 0);
    std::optional<ProcessInstance> runningRun = FileOperations::InstanceOfProcess(running.pid());
    std::optional<ProcessInstance> killedRun = FileOperations::InstanceOfProcess(killed.pid());
    std::optional<ProcessInstance> zombieRun = FileOperations::InstanceOfProcess(zombie.pid());
    ASSERT_TRUE(runningRun && killedRun && zombieRun);
    killed.kill();
    killed.reap();
    zombie.kill();
    ASSERT_TRUE(becomesZombie(zombieRun->pid));

    // The running child's id with another start time: a later run that was given the id of
    // an ended one.
    ProcessInstance reusedId = *runningRun;
    reusedId.startTime += 1;
    ProcessInstance otherMachine = *runningRun;
    otherMachine.machine = otherMachine.machine == "00000000" ? "11111111" : "00000000";
    otherMachine.pid = killedRun->pid;

    struct Case {
        const char* what;
        ProcessInstance maker;
        bool removed;
    };
    const Case cases[] = {
        {"this process", thisProcess(), false},
        {"a running process", *runningRun, false},
        {"another machine's process", otherMachine, false},
        {"a killed and reaped process", *killedRun, true},
        {"a zombie", *zombieRun, true},
        {"a reused process id", reusedId, true},
    };
    std::vector<std::string> kept;
    for (const Case& each : cases) {
        // A folder, a file and a link, as the partial items of each kind of item.
        std::string tree = FileOperations::PartialNameFor(each.maker);
        std::string file = FileOperations::PartialNameFor(each.maker);
        std::string link = FileOperations::PartialNameFor(each.maker);
        makePartialTree(folder + "/" + tree);
        WriteFile(folder + "/" + file, "half a file");
        ASSERT_EQ(symlink("target", (folder + "/" + link).c_str()), 0);
        if (!each.removed)
            kept.insert(kept.end(), {tree, file, link});
    }
    std::sort(kept.begin(), kept.end());

    EXPECT_EQ(sweep(), 9);
    EXPECT_THAT(FolderEntries(folder), ElementsAreArray(kept));
    zombie.reap();
}

TEST_F(AbandonedPartialsTest, NothingButPartialItemsOfThisUserIsTouched) {
    SleepingChild ended;
    ASSERT_GT(ended.pid(), 0);
    std::optional<ProcessInstance> endedRun = FileOperations::InstanceOfProcess(ended.pid());
    ASSERT_TRUE(endedRun);
    ended.kill();
    ended.reap();
    std::string abandoned = FileOperations::PartialNameFor(*endedRun);
    std::string marker = abandoned.substr(std::string(".tondra-partial-").size());

    // Names near the partial names, each with the ended run in it where it has room for it.
    std::vector<std::string> others = {
        "Report.txt",
        ".tondra-partial-Ab3dE9",               // made before partial names named their maker
        ".tondra-partial-",                     //
        ".tondra-partial-" + marker + "x",      // a random part too long
        ".tondra-partial-" + marker + "-extra", // one part too many
        ".tondra-partial-" + marker + "-",      //
        ".tondra-partial--" + marker,           //
        ".tondra-partial-" + marker.substr(0, marker.size() - 1), // a random part too short
        ".tondra-partial-+" + marker,                             //
        ".Tondra-partial-" + marker,                              //
        "tondra-partial-" + marker,                               // not hidden
        "._.tondra-partial-" + marker,                            // a sidecar's name
        ".tondra-replaced-" + marker,                             // another kind of hidden item
        "Copy of .tondra-partial-" + marker,                      //
        ".tondra-partial-" + marker + " 2",                       //
    };
    // A partial name whose pid does not fit in a process id.
    std::string tooLarge = ".tondra-partial-" + endedRun->machine + "-99999999999999999999-1-" +
                           marker.substr(marker.size() - 6);
    others.push_back(tooLarge);
    for (const std::string& name : others)
        WriteFile(folder + "/" + name, "someone's");
    std::vector<std::string> expected = others;
    // Another user's partial item: a process of another user may be hidden from this one.
    bool asSuperuser = geteuid() == 0;
    if (asSuperuser) {
        std::string foreign = FileOperations::PartialNameFor(*endedRun);
        WriteFile(folder + "/" + foreign, "another user's");
        ASSERT_EQ(lchown((folder + "/" + foreign).c_str(), 65534, 65534), 0);
        expected.push_back(foreign);
    }
    WriteFile(folder + "/" + abandoned, "abandoned");
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(sweep(), 1);
    EXPECT_THAT(FolderEntries(folder), ElementsAreArray(expected));
    for (const std::string& name : others)
        EXPECT_EQ(ReadFile(folder + "/" + name), "someone's") << name;
}

TEST_F(AbandonedPartialsTest, ACopyBuildsUnderANameOfThisRunThatASweepMeanwhileLeavesAlone) {
    std::string source = scratch.path("tree");
    makePartialTree(source);
    RecordingObserver observer;
    std::vector<std::string> seenMidway;
    observer.onPath(source + "/half.bin", [&] {
        seenMidway = FolderEntries(folder);
        EXPECT_EQ(sweep(), 0);
    });

    ASSERT_TRUE(FileOperations::CopyItem(observer, source, folder + "/tree"));

    ASSERT_EQ(seenMidway.size(), 1u);
    std::optional<ProcessInstance> maker = FileOperations::MakerOfPartialName(seenMidway[0]);
    ASSERT_TRUE(maker);
    EXPECT_EQ(maker->pid, getpid());
    EXPECT_EQ(FileOperations::StateOfInstance(*maker), InstanceState::Running);
    EXPECT_EQ(ReadFile(folder + "/tree/kept/inner.txt"), "inner");
    EXPECT_THAT(FolderEntries(folder), testing::ElementsAre("tree"));
}

TEST(ProcessInstanceTest, AProcessIdThatIsNoneOrOfAnotherMachineIsNotTakenForEnded) {
    ProcessInstance self = thisProcess();
    EXPECT_EQ(FileOperations::StateOfInstance(self), InstanceState::Running);
    ProcessInstance noId = self;
    noId.pid = 0;
    EXPECT_EQ(FileOperations::StateOfInstance(noId), InstanceState::Unknown);
    ProcessInstance elsewhere = self;
    elsewhere.machine = "ffffffff" == self.machine ? "eeeeeeee" : "ffffffff";
    EXPECT_EQ(FileOperations::StateOfInstance(elsewhere), InstanceState::Unknown);
    // A name made for a run says that run back.
    std::optional<ProcessInstance> named =
        FileOperations::MakerOfPartialName(FileOperations::PartialNameFor(self));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->machine, self.machine);
    EXPECT_EQ(named->pid, self.pid);
    EXPECT_EQ(named->startTime, self.startTime);
}

} // namespace

// The run of this process is read once; a child made by fork() is a run of its own, and the
// partial items it makes name it, not the parent that made it (which may end first, making the
// child's items look abandoned while it still copies).
TEST_F(AbandonedPartialsTest, AForkedChildNamesItsOwnRunInItsPartialItems) {
    EXPECT_EQ(thisProcess().pid, getpid());
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        std::string name = FileOperations::UnusedPartialName(AT_FDCWD);
        (void)!write(report[1], name.data(), name.size());
        _exit(0);
    }
    close(report[1]);
    char buffer[256] = {};
    ssize_t length = read(report[0], buffer, sizeof buffer - 1);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GT(length, 0);

    std::optional<ProcessInstance> maker =
        FileOperations::MakerOfPartialName(std::string(buffer, size_t(length)));
    ASSERT_TRUE(maker);
    EXPECT_EQ(maker->pid, child);
    EXPECT_EQ(FileOperations::StateOfInstance(*maker), InstanceState::Ended);
    EXPECT_EQ(thisProcess().pid, getpid());
}
