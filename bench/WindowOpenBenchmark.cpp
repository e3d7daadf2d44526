// A Finder window opened on a folder of n empty files (n = 2,000 and 20,000) until its list is
// laid out and drawn, then closed; and the refresh of such a window asked for once per item, as
// a paste of n items asks, all in one turn of the event loop. Both should cost the same per item
// at either size. Drawn off screen, without plug-ins.
#include "FinderWindows.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path gScratch;

// A folder of n empty files, made once per size.
std::string FolderOf(long count) {
    static std::map<long, std::string> folders;
    auto [entry, isNew] = folders.try_emplace(count);
    if (!isNew)
        return entry->second;
    fs::path folder = gScratch / ("files-" + std::to_string(count));
    fs::create_directories(folder);
    for (long i = 0; i < count; ++i)
        std::ofstream(folder / ("item " + std::to_string(i)));
    entry->second = folder.string();
    return entry->second;
}

bool ListsEveryItem(const FinderWindows& windows, long count) {
    return windows.windows().size() == 1 &&
           windows.windows().front()->itemList()->model()->rowCount() == count;
}

void OpenWindow(benchmark::State& state) {
    std::string folder = FolderOf(state.range(0));
    PlugInHost host;
    for (auto _ : state) {
        FinderWindows windows(host, folder);
        FolderWindow* window = windows.open(folder);
        QApplication::processEvents();
        window->itemList()->viewport()->grab();
        if (!ListsEveryItem(windows, state.range(0)))
            state.SkipWithError("the window does not list every item");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RefreshOncePerItem(benchmark::State& state) {
    std::string folder = FolderOf(state.range(0));
    PlugInHost host;
    FinderWindows windows(host, folder);
    windows.open(folder);
    QApplication::processEvents();
    for (auto _ : state) {
        for (long i = 0; i < state.range(0); ++i)
            windows.refresh(folder + "/item " + std::to_string(i));
        QApplication::processEvents();
        if (!ListsEveryItem(windows, state.range(0)))
            state.SkipWithError("the window does not list every item");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(OpenWindow)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshOncePerItem)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    char pattern[] = "/tmp/tondra-window-bench.XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    gScratch = pattern;
    benchmark::RunSpecifiedBenchmarks();
    fs::remove_all(gScratch);
    return 0;
}
