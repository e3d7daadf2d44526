// A clipboard item resolved once when a paste begins: pasting it later finds the same item a
// resolution at that moment would, whatever happened to it in between.
#include "ClipboardItem.h"

#include "fssupport/AliasData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    std::function<void(const fs::path& item)> change;
    // The path expected afterwards, relative to the folder, empty when the item is gone; null
    // where only a resolution's own rules tell.
    const char* expected;
};

void write(const fs::path& path, const char* text) {
    std::ofstream(path) << text;
}

TEST(ClipboardItemTest, TheItemNowIsTheOneAResolutionNowFinds) {
    const Case cases[] = {
        {"unchanged", [](const fs::path&) {}, "item.txt"},
        {"removed", [](const fs::path& item) { fs::remove(item); }, ""},
        {"renamed in its folder",
         [](const fs::path& item) { fs::rename(item, item.parent_path() / "renamed.txt"); },
         "renamed.txt"},
        {"replaced under its name by another file",
         [](const fs::path& item) {
             fs::remove(item);
             write(item, "another");
         },
         nullptr},
        {"replaced under its name by a folder",
         [](const fs::path& item) {
             fs::remove(item);
             fs::create_directory(item);
         },
         nullptr},
        {"moved aside, another file in its place",
         [](const fs::path& item) {
             fs::rename(item, item.parent_path() / "aside.txt");
             write(item, "another");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/clipboard-item-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fs::path folder = fs::canonical(pattern);
        fs::path itemPath = folder / "item.txt";
        write(itemPath, "item");
        std::optional<NSData> record = pathToAliasInData(QString::fromStdString(itemPath));
        ASSERT_TRUE(record);

        ClipboardItem item = ClipboardItem::find(*record);
        ASSERT_TRUE(item.foundSource());
        EXPECT_EQ(item.foundSource()->toStdString(), itemPath.string());
        c.change(itemPath);

        std::optional<NSString> now = item.currentSource();
        EXPECT_EQ(now, aliasInDataToPath(*record));
        if (c.expected) {
            std::optional<std::string> wanted;
            if (*c.expected)
                wanted = (folder / c.expected).string();
            EXPECT_EQ(now ? std::optional(now->toStdString()) : std::nullopt, wanted);
        }
        fs::remove_all(folder);
    }
}

} // namespace
