// Where the menu's script comes from: appended or companion package, plain script, and every start-up failure's box text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "menu/MenuStartup.h"
#include "support/CompressedPackage.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::menu::MenuStartup;
using qv::menu::StartupResult;
using qv::test::Bytes;
using qv::test::NamedContent;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A folder beside the menu program (the program included), pipes where
// files are expected, the temporary path and free space, and what start-up
// must end with: the box's text (empty: ready) and whether it unpacked.
struct StartupCase {
    std::string name;
    // File name of the menu program in the cd folder; for "quvaro" the test adds kProgram under
    // that name, while DEMO.EXE rows supply it among files.
    std::string program;
    std::vector<NamedContent> files;
    // Names made into named pipes with mkfifo in the cd folder.
    std::vector<std::string> pipes;
    std::string temp;  // empty: the test's own temporary folder
    // When set, the free-space probe answers this for every path; when unset the service's own
    // probe stays.
    std::optional<uint64_t> freeSpace;
    std::string box;
    bool packaged = false;
    bool progressWindow = false;  // large enough to show it
};
// ctest's names show the row's name, not its bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

// The no_main_section row shows that a script holding only [Default] fails to load, while this one
// loads.
const Bytes kScript = bytesOf("[Quvaro]\r\nITEM=One|||QUIT|ICON.PNG|\r\n");
const Bytes kProgram = qv::test::noiseBytes(5000, 7);
const Bytes kIcon = qv::test::noiseBytes(300, 3);
// MENU.DEF comes first because the extractor takes the first entry as the script.
const std::vector<NamedContent> kEntries{{"MENU.DEF", kScript}, {"ICON.PNG", kIcon}};

