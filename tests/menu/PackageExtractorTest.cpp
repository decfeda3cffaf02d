// Unpacking a package into a new temporary folder: names, progress threshold, folder collisions, damage.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "menu/PackageExtractor.h"
#include "menu/StartupNames.h"
#include "package/PackageLocator.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::menu::PackageExtractor;
using qv::test::Bytes;
using Status = PackageExtractor::Status;

class PackageExtractorTest : public testing::Test {
protected:
    Status extract(const Bytes& packageBytes, uint32_t value = 0x83D60) {
        const fs::path file = dir.write("pkg.qvz", packageBytes);
        std::FILE* f = std::fopen(file.c_str(), "rb");
        const auto located = qv::package::locatePackage(f);
        EXPECT_EQ(located.status, qv::package::LocateStatus::Found);
        PackageExtractor::Progress progress{[this] { events.push_back(-1); },
                                            [this](int x) { events.push_back(x); },
                                            [this] { events.push_back(-2); }};
        PackageExtractor extractor(tempPath, value, progress);
        const Status status = extractor.extract(f, located.location);
        std::fclose(f);
        tempFolder = extractor.tempFolder();
        scriptPath = extractor.scriptPath();
        return status;
    }
    std::vector<std::string> folderFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tempFolder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    qv::test::TempDir dir;
    std::string tempPath = (dir.path() / "tmp").string() + "/";
    std::string tempFolder, scriptPath;
    std::vector<int> events;

    void SetUp() override { fs::create_directory(dir.path() / "tmp"); }
};

TEST_F(PackageExtractorTest, WritesEveryEntryAndTakesTheFirstAsScript) {
    const Bytes pkg = qv::test::asCompanion(qv::test::storedBody(
        {{"START.TXT", {'[', 'Q', ']'}}, {"EMPTY", {}}, {"PIC.PNG", {1, 2}}, {"PIC.PNG", {3}}}));
    ASSERT_EQ(extract(pkg), Status::Ok);
    EXPECT_EQ(tempFolder, tempPath + "83D60.QVI/");
    EXPECT_EQ(scriptPath, tempFolder + "START.TXT");
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"EMPTY", "PIC.PNG", "START.TXT"}));
    EXPECT_EQ(qv::test::readFile(tempFolder + "PIC.PNG"), Bytes{3});
    EXPECT_TRUE(qv::test::readFile(tempFolder + "EMPTY").empty());
    EXPECT_EQ((fs::status(tempFolder).permissions() & fs::perms::all), fs::perms::owner_all);
    EXPECT_TRUE(events.empty());

    qv::menu::removeTempFolder(tempFolder);
    EXPECT_FALSE(fs::exists(tempFolder));
}

TEST_F(PackageExtractorTest, EmptyPackageGivesAnEmptyFolderAndNoScript) {
    ASSERT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({}))), Status::Ok);
    EXPECT_TRUE(folderFiles().empty());
    EXPECT_EQ(scriptPath, "");
}

TEST_F(PackageExtractorTest, ProgressWindowFromOneMebibyteBehindTheSignature) {
    // Behind the signature: count 2 + TOC 4 + name 1 + content + trailer 3.
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({{"A", Bytes(1048565)}}))), Status::Ok);
    EXPECT_TRUE(events.empty());
    qv::menu::removeTempFolder(tempFolder);
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({{"A", Bytes(1048566)}}))), Status::Ok);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], -1);
    EXPECT_EQ(events[1], 0);    // after count and TOC: 6 x 200 div 1048576
    EXPECT_EQ(events[2], 199);  // the trailer is counted but never read
    EXPECT_EQ(events[3], -2);
}

TEST_F(PackageExtractorTest, UnsafeNamesStopBeforeAnythingIsWritten) {
    for (const std::string bad : {"../ESCAPE", "SUB/FILE", "/ABS", "..", ""}) {
        const Bytes pkg = qv::test::asCompanion(qv::test::storedBody({{"MENU.DEF", {'x'}}, {bad, {'y'}}}));
        EXPECT_EQ(extract(pkg, 0x1000), Status::Failed) << bad;
        ASSERT_FALSE(tempFolder.empty());
        EXPECT_TRUE(folderFiles().empty()) << bad;
        qv::menu::removeTempFolder(tempFolder);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "ESCAPE"));
}

TEST_F(PackageExtractorTest, ShortPackagesAndShortTempPathsFail) {
    Bytes pkg = qv::test::asCompanion(qv::test::storedBody({{"MENU.DEF", Bytes(50, 'x')}}));
    pkg.erase(pkg.begin() + 20, pkg.begin() + 30);
    EXPECT_EQ(extract(pkg), Status::Failed);
    EXPECT_TRUE(folderFiles().empty());

    tempPath = "/t/";
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({}))), Status::TempPathTooShort);
    EXPECT_EQ(tempFolder, "");
}

TEST_F(PackageExtractorTest, TakenFolderNamesAreSkipped) {
    fs::create_directory(tempPath + "83D60.QVI");
    fs::create_directory(tempPath + "83D61.QVI");
    ASSERT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({}))), Status::Ok);
    EXPECT_EQ(tempFolder, tempPath + "83D62.QVI/");

    for (uint32_t v = 0x5000; v < 0x5000 + 100; ++v) fs::create_directory(tempPath + qv::menu::GetSUString(v));
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({})), 0x5000), Status::Failed);
    EXPECT_EQ(tempFolder, "");
}

}  // namespace
