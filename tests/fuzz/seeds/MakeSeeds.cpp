// Writes the fuzzers' seed corpora with the project's own writers, and the inputs of faults the
// fuzzers found, kept so that they stay found:
//
//   fuzz-seeds CORPUS_DIR
//
// Each seed goes to CORPUS_DIR/<fuzzer>/<name>. Alias records name items of a scratch folder and
// pasteboard stores carry random identities, so their bytes differ from run to run; everything
// else is the same each time.
#include "AliasRecordWriter.h"
#include "AppleDouble.h"
#include "IconFamilyBuilder.h"
#include "IconTestSupport.h"
#include "ResourceFork.h"
#include "ScratchFolder.h"
#include "UnsortedFork.h"

#include "AE/AEBuild.h"
#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"
#include "HIServices/Pasteboard.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes seeds below one root folder, in a subfolder named after the fuzzer.
class Corpus {
  public:
    explicit Corpus(std::filesystem::path root) : mRoot(std::move(root)) {}

    void add(const std::string& fuzzer, const std::string& name, const Bytes& bytes) const {
        // An existing folder is no error, so seeds for a fuzzer can be added from several places
        // and in whatever order.
        std::filesystem::create_directories(mRoot / fuzzer);
        WriteBytes((mRoot / fuzzer / name).string(), bytes);
    }
    // Turns text into bytes as it stands, with no terminator added.
    void add(const std::string& fuzzer, const std::string& name, const std::string& text) const {
        add(fuzzer, name, Bytes(text.begin(), text.end()));
    }

  private:
    std::filesystem::path mRoot;
};

Bytes Fork(const std::vector<ResourceFork::Resource>& resources) {
    std::vector<UInt8> fork;
    ResourceFork::Serialize(resources, fork);
    return fork;
}

// Resources chosen for their edges: a name, an empty name and no name at all, which are distinct
// here, along with negative IDs, an attribute bit and a resource without data. The order matters
// to the reversed maps built from it.
const std::vector<ResourceFork::Resource> kResources = {
    {'STR ', 128, std::string("Greeting"), 0x20, {'h', 'e', 'l', 'l', 'o'}},
    {'STR ', -1, std::string(""), 0, {}},
    {'alis', 0, std::nullopt, 0, {0, 0, 0, 0, 0, 150, 0, 2}},
    {'icns', -16455, std::nullopt, 0, {'i', 'c', 'n', 's', 0, 0, 0, 8}},
};

void resourceForks(const Corpus& corpus) {
    // Both fuzzers take a bare fork as input, as the file fuzzer wraps it in a sidecar by itself,
    // so the same seeds serve the two.
    for (const char* fuzzer : {"fuzz-resource-fork", "fuzz-resource-file"}) {
        corpus.add(fuzzer, "empty", Fork({}));
        corpus.add(fuzzer, "four-resources", Fork(kResources));
        // Maps listed out of order, as other programs write them: every resource must still be
        // found, and none added twice.
        corpus.add(fuzzer, "regression-types-unsorted",
                   UnsortedFork(kResources, MapOrder::TypesReversed));
        corpus.add(fuzzer, "regression-ids-unsorted",
                   UnsortedFork(kResources, MapOrder::IDsReversed));
        corpus.add(fuzzer, "regression-map-unsorted",
                   UnsortedFork(kResources, MapOrder::BothReversed));
    }
}

void sidecars(const Corpus& corpus) {
    AppleDouble::Sidecar sidecar;
    corpus.add("fuzz-sidecar", "empty", AppleDouble::Serialize(sidecar));
    const std::string finderInfo = "TEXTttxt\x01\x00";
    std::copy(finderInfo.begin(), finderInfo.end(), sidecar.finderInfo.begin());
    corpus.add("fuzz-sidecar", "finder-info", AppleDouble::Serialize(sidecar));
    // The sidecar is built up from seed to seed, so the last one also carries the Finder
    // information set above. Its two other entries are well within what the writer keeps.
    sidecar.attributes = {{"com.apple.FinderInfo.note", 0, {'n', 'o', 't', 'e'}},
                          {"user.xdg.comment", 1, {'h', 'i'}}};
    sidecar.resourceFork = Fork(kResources);
    sidecar.otherEntries = {{3, {'R', 'e', 'a', 'l', ' ', 'n', 'a', 'm', 'e'}},
                            {8, std::vector<UInt8>(16, 0x42)}};
    corpus.add("fuzz-sidecar", "everything", AppleDouble::Serialize(sidecar));
}

