// The game's own web pages as the build makes them: the same pages in both languages, each in its
// language, and every picture, style sheet and link of a page a file of the built resources, so a
// page opened in the browser shows whole and leads nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tests/assets/AssetTestSupport.h"

namespace gx::test {
namespace {

struct PageFolder {
    const char* folder;
    const char* language;
};
const PageFolder kFolders[] = {{"Published-iOS", "ja"}, {"Published-iOS-eng", "en"}};

std::set<std::string> pagesIn(const std::filesystem::path& folder)
{
    std::set<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".html") {
            pages.insert(entry.path().filename().string());
        }
    }
    return pages;
}

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GamePagesTest, BothLanguagesHoldTheSamePagesEachInItsLanguage)
{
    const std::filesystem::path root(kBuiltAssets);
    const std::set<std::string> japanese = pagesIn(root / kFolders[0].folder);
    EXPECT_EQ(pagesIn(root / kFolders[1].folder), japanese);
    for (const char* page : {"ossm.html", "gacha.html", "book.html", "shop.html", "review.html"}) {
        EXPECT_EQ(japanese.count(page), 1u) << page;
    }
    for (const PageFolder& folder : kFolders) {
        for (const std::string& page : pagesIn(root / folder.folder)) {
            const std::string text = readText(root / folder.folder / page);
            EXPECT_NE(text.find(std::string("<html lang=\"") + folder.language + "\">"), std::string::npos)
                << folder.folder << "/" << page;
            EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << folder.folder << "/" << page;
        }
    }
}

TEST(GamePagesTest, EveryReferenceOfAPageIsAFileOfTheBuiltResources)
{
    const std::filesystem::path root = std::filesystem::canonical(kBuiltAssets);
    const std::regex reference(R"re((src|href)="([^"]*)")re");
    for (const PageFolder& folder : kFolders) {
        for (const std::string& page : pagesIn(root / folder.folder)) {
            const std::string text = readText(root / folder.folder / page);
            int references = 0;
            for (auto match = std::sregex_iterator(text.begin(), text.end(), reference); match != std::sregex_iterator();
                 ++match) {
                const std::string target = (*match)[2];
                const std::string where = std::string(folder.folder) + "/" + page + ": " + target;
                // Relative paths only: a page never reaches out of the game's files.
                ASSERT_FALSE(target.empty()) << where;
                EXPECT_EQ(target.find(':'), std::string::npos) << where;
                EXPECT_NE(target[0], '/') << where;
                const std::filesystem::path file = (root / folder.folder / target).lexically_normal();
                EXPECT_TRUE(std::filesystem::is_regular_file(file)) << where;
                EXPECT_EQ(file.string().compare(0, root.string().size() + 1, root.string() + "/"), 0) << where;
                ++references;
            }
            EXPECT_GE(references, 2) << folder.folder << "/" << page << ": its style sheet and its logo at least";
        }
    }
}

}  // namespace
}  // namespace gx::test
