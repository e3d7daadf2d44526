/*
 * Builds a scratch home, window and tool folder, points the process's environment at them and
 * stages a Finder in this process; the destructor takes it all back. Changes to the environment go
 * through setVariable, which remembers what to restore. The clipboard and menu helpers turn paths
 * into a context, hand it to the plug-in's code and dispose of it, and the menu comes back as text
 * that a test can compare.
 */
#include "ClickScene.h"
#include "PlugInUnderTest.h"

#include "MenuPrinting.h"
#include "TondraClipboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

ClickScene::ClickScene() {
    mFolder.makeFolder("Home/Library/Preferences");
    mFolder.makeFolder("Home/Desktop");
    mFolder.makeFolder("Window");
    std::string runtime = mFolder.makeFolder("Runtime");
    chmod(runtime.c_str(), 0700);
    std::string tool = mFolder.write("Tools/srm", "#!/bin/sh\n");
    chmod(tool.c_str(), 0755);
    setVariable("HOME", home());
    setVariable("XDG_CONFIG_HOME", std::nullopt);
    setVariable("XDG_RUNTIME_DIR", runtime);
    // These three take precedence over LANG when messages are translated, so they must go for the
    // C locale below to count.
    setVariable("LANGUAGE", std::nullopt);
    setVariable("LC_ALL", std::nullopt);
    setVariable("LC_MESSAGES", std::nullopt);
    setVariable("LANG", "C");
    setToolPresent(true);
    mFinder.insertionLocation = window();
    mFinder.windowTarget = window();
    stageFinder(&mFinder);
}

ClickScene::~ClickScene() {
    // The staged Finder is a member of this object and was handed over by pointer, so it is
    // withdrawn before the members are destroyed.
    unstageFinder();
    if (mOtherVolume)
        std::filesystem::remove_all(*mOtherVolume);
    for (auto& [name, value] : mSavedEnvironment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ClickScene::setVariable(const char* name, const std::optional<std::string>& value) {
    // Only the first value is kept. PATH is set in the constructor and again by a later
    // setToolPresent, and saving twice would restore the scene's own folder.
    if (!mSavedEnvironment.count(name)) {
        const char* saved = std::getenv(name);
        mSavedEnvironment[name] = saved ? std::optional<std::string>(saved) : std::nullopt;
    }
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

void ClickScene::setToolPresent(bool present) {
    // The folder None is not created, so a search there finds nothing.
    setVariable("PATH",
                present ? mFolder.path("Tools") + ":/usr/bin:/bin" : mFolder.path("None"));
}

void ClickScene::breakClipboardStore() {
    std::string store = mFolder.makeFolder("Runtime/tondra-pasteboards");
    chmod(store.c_str(), 0755);
}

void ClickScene::putOnClipboard(const std::vector<std::string>& paths, SInt32 commandID) {
    AEDescList context = makeContext(paths);
    Context_StoreInPasteboard(&context, commandID);
    AEDisposeDesc(&context);
}

void ClickScene::storeShowSubmenu(const std::optional<std::string>& plistValue) {
    std::string contents = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<plist version=\"1.0\">\n<dict>\n";
    // The value goes in as raw XML, such as <true/>. Without one the file still exists but lacks
    // the key.
    if (plistValue)
        contents += "\t<key>ShowSubmenu</key>\n\t" + *plistValue + "\n";
    contents += "</dict>\n</plist>\n";
    std::string file = home() + "/Library/Preferences/com.zindor.TondraAgent.plist";
    mFolder.write("Home/Library/Preferences/.next.plist", contents);
    // A rename within one folder replaces the file in one step, so a reader sees the old settings
    // or the new ones, not half a file.
    ASSERT_EQ(rename((home() + "/Library/Preferences/.next.plist").c_str(), file.c_str()), 0);
}

std::string ClickScene::menuFor(const std::vector<std::string>& paths) {
    AEDescList context = makeContext(paths);
    std::string menu = menuFor(&context);
    AEDisposeDesc(&context);
    return menu;
}

std::string ClickScene::menuFor(const AEDesc* context) {
    std::vector<ContextualMenuEntry> entries = examine(context);
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    printContextualMenu(entries, stream);
    // The buffer and its size are settled only once the stream is closed, so the text is copied
    // after this and the buffer freed last.
    std::fclose(stream);
    std::string menu(buffer, size);
    std::free(buffer);
    return menu;
}

std::optional<std::string> ClickScene::folderOnAnotherVolume() {
    if (mOtherVolume)
        return mOtherVolume;
    struct stat here = {}, there = {};
    if (stat(mFolder.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
        here.st_dev == there.st_dev)
        return std::nullopt;
    char pattern[] = "/dev/shm/tondra-test.XXXXXX";
    if (!mkdtemp(pattern))
        return std::nullopt;
    // mkdtemp has written the real name into pattern by now.
    mOtherVolume = pattern;
    return mOtherVolume;
}