void aliases(const Corpus& corpus) {
    // The items the records name are made first, and the folder lives until the function returns,
    // so they exist while the records are written.
    ScratchFolder scratch;
    scratch.makeFolder("Documents/Old");
    std::string file = scratch.makeFile("Documents/Report.txt", "report");
    std::string aliasFile = scratch.makeFile("Desktop/Report alias");
    std::vector<UInt8> record;
    // A record that can't be written is left out, and the remaining seeds are still made.
    if (WriteAliasRecord(file, std::nullopt, 0, record) == noErr)
        corpus.add("fuzz-alias", "file", record);
    if (WriteAliasRecord(scratch.path("Documents/Old"), std::nullopt, 0, record) == noErr)
        corpus.add("fuzz-alias", "folder", record);
    // Differs from the first record in being made relative to the alias file and in carrying a
    // user type.
    if (WriteAliasRecord(file, aliasFile, 'alis', record) == noErr)
        corpus.add("fuzz-alias", "relative", record);

    // A well-formed path tag, then a malformed one: the read must give nothing of the first.
    std::vector<UInt8> broken(150, 0);
    broken[7] = 2; // version
    // An entry is a two-byte tag, a two-byte length, then the value, padded to an even size.
    // "/tmp/x" gives 00 12 00 06 and six bytes, ten in all. "mnt" gives 00 13 00 03, three bytes
    // and a zero, eight in all. The length counts the value without its padding.
    for (auto [tag, value] : {std::pair<UInt16, std::string>{18, "/tmp/x"}, {19, "mnt"}}) {
        broken.insert(broken.end(), {static_cast<UInt8>(tag >> 8), static_cast<UInt8>(tag), 0,
                                     static_cast<UInt8>(value.size())});
        broken.insert(broken.end(), value.begin(), value.end());
        if (value.size() % 2)
            broken.push_back(0);
    }
    broken.insert(broken.end(), {0xFF, 0xFF, 0, 0});
    // Set last, once the record has its final size: 150 + 10 + 8 + 4 = 172. Just the low byte of
    // the size is filled in, so the record must stay under 256 bytes; longer values would need
    // byte 4 as well.
    broken[5] = static_cast<UInt8>(broken.size());
    corpus.add("fuzz-alias", "regression-path-then-bad-tag", broken);
}

// Formats that begin with a brace or bracket describe a whole descriptor, and the others the
// parameters of an event; appleEvents tells them apart by that first character. Where a literal is
// split after \xAB, the split keeps the hex escape from taking in the digits that follow it.
const char* const kBuildFormats[] = {
    "'----':obj {form:'prop',from:'null'(),want:type('prop'),seld:type('pins')}",
    "'----':obj {form:'prop',want:type('prop'),seld:type('fvtg'),from:obj {form:'indx',"
    "want:type('cwin'),seld:1,from:'null'()}}",
    "rtyp:type(fsrf)",
    "{ a : 1 , b:-40000,c:3000000000, d:\xE2\x80\x9C\xC3\xA9t\xC3\xA9\xE2\x80\x9D, e:\"plain\", "
    "f:sym, g:'long'(7), j:'abcd'(\xC2\xAB"
    "01 ff\xC2\xBB), k:[], l:[1,[2]], m:(), n:'list'[], o:utxt(\"A\"), p:bool(1), q:shor(), "
    "r:{}, s:(sym) }",
    "[a, 'B c', 'abcdef', ab12]",
};

void appleEvents(const Corpus& corpus) {
    int index = 0;
    for (const char* format : kBuildFormats) {
        std::string name = "format-" + std::to_string(++index);
        // The text is stored before it is built, so a format that the builder refuses still
        // becomes a seed for its parser.
        corpus.add("fuzz-ae-build", name, std::string(format));
        AEDesc desc{typeNull, nullptr};
        ProcessSerialNumber finder{0, 4242};
        // The first character picks the call. "[a, 'B c', ...]" is built as a list by itself,
        // while "rtyp:type(fsrf)" becomes a parameter of a get-data event.
        OSStatus status = format[0] == '{' || format[0] == '['
                              ? AEBuildDesc(&desc, nullptr, format)
                              : AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber,
                                                  &finder, sizeof finder, kAutoGenerateReturnID,
                                                  kAnyTransactionID, &desc, nullptr, format);
        if (status != noErr)
            continue;
        // The buffer gets the size the descriptor asks for, so the count of bytes written isn't
        // requested.
        Bytes flat(static_cast<std::size_t>(AESizeOfFlattenedDesc(&desc)));
        AEFlattenDesc(&desc, reinterpret_cast<Ptr>(flat.data()), static_cast<Size>(flat.size()),
                      nullptr);
        corpus.add("fuzz-ae-flat", name, flat);
        AEDisposeDesc(&desc);
    }

    // Contents that contradict their type, which no receiver unflattens, nesting one level
    // deeper than a receiver follows, and nesting deeper than the stack.
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    // These are stored as text and not built here. The lists nest 65 deep, and 64 records around
    // an empty one make 65 as well. If the depth a receiver follows changes, these counts have to
    // change with it.
    const std::pair<const char*, std::string> regressions[] = {
        {"record-typed-list", "'list'{a: 1}"},
        {"record-typed-event", "'aevt'{a: 1}"},
        {"list-of-code", "'list'(abcd)"},
        {"empty-list-data", "'list'()"},
        {"record-of-hex", "'reco'(\xC2\xAB"
                          "0102\xC2\xBB)"},
        {"deep-lists", repeat("[", 65) + repeat("]", 65)},
        {"deep-records", repeat("{a:", 64) + "{}" + repeat("}", 64)},
        {"unclosed-brackets", repeat("[", 10000)},
    };
    for (const auto& [name, format] : regressions)
        corpus.add("fuzz-ae-build", std::string("regression-") + name, format);
}

