// Reading the two stores that every right-click reads, at small and large sizes: the cost per
// element should not grow with the size.
//
// - The pasteboard store, when its one item carries n flavors (n = 1,000 and 40,000, about 25
//   bytes a flavor; any process of the user can write such a store): a fresh reference parses
//   the whole store on its first call.
// - A preferences domain whose file holds an array of n numbers (n = 10,000 and 100,000), read
//   as the plug-in reads it: synchronized from its file, then a value copied.
// - The property list of such a file, read from its bytes (n = 100,000 and 1,000,000; a file of
//   a million numbers is past the size the preferences read, so only its parse is timed).
//
// The benchmark works in a pasteboard folder and a home folder of its own, never on the user's.
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFPreferences.h"
#include "CoreFoundation/CFPropertyList.h"
#include "HIServices/Pasteboard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path gScratch;

// The pasteboard of n flavors on one item, written once per size.
CFStringRef PasteboardOfFlavors(long count) {
    CFStringRef name = CFStringCreateWithStdString("flavors-" + std::to_string(count));
    PasteboardRef pasteboard = nullptr;
    if (PasteboardCreate(name, &pasteboard) != noErr || PasteboardClear(pasteboard) != noErr)
        std::abort();
    CFRef<CFDataRef> empty(CFDataCreate(nullptr, nullptr, 0));
    for (long i = 0; i < count; ++i) {
        CFRef<CFStringRef> type(CFStringCreateWithStdString(std::to_string(i)));
        if (PasteboardPutItemFlavor(pasteboard, reinterpret_cast<PasteboardItemID>(1), type.get(),
                                    empty.get(), 0) != noErr)
            std::abort();
    }
    CFRelease(pasteboard);
    return name;
}

void ParsePasteboardStore(benchmark::State& state) {
    CFRef<CFStringRef> name(PasteboardOfFlavors(state.range(0)));
    for (auto _ : state) {
        PasteboardRef pasteboard = nullptr;
        ItemCount count = 0;
        if (PasteboardCreate(name.get(), &pasteboard) != noErr ||
            PasteboardGetItemCount(pasteboard, &count) != noErr || count != 1)
            state.SkipWithError("the pasteboard cannot be read");
        CFRelease(pasteboard);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A preferences file whose Numbers hold an array of n numbers, as the platform writes it.
std::string PreferencesOfNumbers(long count) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                       "<dict>\n\t<key>Numbers</key>\n\t<array>\n";
    for (long i = 0; i < count; ++i)
        text += "\t\t<integer>" + std::to_string(i) + "</integer>\n";
    return text + "\t</array>\n</dict>\n</plist>\n";
}

// The domain whose file holds an array of n numbers, written once per size.
CFStringRef DomainOfNumbers(long count) {
    std::string domain = "org.example.numbers-" + std::to_string(count);
    std::ofstream(gScratch / "Library/Preferences" / (domain + ".plist"))
        << PreferencesOfNumbers(count);
    return CFStringCreateWithStdString(domain);
}

void ReadPreferences(benchmark::State& state) {
    CFRef<CFStringRef> domain(DomainOfNumbers(state.range(0)));
    for (auto _ : state) {
        CFPreferencesAppSynchronize(domain.get());
        CFRef<CFPropertyListRef> numbers(CFPreferencesCopyAppValue(CFSTR("Numbers"), domain.get()));
        if (!numbers || CFArrayGetCount(static_cast<CFArrayRef>(numbers.get())) != state.range(0))
            state.SkipWithError("the preferences cannot be read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadPropertyList(benchmark::State& state) {
    std::string text = PreferencesOfNumbers(state.range(0));
    CFRef<CFDataRef> bytes(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                        static_cast<CFIndex>(text.size())));
    for (auto _ : state) {
        CFRef<CFPropertyListRef> values(CFPropertyListCreateWithData(
            nullptr, bytes.get(), kCFPropertyListMutableContainers, nullptr, nullptr));
        if (!values)
            state.SkipWithError("the property list cannot be read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ParsePasteboardStore)
    ->Arg(1000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ReadPreferences)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadPropertyList)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "tondra-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    gScratch = pattern;
    fs::create_directories(gScratch / "Library/Preferences");
    setenv("XDG_RUNTIME_DIR", gScratch.c_str(), 1);
    setenv("HOME", gScratch.c_str(), 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    fs::remove_all(gScratch, ignored);
    return 0;
}
