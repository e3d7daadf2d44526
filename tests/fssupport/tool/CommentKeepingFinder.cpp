// A Finder for the comment-transfer tests that keeps Finder comments apart from the items, in a
// file of its own, where no file operation can carry them: only asking this Finder for the
// comment before a move, and setting it afterwards, gives the moved item its comment.
//
//   CommentKeepingFinder STORE
//
// STORE holds one "PATH<tab>ANSWER" line per item, the last line for a path counting. A read of
// the item's comment ('core'/'getd' of its 'comt') is answered as ANSWER says:
//   text:COMMENT   the comment, as 'utxt' (text: alone is the empty comment)
//   error:N        the Finder's error number N
//   nothing        a reply without a comment
//   quit:COMMENT   the comment, and the Finder quits once it has answered
// An item that STORE does not name has no comment: the Finder answers errAENoSuchObject. A set
// comment ('core'/'setd') is appended to STORE as "PATH<tab>text:COMMENT". The Finder prints
// "ready" once it answers events, and serves them until it quits or is ended by a signal.
#include "FinderObject.h"
#include "UnicodeTextDesc.h"

#include "AE/AETransport.h"
#include "AE/AppleEvents.h"
#include "CarbonCore/MacErrors.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

std::string gStore;

// The path of the item whose comment the event's direct object names.
std::optional<std::string> commentedItem(const AppleEvent* event) {
    AEDesc direct = {typeNull, nullptr};
    if (AEGetParamDesc(event, keyDirectObject, typeWildCard, &direct) != noErr)
        return std::nullopt;
    FinderObject object;
    OSErr status = resolveFinderObject(direct, FrontWindow{"/"}, &object);
    AEDisposeDesc(&direct);
    if (status != noErr || object.kind != FinderObject::Kind::Comment)
        return std::nullopt;
    return object.path;
}

std::optional<std::string> storedAnswer(const std::string& path) {
    std::ifstream store(gStore);
    std::optional<std::string> answer;
    for (std::string line; std::getline(store, line);) {
        if (line.starts_with(path + "\t"))
            answer = line.substr(path.size() + 1);
    }
    return answer;
}

OSErr answerWithText(const std::string& comment, AppleEvent* reply) {
    AEDesc text = {typeNull, nullptr};
    OSErr status = makeUnicodeTextDesc(comment, &text);
    if (!status)
        status = AEPutParamDesc(reply, keyDirectObject, &text);
    AEDisposeDesc(&text);
    return status;
}

OSErr readComment(const AppleEvent* event, AppleEvent* reply, SRefCon) {
    std::optional<std::string> item = commentedItem(event);
    std::optional<std::string> answer = item ? storedAnswer(*item) : std::nullopt;
    if (!answer)
        return errAENoSuchObject;
    if (answer->starts_with("text:"))
        return answerWithText(answer->substr(5), reply);
    if (answer->starts_with("error:"))
        return static_cast<OSErr>(std::stoi(answer->substr(6)));
    if (answer->starts_with("quit:")) {
        AEStopEventLoop();
        return answerWithText(answer->substr(5), reply);
    }
    return noErr;
}

OSErr setComment(const AppleEvent* event, AppleEvent*, SRefCon) {
    std::optional<std::string> item = commentedItem(event);
    if (!item)
        return errAENoSuchObject;
    AEDesc data = {typeNull, nullptr};
    if (OSErr status = AEGetParamDesc(event, keyAEData, typeWildCard, &data))
        return status;
    std::optional<std::string> comment = utf8OfTextDesc(data);
    AEDisposeDesc(&data);
    if (!comment)
        return errAEWrongDataType;
    std::ofstream(gStore, std::ios::app) << *item << "\ttext:" << *comment << "\n";
    return noErr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: CommentKeepingFinder STORE\n", stderr);
        return 2;
    }
    gStore = argv[1];
    AEInstallEventHandler(kAECoreSuite, kAEGetData, readComment, nullptr, false);
    AEInstallEventHandler(kAECoreSuite, kAESetData, setComment, nullptr, false);
    if (AEGetTransportFileDescriptor() < 0) {
        std::fputs("CommentKeepingFinder: no session bus\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return AERunEventLoop() == noErr ? 0 : 1;
}
