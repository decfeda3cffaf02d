// Unpacking a package into a new temporary folder: names, progress threshold, folder collisions, damage.
#include <atomic>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <zlib.h>

#include "menu/PackageExtractor.h"
#include "menu/StartupNames.h"
#include "package/PackageLocator.h"
#include "support/CompressedPackage.h"
#include "support/PeakMemory.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::menu::PackageExtractor;
using qv::test::Bytes;
using Status = PackageExtractor::Status;

class PackageExtractorTest : public testing::Test {
protected:
    // The default value 0x83D60 names the folder 83D60.QVI.
    Status extract(const Bytes& packageBytes, uint32_t value = 0x83D60) {
        return extractFile(dir.write("pkg.qvz", packageBytes), value);
    }
    // Requires the locator to find a package, then extracts with progress callbacks that log -1 on
    // open, each drawn value, and -2 on close.
    Status extractFile(const fs::path& file, uint32_t value = 0x83D60) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        const auto located = qv::package::locatePackage(f);
        EXPECT_EQ(located.status, qv::package::LocateStatus::Found);
        PackageExtractor::Progress progress{[this] { events.push_back(-1); },
                                            [this](int x) { events.push_back(x); },
                                            [this] { events.push_back(-2); }};
        PackageExtractor extractor(tempPath, value, progress);
        // The probe answers the freeSpace member, nullopt unless a test sets it.
        extractor.setFreeSpaceProbe([this](const std::string&) { return freeSpace; });
        // Once it has said stop it goes on saying so (the pool's workers ask too).
        extractor.setStop(qv::StopToken::when([this] {
            const int limit = stopAfterChecks;
            // With limit 1 the first check compares 0 >= 1 and goes on, the second compares 1 >= 1
            // and stops, as does every later one since checksAsked only grows; a limit of -1 never
            // stops.
            return limit >= 0 && checksAsked++ >= limit;
        }));
        const Status status = extractor.extract(f, located.location);
        std::fclose(f);
        tempFolder = extractor.tempFolder();
        scriptPath = extractor.scriptPath();
        // Destroying folder removes the directory, so reassigning it drops the folder held from an
        // earlier run.
        folder = extractor.takeFolder();  // held, as the menu holds it
        return status;
    }
    // Sorted so comparisons ignore directory order; tempFolder must be set, hence the ASSERTs
    // before some calls.
    std::vector<std::string> folderFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tempFolder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    qv::test::TempDir dir;
    // Built from dir, which is declared above and so constructed first; ends in a slash because
    // the folder name is appended directly.
    std::string tempPath = (dir.path() / "tmp").string() + "/";
    std::string tempFolder, scriptPath;
    std::unique_ptr<qv::TempFolder> folder;
    std::vector<int> events;
    std::optional<uint64_t> freeSpace;
    std::atomic<int> stopAfterChecks{-1};  // -1: never stop; else the checks that answer "go on" first
    std::atomic<int> checksAsked{0};

    // tmp must exist before any extraction.
    void SetUp() override { fs::create_directory(dir.path() / "tmp"); }
};

TEST_F(PackageExtractorTest, WritesEveryEntryAndTakesTheFirstAsScript) {
    const Bytes pkg = qv::test::asCompanion(qv::test::storedBody(
        {{"START.TXT", {'[', 'Q', ']'}}, {"EMPTY", {}}, {"PIC.PNG", {1, 2}}, {"PIC.PNG", {3}}}));
    ASSERT_EQ(extract(pkg), Status::Ok);
    EXPECT_EQ(tempFolder, tempPath + "83D60.QVI/");
    // The first entry is the script whatever its name.
    EXPECT_EQ(scriptPath, tempFolder + "START.TXT");
    // The two PIC.PNG entries give one file holding the later content; EMPTY becomes an empty
    // file.
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"EMPTY", "PIC.PNG", "START.TXT"}));
    EXPECT_EQ(qv::test::readFile(tempFolder + "PIC.PNG"), Bytes{3});
    EXPECT_TRUE(qv::test::readFile(tempFolder + "EMPTY").empty());
    // Only the owner may read, write and search the folder.
    EXPECT_EQ((fs::status(tempFolder).permissions() & fs::perms::all), fs::perms::owner_all);
    // A small package opens no progress window.
    EXPECT_TRUE(events.empty());

    folder.reset();
    EXPECT_FALSE(fs::exists(tempFolder));
}

