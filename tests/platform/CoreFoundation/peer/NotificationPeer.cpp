// Another process on the distributed notification center, driven line by line for the tests.
//
// Commands on standard input (names in hexadecimal, so that any string fits on a line; objects
// as "x" and the hexadecimal text, or "-" for none):
//   observe NAME [OBJECT]   add an observer, then answer "ok"; NAME "*" observes every name
//   unobserve NAME          remove the observers of NAME, then answer "ok"
//   post NAME [OBJECT]      post, then answer "ok"
//   wait NAME               deliver notifications until one named NAME arrives, then "ok"
// Every delivered notification is written as "got NAME OBJECT" when it arrives. With the
// argument "center", the program only says whether it reached a center ("center" or "none").
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNotificationCenter.h"

#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string unhex(const std::string& hex) {
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

CFRef<CFStringRef> ObjectString(const std::string& word) {
    if (!word.starts_with('x'))
        return {};
    return CFRef<CFStringRef>(CFStringCreateWithStdString(unhex(word.substr(1))));
}

std::string g_awaited;
bool g_arrived = false;

void record(CFNotificationCenterRef, void*, CFStringRef name, const void* object, CFDictionaryRef) {
    std::string text = CFStringCopyStdString(name);
    std::string objectText =
        object ? "x" + Hex(CFStringCopyStdString(static_cast<CFStringRef>(object))) : "-";
    std::cout << "got " << Hex(text) << " " << objectText << std::endl;
    if (text == g_awaited)
        g_arrived = true;
}

} // namespace

int main(int argc, char** argv) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    if (argc > 1 && std::string(argv[1]) == "center") {
        std::cout << (center ? "center" : "none") << std::endl;
        return 0;
    }
    if (!center)
        return 1;
    std::string line;
    int observerTag = 0;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, name, object;
        words >> command >> name >> object;
        CFRef<CFStringRef> nameString;
        if (name != "*")
            nameString.reset(CFStringCreateWithStdString(unhex(name)));
        CFRef<CFStringRef> objectString = ObjectString(object);
        if (command == "observe") {
            CFNotificationCenterAddObserver(center, &observerTag, record, nameString.get(),
                                            objectString.get(),
                                            CFNotificationSuspensionBehaviorDeliverImmediately);
        } else if (command == "unobserve") {
            CFNotificationCenterRemoveObserver(center, &observerTag, nameString.get(), nullptr);
        } else if (command == "post") {
            CFNotificationCenterPostNotification(center, nameString.get(), objectString.get(),
                                                 nullptr, false);
        } else if (command == "wait") {
            g_awaited = unhex(name);
            g_arrived = false;
            for (int round = 0; round < 200 && !g_arrived; ++round)
                _CFNotificationCenterWaitAndDispatch(center, 0.1);
            if (!g_arrived)
                return 2;
        }
        _CFNotificationCenterDispatchPending(center);
        std::cout << "ok" << std::endl;
    }
    return 0;
}
