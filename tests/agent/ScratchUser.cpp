/*
 * Points HOME, XDG_RUNTIME_DIR and TONDRA_LOG_FILE into one scratch root, and puts the first two
 * back on destruction. The environment belongs to the whole process, so users whose lives overlap
 * must end in reverse order of creation.
 */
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

// environment() gives an empty string for an unset variable, so empty means unset here.
void restore(const char* name, const std::string& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

} // namespace

ScratchUser::ScratchUser()
    : mSavedHome(environment("HOME")), mSavedRuntime(environment("XDG_RUNTIME_DIR")) {
    mHome = mRoot.makeFolder("home");
    mFiles = mRoot.makeFolder("files");
    std::string runtime = mRoot.makeFolder("runtime");
    // The XDG specification wants this folder open to its owner alone.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", mHome.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TONDRA_LOG_FILE", mRoot.path("log").c_str(), 1);
    // Forget what the defaults read from another home.
    NSUserDefaults::standardUserDefaults()->synchronize();
}

ScratchUser::~ScratchUser() {
    restore("HOME", mSavedHome);
    restore("XDG_RUNTIME_DIR", mSavedRuntime);
    unsetenv("TONDRA_LOG_FILE");
}

std::string ScratchUser::log() const {
    std::ifstream in(mRoot.path("log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