TEST_F(PackageExtractorTest, EmptyPackageGivesAnEmptyFolderAndNoScript) {
    ASSERT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({}))), Status::Ok);
    EXPECT_TRUE(folderFiles().empty());
    // With no entries the folder still exists but there is no script.
    EXPECT_EQ(scriptPath, "");
}

TEST_F(PackageExtractorTest, ProgressWindowFromOneMebibyteBehindTheSignature) {
    // Behind the signature: count 2 + TOC 4 + name 1 + content + trailer 3.
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({{"A", Bytes(1048565)}}))), Status::Ok);
    EXPECT_TRUE(events.empty());
    // Releasing the first folder frees 83D60.QVI for the next run instead of it moving on to the
    // next value.
    folder.reset();
    // 1048566 + 10 = 1048576 reaches 1 MiB, so the window opens.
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
        // MENU.DEF is valid and first, yet nothing is written, so every name is checked before the
        // first file; 0x1000 names the folder 1000.QVI.
        EXPECT_EQ(extract(pkg, 0x1000), Status::Failed) << bad;
        ASSERT_FALSE(tempFolder.empty());
        // The folder is still made, but left empty.
        EXPECT_TRUE(folderFiles().empty()) << bad;
        folder.reset();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "ESCAPE"));
}

TEST_F(PackageExtractorTest, ShortPackagesAndShortTempPathsFail) {
    Bytes pkg = qv::test::asCompanion(qv::test::storedBody({{"MENU.DEF", Bytes(50, 'x')}}));
    // Removing ten bytes from the body leaves the 50-byte entry short.
    pkg.erase(pkg.begin() + 20, pkg.begin() + 30);
    EXPECT_EQ(extract(pkg), Status::Failed);
    EXPECT_TRUE(folderFiles().empty());

    tempPath = "/t/";
    // "/t/" is refused before any folder is made, so tempFolder stays empty.
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({}))), Status::TempPathTooShort);
    EXPECT_EQ(tempFolder, "");
}

TEST_F(PackageExtractorTest, TakenFolderNamesAreSkipped) {
    fs::create_directory(tempPath + "83D60.QVI");
    fs::create_directory(tempPath + "83D61.QVI");
    ASSERT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({}))), Status::Ok);
    // Taken names are skipped by adding one to the value.
    EXPECT_EQ(tempFolder, tempPath + "83D62.QVI/");

    // With 100 taken names from 0x5000 it fails although 0x5064 is free, so no more than 100 names
    // are tried.
    for (uint32_t v = 0x5000; v < 0x5000 + 100; ++v) fs::create_directory(tempPath + qv::menu::GetSUString(v));
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody({})), 0x5000), Status::Failed);
    EXPECT_EQ(tempFolder, "");
}

struct SpaceCase {
    const char* name;
    std::vector<qv::test::NamedContent> entries;
    uint64_t free;
    Status expected;
};

void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }

class FreeSpaceTest : public PackageExtractorTest, public testing::WithParamInterface<SpaceCase> {};

