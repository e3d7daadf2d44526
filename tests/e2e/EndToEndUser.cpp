/*
 * Gives a test its own home under a temporary folder and drives the system there. The constructor
 * builds the folders and then redirects this process's environment, so programs started afterwards
 * work inside them. Commands run as child processes, while the agent's progress is read back by
 * polling its log, the automation folder and the file system. Because the environment belongs to
 * the whole process, lifetimes of two users must nest, or the saved values are put back in the
 * wrong order.
 */
#include "EndToEndUser.h"
#include "FileContents.h"
#include "ChildProgram.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNotificationCenter.h"
#include "CoreFoundation/CFString.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCommentAttribute = "user.xdg.comment";

// Keeps an unset variable apart from an empty one, so that the destructor knows whether to unset
// or restore it.
std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

// The environment a process started with, one "NAME=value" string each.
std::vector<std::string> environmentOf(pid_t pid) {
    // The kernel separates the entries with NUL bytes, hence the delimiter below. A process that
    // has gone or may not be read yields an empty list.
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::vector<std::string> variables;
    std::string variable;
    while (std::getline(in, variable, '\0'))
        variables.push_back(variable);
    return variables;
}

bool processExists(pid_t pid) {
    // Signal 0 delivers nothing and only checks the target. EPERM still means that the process
    // exists, but belongs to someone else.
    return kill(pid, 0) == 0 || errno == EPERM;
}

// The agent's settings: its life span, and no progress window, which would otherwise take,
// on a slow machine, the answers a test writes for the questions it means.
void writeAgentSettings(const fs::path& home, double lifeSpanMinutes) {
    fs::path folder = home / "Library/Preferences";
    fs::create_directories(folder);
    std::ofstream(folder / "com.zindor.TondraAgent.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "\t<key>AgentLifeSpan</key>\n\t<real>" << lifeSpanMinutes << "</real>\n"
        << "\t<key>ProgressWindowDelay</key>\n\t<real>3600</real>\n</dict>\n</plist>\n";
}

} // namespace

EndToEndUser::EndToEndUser(std::optional<double> lifeSpanMinutes) {
    std::string pattern = (fs::temp_directory_path() / "tondra-e2e.XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's writable buffer.
    mRoot = mkdtemp(pattern.data());
    mHome = mRoot / "home";
    mAutomation = mRoot / "automation";
    mLogFile = mRoot / "agent.log";
    fs::path runtime = mRoot / "runtime";
    fs::create_directories(mHome / "Library/Contextual Menu Items");
    fs::create_directories(mHome / "Desktop");
    fs::create_directories(mAutomation);
    fs::create_directories(runtime);
    // The XDG specification wants a runtime folder that only its owner can access, whereas
    // create_directories leaves the mode to the umask.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    if (lifeSpanMinutes)
        writeAgentSettings(mHome, *lifeSpanMinutes);

    const std::pair<const char*, std::string> variables[] = {
        {"HOME", mHome.string()},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"XDG_CONFIG_HOME", (mHome / ".config").string()},
        {"XDG_CACHE_HOME", (mHome / ".cache").string()},
        {"XDG_DATA_HOME", (mHome / ".local/share").string()},
        {"TONDRA_LOG_FILE", mLogFile.string()},
        {"TONDRA_AUTOMATION_DIR", mAutomation.string()},
        {"QT_QPA_PLATFORM", "offscreen"},
    };
    for (const auto& [name, value] : variables) {
        // The old value has to be read before setenv replaces it on the next line.
        mSavedEnvironment.emplace_back(name, environmentVariable(name));
        setenv(name, value.c_str(), 1);
    }
}

