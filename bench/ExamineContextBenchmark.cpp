// The plug-in's examination of a contextual click, as the Finder calls it, on selections of n
// real files and of n real folders (n = 1 to 10,000): the cost per item should stay a few
// file-system calls and not grow with n.
//
// The built plug-in bundle is loaded as the Finder loads it. The benchmark's process is not the
// Finder, so a one-item selection also pays for looking for a Finder among the processes.
#include "ContextualMenuEntries.h"
#include "ContextualMenuPlugIn.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path gScratch;
std::unique_ptr<ContextualMenuPlugIn> gPlugIn;

enum Kind { kFiles, kFolders };

// A list context of n files or folders of the scratch folder, made once per kind and size.
const AEDescList& Selection(Kind kind, long count) {
    static std::map<std::pair<Kind, long>, AEDescList> selections;
    auto [entry, isNew] = selections.try_emplace({kind, count});
    if (!isNew)
        return entry->second;
    fs::path folder = gScratch / ((kind == kFiles ? "files-" : "folders-") + std::to_string(count));
    fs::create_directories(folder);
    AECreateList(nullptr, 0, false, &entry->second);
    for (long i = 0; i < count; ++i) {
        fs::path item = folder / ("item " + std::to_string(i));
        if (kind == kFiles)
            std::ofstream(item) << i;
        else
            fs::create_directory(item);
        FSRef ref;
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(item.c_str()), &ref, nullptr) != noErr)
            std::abort();
        AEPutPtr(&entry->second, 0, typeFSRef, &ref, sizeof ref);
    }
    return entry->second;
}

void Examine(benchmark::State& state, Kind kind) {
    const AEDescList& selection = Selection(kind, state.range(0));
    for (auto _ : state) {
        AEDescList commands = {typeNull, nullptr};
        AECreateList(nullptr, 0, false, &commands);
        gPlugIn->examineContext(&selection, &commands);
        std::vector<ContextualMenuEntry> entries = takeContextualMenuEntries(&commands);
        AEDisposeDesc(&commands);
        if (entries.empty())
            state.SkipWithError("nothing offered");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ExamineFiles(benchmark::State& state) {
    Examine(state, kFiles);
}

void ExamineFolders(benchmark::State& state) {
    Examine(state, kFolders);
}

BENCHMARK(ExamineFiles)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExamineFolders)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char pattern[] = "/tmp/tondra-examine-bench.XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    gScratch = pattern;
    // The plug-in's diagnostics (a line per one-item click) go nowhere; the report goes to
    // standard error (and to --benchmark_out).
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    gPlugIn = ContextualMenuPlugIn::load(TONDRA_PLUGIN_BUNDLE);
    if (!gPlugIn)
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gPlugIn.reset();
    fs::remove_all(gScratch);
    return 0;
}
