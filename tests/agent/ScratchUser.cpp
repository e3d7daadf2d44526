#include "ScratchUser.h"

#include "Cocoa/NSUserDefaults.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void restore(const char* name, const std::string& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

} // namespace

ScratchUser::ScratchUser()
    : mSavedHome(environment("HOME")), mSavedRuntime(environment("XDG_RUNTIME_DIR")) {
    std::string pattern = (fs::temp_directory_path() / "agent-XXXXXX").string();
    mRoot = mkdtemp(pattern.data());
    mHome = mRoot / "home";
    mFiles = mRoot / "files";
    fs::create_directories(mHome);
    fs::create_directories(mFiles);
    fs::create_directories(mRoot / "runtime");
    fs::permissions(mRoot / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", mHome.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (mRoot / "runtime").c_str(), 1);
    setenv("TONDRA_LOG_FILE", (mRoot / "log").c_str(), 1);
    // Forget what the defaults read from another home.
    NSUserDefaults::standardUserDefaults()->synchronize();
}

ScratchUser::~ScratchUser() {
    restore("HOME", mSavedHome);
    restore("XDG_RUNTIME_DIR", mSavedRuntime);
    unsetenv("TONDRA_LOG_FILE");
    std::error_code ignored;
    fs::permissions(mRoot, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(mRoot, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(mRoot, ignored);
}

std::string ScratchUser::log() const {
    std::ifstream in(mRoot / "log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