void Pasteboards(const Corpus& corpus) {
    ScratchFolder runtime;
    // Set before the pasteboard is created, so that its store lands in the scratch folder and the
    // user's own pasteboards are left alone. The setting stays in force for the rest of the
    // process.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    PasteboardRef pasteboard = nullptr;
    if (PasteboardCreate(CFSTR("seed"), &pasteboard) != noErr)
        return;
    std::string store = runtime.path("tondra-pasteboards/pb-seed");
    // A writer's changes reach the store file when it is synchronized.
    PasteboardClear(pasteboard);
    PasteboardSynchronize(pasteboard);
    corpus.add("fuzz-pasteboard", "cleared", ReadBytes(store));

    // Adds one flavor to the item with the given number, which is cast to the identifier that the
    // Pasteboard Manager expects. The length is passed along, so an empty string gives data of
    // zero length.
    auto put = [&](std::uintptr_t item, CFStringRef type, const std::string& data,
                   PasteboardFlavorFlags flags) {
        CFRef<CFDataRef> bytes(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(data.data()),
                                            static_cast<CFIndex>(data.size())));
        PasteboardPutItemFlavor(pasteboard, reinterpret_cast<PasteboardItemID>(item), type,
                                bytes.get(), flags);
    };
    put(1, CFSTR("com.zindor.TondraCM.cut"), std::string(150, 'a'), 0);
    PasteboardSynchronize(pasteboard);
    corpus.add("fuzz-pasteboard", "one-cut-item", ReadBytes(store));
    // Drops the cut item, so the next seed holds just what is put from here on.
    PasteboardClear(pasteboard);
    put(1, CFSTR("com.zindor.TondraCM.copy"), "first", 0);
    put(2, CFSTR("com.zindor.TondraCM.copy"), "second", kPasteboardFlavorSenderOnly);
    // Item 1 comes up again after item 2, which gives it a second flavor and not a new item. The
    // store ends up with three items and four flavors.
    put(1, CFSTR("public.utf8-plain-text"), "caf\xC3\xA9", kPasteboardFlavorNotSaved);
    put(3, CFSTR("public.data"), "", 0);
    PasteboardSynchronize(pasteboard);
    corpus.add("fuzz-pasteboard", "three-items", ReadBytes(store));
    CFRelease(pasteboard);
}

void stringTables(const Corpus& corpus) {
    // Six seeds, from two products in three languages. They are read from the source tree, so they
    // follow the tables as those are edited.
    for (const char* product : {"agent", "plugin"}) {
        for (const char* language : {"English", "French", "German"}) {
            std::filesystem::path table = std::filesystem::path(TONDRA_SOURCE_DIR) / "resources" /
                                          product / (std::string(language) + ".lproj") /
                                          "Localizable.strings";
            corpus.add("fuzz-strings", std::string(product) + "-" + language,
                       ReadBytes(table.string()));
        }
    }
    // The same table in UTF-16, as the platform's tools wrote them.
    std::string text =
        "/* Menu */\n\"Paste\" = \"Coller\";\n\"Move To\\U2026\" = \"D\\u00e9placer\";\n"
        "bare_key;\n\"caf\xC3\xA9\" = \"\xE2\x80\x9Cquoted\xE2\x80\x9D\";\n";
    CFRef<CFStringRef> string(CFStringCreateWithStdString(text));
    Bytes utf16 = {0xFE, 0xFF};
    for (CFIndex i = 0; i < CFStringGetLength(string.get()); ++i) {
        UniChar c = CFStringGetCharacterAtIndex(string.get(), i);
        // High byte first, to agree with the mark FE FF at the start: é, U+00E9, is stored as 00
        // E9.
        utf16.insert(utf16.end(),
                     {static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c)});
    }
    corpus.add("fuzz-strings", "utf16-table", utf16);
}

void iconFamilies(const Corpus& corpus) {
    // Each picture is drawn at the edge it is filed under, so the entry and its PNG agree on the
    // size.
    corpus.add("fuzz-icns", "one-size", BuildIconFamily({{16, PNGOfColour(16, 16, Qt::blue)}}));
    corpus.add("fuzz-icns", "two-sizes",
               BuildIconFamily(
                   {{16, PNGOfColour(16, 16, Qt::red)}, {32, PNGOfColour(32, 32, Qt::green)}}));
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument is taken. Anything else prints the usage and returns 2 before a file is
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds CORPUS_DIR\n");
        return 2;
    }
    Corpus corpus(argv[1]);
    resourceForks(corpus);
    sidecars(corpus);
    aliases(corpus);
    appleEvents(corpus);
    // Changes XDG_RUNTIME_DIR for the process, so a step added after it can't count on the user's
    // value.
    Pasteboards(corpus);
    stringTables(corpus);
    iconFamilies(corpus);
    return 0;
}