// Summed entry sizes meet the free space before any file: 600 + 400 = 1000 fits, 1001 does not; a
// name given twice counts once (900, not 1800); with nothing free even one byte fails.
TEST_P(FreeSpaceTest, ContentsMustFitBeforeAFileIsCreated) {
    freeSpace = GetParam().free;
    EXPECT_EQ(extract(qv::test::asCompanion(qv::test::storedBody(GetParam().entries))), GetParam().expected);
    // A folder is made in every row; failures leave it empty.
    ASSERT_FALSE(tempFolder.empty());
    if (GetParam().expected != Status::Ok) {
        EXPECT_TRUE(folderFiles().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FreeSpaceTest,
    testing::Values(SpaceCase{"exactly_fits", {{"A", Bytes(600)}, {"B", Bytes(400)}}, 1000, Status::Ok},
                    SpaceCase{"one_byte_over", {{"A", Bytes(600)}, {"B", Bytes(401)}}, 1000, Status::Failed},
                    SpaceCase{"a_replaced_entry_needs_no_room", {{"A", Bytes(900)}, {"A", Bytes(900)}}, 1000, Status::Ok},
                    SpaceCase{"nothing_free", {{"A", Bytes(1)}}, 0, Status::Failed}),
    [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

// A crafted package: thousands of entries of one name, each promising 4 MiB.
// Only the last of them is written, so this takes no time and little room.
TEST_F(PackageExtractorTest, ManyEntriesOfOneNameWriteOnlyTheLast) {
    // 5000 entries of 4194304 bytes promise about 20 GB against 1 MiB free; this passes only if
    // replaced entries count for neither room nor writing.
    constexpr size_t kCount = 5000, kSize = 4 << 20;
    const Bytes zeros(kSize, 0);
    Bytes stream(compressBound(kSize));
    uLongf streamSize = stream.size();
    ASSERT_EQ(compress(stream.data(), &streamSize, zeros.data(), kSize), Z_OK);
    stream.resize(streamSize);
    const Bytes last{'e', 'n', 'd'};
    Bytes lastStream(64);
    uLongf lastSize = lastStream.size();
    ASSERT_EQ(compress(lastStream.data(), &lastSize, last.data(), last.size()), Z_OK);
    lastStream.resize(lastSize);

    const auto tocEntry = [](Bytes& out, size_t s, size_t c) {
        // Seven bytes per table entry: a 1, then the unpacked size s and the stream size c as
        // three big-endian bytes each, which caps an entry below 16 MiB.
        out.insert(out.end(), {1, uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    };
    // The header ends with the entry count, 5001, as two big-endian bytes.
    Bytes head{'q', 'v', 'Z', 0, 1, uint8_t((kCount + 1) >> 8), uint8_t(kCount + 1)};
    for (size_t i = 0; i < kCount; ++i) tocEntry(head, kSize, stream.size());
    tocEntry(head, last.size(), lastStream.size());
    const fs::path file = dir.path() / "many.qvz";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(head.data(), 1, head.size(), out);
        // Each body is the name 'A' followed by its stream, in table order; the file ends with
        // "qvZ".
        for (size_t i = 0; i < kCount; ++i) {
            std::fputc('A', out);
            std::fwrite(stream.data(), 1, stream.size(), out);
        }
        std::fputc('A', out);
        std::fwrite(lastStream.data(), 1, lastStream.size(), out);
        std::fputs("qvZ", out);
        std::fclose(out);
    }
    freeSpace = 1 << 20;
    ASSERT_EQ(extractFile(file), Status::Ok);
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"A"});
    // Only the last entry's three bytes are on disk.
    EXPECT_EQ(qv::test::readFile(tempFolder + "A"), last);
    EXPECT_EQ(scriptPath, tempFolder + "A");
}

// Asked before each entry: the first is handed over, the stop comes before
// the second, which is never written (the first may be cut short; the
// folder goes with the stop anyway).
TEST_F(PackageExtractorTest, AStopRequestEndsTheExtractionBetweenEntries) {
    // The first check goes on, the second stops.
    stopAfterChecks = 1;
    const Bytes pkg = qv::test::asCompanion(qv::test::storedBody({{"MENU.DEF", {'x'}}, {"B", {'y'}}}));
    EXPECT_EQ(extract(pkg), Status::Stopped);
    const auto files = folderFiles();
    EXPECT_TRUE(files.empty() || files == std::vector<std::string>{"MENU.DEF"});
    EXPECT_GE(checksAsked, 2);  // it went on after the first check
}

// The largest entry a package can hold (16 MiB - 1), compressible and not,
// unpacks with the menu's memory rising by far less than the entry: it
// streams into its file.
TEST_F(PackageExtractorTest, ALargestEntryUnpacksInBoundedMemory) {
    // 0xFFFFFF is 16777215 bytes; the first half is rewritten as a repeating 0 to 250 pattern, the
    // second half stays as noiseBytes gave it.
    Bytes large = qv::test::noiseBytes(0xFFFFFF, 9);
    for (size_t i = 0; i < large.size() / 2; ++i) large[i] = static_cast<uint8_t>(i % 251);
    const fs::path file = dir.write("big.qvz", qv::test::compressedPackage({{"MENU.DEF", {'x'}}, {"BIG.BIN", large}}));
    // Growth is negative when the measured extraction did not return Ok.
    const int64_t growth = qv::test::peakGrowthKiB([&] { return extractFile(file) == Status::Ok; });
    if (growth == qv::test::kNoFigure) GTEST_SKIP() << "no memory figure in a sanitizer build";
    ASSERT_GE(growth, 0) << "the extraction failed";
    // Under 8 MiB of growth for an entry of nearly 16 MiB.
    EXPECT_LT(growth, 8 * 1024);
    ASSERT_EQ(extractFile(file), Status::Ok);
    // Checks the streamed file holds every byte of the entry.
    EXPECT_EQ(qv::test::readFile(tempFolder + "BIG.BIN"), large);
}

}  // namespace