// The order matters: the agents must be gone before their folders are deleted, or they could still
// write into them. Those that outlast ten seconds after SIGTERM get SIGKILL.
EndToEndUser::~EndToEndUser() {
    if (mFinder)
        mFinder->stop();
    for (pid_t agent : runningAgents())
        kill(agent, SIGTERM);
    eventually([this] { return runningAgents().empty(); }, std::chrono::seconds(10));
    for (pid_t agent : runningAgents())
        kill(agent, SIGKILL);
    for (const auto& [name, value] : mSavedEnvironment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code ignored;
    // Gives the owner access to folders a test has locked, since remove_all could not empty them.
    // The walk enters a folder only on the next increment, after its permissions were widened.
    // Links are skipped because fs::permissions would follow them and change a target outside the
    // scratch folder.
    for (auto it = fs::recursive_directory_iterator(
             mRoot, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(mRoot, ignored);
}

std::string EndToEndUser::startFinder() {
    std::string error;
    mFinder = RunningFinder::start(mHome.string(), &error, (mRoot / "finder.out").string());
    return mFinder ? std::string() : error;
}

fs::path EndToEndUser::makeFile(const std::string& relative, const std::string& contents) {
    fs::path file = mHome / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}

fs::path EndToEndUser::makeFolder(const std::string& relative) {
    fs::create_directories(mHome / relative);
    return mHome / relative;
}

EndToEndUser::Outcome EndToEndUser::choose(const std::string& command,
                                           const std::vector<fs::path>& items) {
    std::vector<std::string> arguments = {buildDirectoryOfTests() + "/bin/finder", "--window",
                                          mHome.string(), "choose", command};
    for (const fs::path& item : items)
        arguments.push_back(item.string());
    // The exit status is that of the finder command alone; what the agent does afterwards has to
    // be awaited separately, for instance with eventually().
    ChildResult result = runChild(arguments);
    return {result.exitStatus, result.out, result.err};
}

EndToEndUser::Outcome EndToEndUser::menu(const std::vector<fs::path>& items) {
    std::vector<std::string> arguments = {buildDirectoryOfTests() + "/bin/finder", "--window",
                                          mHome.string(), "menu"};
    for (const fs::path& item : items)
        arguments.push_back(item.string());
    ChildResult result = runChild(arguments);
    return {result.exitStatus, result.out, result.err};
}

// Narrows /proc down in three steps: numeric names, then the executable, then the HOME the process
// started with. The last check that the process exists drops one that ended during the scan.
std::vector<pid_t> EndToEndUser::runningAgents() const {
    std::error_code error;
    // The exe links in /proc hold resolved paths, so the build's path must be resolved too before
    // they can be compared.
    fs::path program = fs::canonical(builtAgentProgram(), error);
    std::string ownHome = "HOME=" + mHome.string();
    std::vector<pid_t> agents;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code unreadable;
        if (fs::read_symlink(entry.path() / "exe", unreadable) != program)
            continue;
        pid_t pid = std::stoi(name);
        // An agent of another test run of the same build is not this user's.
        for (const std::string& variable : environmentOf(pid))
            if (variable == ownHome && processExists(pid))
                agents.push_back(pid);
    }
    return agents;
}

bool EndToEndUser::waitUntilAgentListens() {
    std::string question = "listening? " + std::to_string(++mListeningQuestions);
    // The quotes keep one question from matching a longer one: "listening? 1" is not found inside
    // "listening? 12".
    std::string logged = "\"" + question + "\"";
    // The question is posted again every half second, because one posted before the agent observes
    // may never reach it. A single logged copy is enough.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!post("com.zindor.TondraAgent.MoveFiles", question))
            return false;
        if (eventually([&] { return log().find(logged) != std::string::npos; },
                       std::chrono::milliseconds(500)))
            return true;
    }
    return false;
}

bool EndToEndUser::post(const std::string& message, const std::string& object) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    if (!center)
        return false;
    // The strings come from Create calls and are owned here, unlike the center from a Get call.
    // Text that is not valid UTF-8 gives a null string, and nothing is posted.
    CFRef<CFStringRef> name(
        CFStringCreateWithCString(nullptr, message.c_str(), kCFStringEncodingUTF8));
    CFRef<CFStringRef> text(
        CFStringCreateWithCString(nullptr, object.c_str(), kCFStringEncodingUTF8));
    if (!name || !text)
        return false;
    CFNotificationCenterPostNotification(center, name.get(), text.get(), nullptr, true);
    return true;
}

std::string EndToEndUser::log() const {
    return readText(mLogFile);
}

void EndToEndUser::answer(const std::string& line) {
    // The temporary stream closes at the end of the statement, so the whole line is in the file
    // when this returns. Appending keeps earlier answers that are still waiting.
    std::ofstream(mAutomation / "answers", std::ios::app) << line << "\n";
}

std::string EndToEndUser::shownWindows() const {
    return readText(mAutomation / "shown.jsonl");
}

std::string builtAgentProgram() {
    return buildDirectoryOfTests() +
           "/PlugIns/TondraCM.plugin/Contents/Resources/TondraAgent.app/Contents/MacOS/"
           "TondraAgent";
}

// The condition is asked before the clock is read, so even a zero deadline gives it one try. Past
// the deadline it is asked once more, which catches a change made during the last sleep. A slow
// condition can overrun the deadline, as it is not interrupted.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string readText(const fs::path& file) {
    // A file that cannot be read counts as empty, so log() and shownWindows() can be polled before
    // anything is written.
    return readFileContents(file).value_or("");
}

std::string commentOf(const fs::path& item) {
    char buffer[4096];
    // The l variant reads a link's own attribute, not its target's. A comment over 4096 bytes
    // makes the call fail and comes back empty, just like a missing one.
    ssize_t length = lgetxattr(item.c_str(), kCommentAttribute, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

bool setComment(const fs::path& item, const std::string& comment) {
    // Flags of 0 create the attribute or replace an existing one. Linux refuses user attributes on
    // symbolic links, so the answer for a link is false.
    return lsetxattr(item.c_str(), kCommentAttribute, comment.data(), comment.size(), 0) == 0;
}
