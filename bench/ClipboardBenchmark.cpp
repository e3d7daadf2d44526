// Writing the private clipboard from a Finder selection of n real files, putting n ready alias
// records (the Pasteboard Manager's share of a write), and reading the clipboard back, for
// n = 1,000 and 10,000: the cost per item should not grow with n.
//
// The benchmark works on a pasteboard folder of its own, never on the user's clipboard.
#include "CarbonCore/Aliases.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "HIServices/Pasteboard.h"
#include "TondraClipboard.h"
#include "TondraCommands.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path gScratch;
std::map<long, AEDescList> gSelections;

// A list context of n files of the scratch folder, made once per size.
const AEDescList& Selection(long count) {
    auto [entry, isNew] = gSelections.try_emplace(count);
    if (!isNew)
        return entry->second;
    fs::path folder = gScratch / ("files-" + std::to_string(count));
    fs::create_directories(folder);
    AECreateList(nullptr, 0, false, &entry->second);
    for (long i = 0; i < count; ++i) {
        fs::path file = folder / ("document " + std::to_string(i) + ".txt");
        std::ofstream(file) << i;
        FSRef ref;
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr) != noErr)
            std::abort();
        AEPutPtr(&entry->second, 0, typeFSRef, &ref, sizeof ref);
    }
    return entry->second;
}

void StoreSelection(benchmark::State& state) {
    const AEDescList& selection = Selection(state.range(0));
    for (auto _ : state)
        Context_StoreInPasteboard(&selection, kTondraCmdCut);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The alias records of the selection's files, made once per size.
const std::vector<CFDataRef>& AliasRecords(long count) {
    static std::map<long, std::vector<CFDataRef>> records;
    auto [entry, isNew] = records.try_emplace(count);
    if (!isNew)
        return entry->second;
    const AEDescList& selection = Selection(count);
    for (long index = 1; index <= count; ++index) {
        FSRef ref;
        AliasHandle alias = nullptr;
        if (AEGetNthPtr(&selection, index, typeFSRef, nullptr, nullptr, &ref, sizeof ref,
                        nullptr) != noErr ||
            FSNewAlias(nullptr, &ref, &alias) != noErr)
            std::abort();
        auto handle = reinterpret_cast<Handle>(alias);
        entry->second.push_back(
            CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(*handle), GetHandleSize(handle)));
        DisposeHandle(handle);
    }
    return entry->second;
}

// The Pasteboard Manager's share of a write: clearing and putting n alias records.
void PutAliasRecords(benchmark::State& state) {
    const std::vector<CFDataRef>& records = AliasRecords(state.range(0));
    for (auto _ : state) {
        PasteboardRef pasteboard = nullptr;
        if (PasteboardCreate(kTondraPasteboardName, &pasteboard) != noErr ||
            PasteboardClear(pasteboard) != noErr)
            state.SkipWithError("the clipboard cannot be cleared");
        for (std::size_t i = 0; i < records.size(); ++i) {
            auto item = reinterpret_cast<PasteboardItemID>(i + 1);
            if (PasteboardPutItemFlavor(pasteboard, item, kTondraCutFlavor, records[i], 0) != noErr)
                state.SkipWithError("a put failed");
        }
        CFRelease(pasteboard);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadFiles(benchmark::State& state) {
    Context_StoreInPasteboard(&Selection(state.range(0)), kTondraCmdCopy);
    for (auto _ : state) {
        std::vector<std::vector<UInt8>> files = Pasteboard_GetFiles(true);
        if (files.size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the clipboard lost items");
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(StoreSelection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PutAliasRecords)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "tondra-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    gScratch = pattern;
    setenv("XDG_RUNTIME_DIR", gScratch.c_str(), 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (auto& [count, selection] : gSelections)
        AEDisposeDesc(&selection);
    std::error_code ignored;
    fs::remove_all(gScratch, ignored);
    return 0;
}