// Appends after the defaults so MENU.DEF stays the first entry.
std::vector<NamedContent> withEntries(std::vector<NamedContent> more) {
    auto all = kEntries;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

std::vector<StartupCase> startupCases() {
    Bytes badOffset = qv::test::compressedPackage(kEntries, kProgram);
    // Flipping the low bit of the last byte makes the appended package read as damaged.
    badOffset.back() ^= 1;
    Bytes shortPackage = qv::test::compressedPackage(kEntries);
    // Cutting ten bytes at offset 30 leaves the package shorter than its table of contents.
    shortPackage.erase(shortPackage.begin() + 30, shortPackage.begin() + 40);
    using qv::test::asCompanion;
    using qv::test::compressedPackage;
    using qv::test::storedBody;
    // Companion names match whatever their case; a companion that is present but broken fails even
    // with a plain script beside it, while a pipe in its place is passed over for the plain
    // script.
    return {
        {"appended", "DEMO.EXE", {{"DEMO.EXE", compressedPackage(kEntries, kProgram)}}, {}, "", {}, "", true},
        {"companion", "quvaro", {{"QUVARO.QVZ", compressedPackage(kEntries)}}, {}, "", {}, "", true},
        {"stored_companion", "quvaro", {{"Quvaro.qvz", asCompanion(storedBody(kEntries))}}, {}, "", {}, "", true},
        {"large_companion_with_progress_window", "quvaro",
         {{"QUVARO.QVZ", compressedPackage(withEntries({{"BIG.BIN", qv::test::noiseBytes(1100000)}}))}}, {}, "", {}, "",
         true, true},
        {"plain_script", "quvaro", {{"QUVARO.DEF", kScript}}, {}, "", {}, "", false},
        {"nothing", "quvaro", {}, {}, "", {}, "No package found", false},
        {"companion_without_trailer", "quvaro", {{"QUVARO.DEF", kScript}, {"quvaro.qvz", bytesOf("qvZ not a package")}},
         {}, "", {}, "Package is damaged", false},
        {"tiny_companion", "quvaro", {{"QUVARO.DEF", kScript}, {"quvaro.qvz", bytesOf("qv")}}, {}, "", {},
         "Package is damaged", false},
        {"appended_offset_wrong", "DEMO.EXE", {{"DEMO.EXE", badOffset}}, {}, "", {}, "Package is damaged", false},
        {"entry_climbs_out", "DEMO.EXE",
         {{"DEMO.EXE", qv::test::asAppended(kProgram, storedBody({{"../OUT.DEF", kScript}}))}}, {}, "", {},
         "Error extracting package", false},
        {"shorter_than_its_TOC", "quvaro", {{"quvaro.qvz", shortPackage}}, {}, "", {}, "Error extracting package", false},
        {"no_entries", "quvaro", {{"quvaro.qvz", asCompanion(storedBody({}))}}, {}, "", {}, "Error loading menu", false},
        {"no_main_section", "quvaro", {{"quvaro.def", bytesOf("[Default]\r\nTITLE=x\r\n")}}, {}, "", {},
         "Error loading menu", false},
        {"temp_path_too_short", "quvaro", {{"quvaro.qvz", compressedPackage(kEntries)}}, {}, "/t/", {},
         "Error detecting temp file path", false},
        {"empty_file_entry", "quvaro", {{"QUVARO.QVZ", compressedPackage(withEntries({{"EMPTY.TXT", {}}}))}}, {}, "",
         {}, "", true},
        {"empty_script_entry", "quvaro", {{"QUVARO.QVZ", compressedPackage({{"MENU.DEF", {}}})}}, {}, "", {},
         "Error loading menu", false},
        {"pipe_as_companion_plain_script_beside", "quvaro", {{"quvaro.def", kScript}}, {"quvaro.qvz"}, "", {}, "",
         false},
        {"pipe_as_plain_script", "quvaro", {}, {"quvaro.qvz", "QUVARO.DEF"}, "", {}, "No package found", false},
        {"contents_larger_than_the_free_space", "quvaro", {{"quvaro.qvz", compressedPackage(kEntries)}}, {}, "", 100,
         "Error extracting package", false},
    };
}

class MenuStartupTest : public testing::TestWithParam<StartupCase> {};

TEST_P(MenuStartupTest, EndsReadyOrWithItsBox) {
    const StartupCase& c = GetParam();
    qv::test::TempDir dir;
    fs::create_directories(dir.path() / "cd");
    fs::create_directories(dir.path() / "tmp");
    std::vector<NamedContent> files = c.files;
    // Rows named "quvaro" need the program file itself; DEMO.EXE rows carry it, package appended,
    // in files.
    if (c.program == "quvaro") files.push_back({"quvaro", kProgram});
    for (const auto& [name, content] : files) dir.write("cd/" + name, content);
    for (const std::string& pipe : c.pipes) ASSERT_EQ(mkfifo((dir.path() / "cd" / pipe).c_str(), 0600), 0);

    MenuStartup::Services services;
    services.programFile = (dir.path() / "cd" / c.program).string();
    services.tempPath = c.temp.empty() ? (dir.path() / "tmp").string() + "/" : c.temp;
    // Fixed clock: 1 March 2024 is day 61 of a leap year, and 61 × 540000 = 0x1F69FE0, the folder
    // name checked below.
    services.clock = [] { return qv::menu::LocalTime{2024, 3, 1, 0}; };
    // c is captured by reference; the parameter row lives for the whole test, past run.
    if (c.freeSpace) services.freeSpace = [&](const std::string&) { return c.freeSpace; };
    int opened = 0, closed = 0;
    services.progress.open = [&] { ++opened; };
    services.progress.draw = [](int) {};
    services.progress.close = [&] { ++closed; };

    StartupResult result = MenuStartup(std::move(services)).run();
    EXPECT_EQ(opened, closed);  // a progress window opened is closed again
    if (c.box.empty()) {
        ASSERT_EQ(result.status, StartupResult::Status::Ready) << result.message;
        // A temporary folder exists exactly when the script came from a package.
        EXPECT_EQ(result.tempFolder.empty(), !c.packaged);
        if (c.packaged) {
            EXPECT_EQ(result.tempFolder, (dir.path() / "tmp").string() + "/1F69FE0.QVI/");
            EXPECT_EQ(result.scriptPath, result.tempFolder + "MENU.DEF");
            EXPECT_EQ(qv::test::readFile(result.tempFolder + "ICON.PNG"), kIcon);
            EXPECT_TRUE(result.folder);
        } else {
            // A plain script is read from beside the program.
            EXPECT_EQ(fs::path(result.scriptPath).parent_path(), dir.path() / "cd");
        }
        EXPECT_EQ(opened, c.progressWindow ? 1 : 0);
    } else {
        EXPECT_EQ(result.status, StartupResult::Status::Failed);
        EXPECT_EQ(result.message, c.box);
    }
    // The "../OUT.DEF" entry must land neither in the test root nor in tmp.
    EXPECT_FALSE(fs::exists(dir.path() / "OUT.DEF"));
    EXPECT_FALSE(fs::exists(dir.path() / "tmp" / "OUT.DEF"));
}

INSTANTIATE_TEST_SUITE_P(Startups, MenuStartupTest, testing::ValuesIn(startupCases()),
                         [](const testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

}  // namespace
