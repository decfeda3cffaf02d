// qvzinfo: listing and testing packages of every kind, damaged packages by fault, and extractions that must be refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "creator/CreatorRun.h"
#include "info/PackageInfo.h"
#include "platform/ProductVersion.h"
#include "support/CompressedPackage.h"
#include "support/RecordingSink.h"
#include "support/StoredPackage.h"
#include "support/QvzinfoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::Bytes;

using Ran = qv::test::QvzinfoRan;
using qv::test::qvzinfo;

// A script, 3000 bytes of noise and an empty file, which gives the listing a zero-size row.
const std::vector<qv::test::NamedContent> kEntries{
    {"MENU.DEF", Bytes{'[', 'Q', 'u', 'v', 'a', 'r', 'o', ']'}},
    {"ICON.PNG", qv::test::noiseBytes(3000)},
    {"EMPTY.TXT", Bytes{}},
};

class PackageInfoTest : public testing::Test {
protected:
    std::string package(const std::string& name, const Bytes& bytes) { return dir.write(name, bytes).string(); }
    qv::test::TempDir dir;
};

TEST_F(PackageInfoTest, PackagesMadeByTheCreatorAreListedAndSound) {
    qv::test::ScopedCurrentDir cd(dir.path());
    dir.write("menu.def", "[Quvaro]\nITEM=A|||QUIT|icon.png|\n");
    dir.write("icon.png", qv::test::noiseBytes(2000));
    // 4096 bytes of program, matching the "appended at offset 4096" that MENU.EXE is expected to
    // show.
    dir.write("bin/quvaro", qv::test::noiseBytes(4096, 5));
    qv::test::RecordingSink sink;
    // The two runs, without and with /S, make MENU.QVZ and MENU.EXE, the two creator-made cases
    // listed below.
    ASSERT_EQ(qv::creator::CreatorRun(sink, dir.path() / "bin").run("menu.def").outcome,
              qv::creator::RunResult::Outcome::Created);
    ASSERT_EQ(qv::creator::CreatorRun(sink, dir.path() / "bin").run("menu.def /S").outcome,
              qv::creator::RunResult::Outcome::Created);
    const std::string stored = package("STORED.QVZ", qv::test::asCompanion(qv::test::storedBody(kEntries)));

    const struct {
        std::string file, placement, layout;
    } cases[] = {{"MENU.QVZ", "companion package", "compressed layout, 2 entries"},
                 {"MENU.EXE", "appended at offset 4096", "compressed layout, 2 entries"},
                 {stored, "companion package", "stored layout, 3 entries"}};
    for (const auto& c : cases) {
        const Ran listed = qvzinfo({"list", c.file});
        EXPECT_EQ(listed.status, 0) << c.file;
        std::istringstream lines(listed.out);
        std::string placement, layout, first;
        // The first three lines are the placement, the layout and the first entry's row, which
        // must be the script.
        std::getline(lines, placement), std::getline(lines, layout), std::getline(lines, first);
        EXPECT_EQ(placement, c.placement);
        EXPECT_EQ(layout, c.layout);
        EXPECT_NE(first.find("MENU.DEF"), std::string::npos) << first;
        EXPECT_NE(listed.out.find("total"), std::string::npos);
        const Ran tested = qvzinfo({"test", c.file});
        EXPECT_EQ(tested.status, 0) << c.file << tested.out << tested.err;
        EXPECT_EQ(tested.out, "OK\n");
    }
    const std::string listing = qvzinfo({"list", stored}).out;
    // The stored layout keeps bytes as they are, so stored equals size: 8 + 3000 + 0 = 3008 at
    // 100%, and the empty entry shows 0%.
    EXPECT_EQ(listing.substr(listing.find("ICON")), "ICON.PNG\n"
                                                    "         0         0    0%  EMPTY.TXT\n"
                                                    "      3008      3008  100%  total\n");
}

struct Fault {
    const char* name;
    std::function<Bytes()> make;
    int status;
    const char* says;  // in standard output or error
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class DamagedPackageTest : public PackageInfoTest, public testing::WithParamInterface<Fault> {};

TEST_P(DamagedPackageTest, EachFaultIsNamed) {
    const std::string file = package("P.QVZ", GetParam().make());
    const Ran ran = qvzinfo({"test", file});
    EXPECT_EQ(ran.status, GetParam().status);
    // Both streams are searched, since where a fault is reported differs from case to case.
    EXPECT_NE((ran.out + ran.err).find(GetParam().says), std::string::npos) << ran.out << ran.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedPackageTest,
    testing::Values(
        Fault{"checksum_of_an_entry",
              [] {
                  Bytes p = qv::test::compressedPackage(kEntries);
                  p[p.size() - 3 - 11 - 9] ^= 0x01;  // inside ICON.PNG's stream (EMPTY.TXT's is 9 bytes + name)
                  return p;
              },
              1, "entry 1 (ICON.PNG)"},
        Fault{"unsafe_name", [] { return qv::test::asCompanion(qv::test::storedBody({{"MENU.DEF", {'x'}}, {"../X", {'y'}}})); },
              1, "entry 1 (../X): not a plain file name"},
        Fault{"sizes_do_not_add_up",
              [] {
                  Bytes p = qv::test::compressedPackage(kEntries);
                  // Removing one byte near the end makes the recorded sizes disagree with the
                  // data.
                  p.erase(p.end() - 10);
                  return p;
              },
              1, "sizes do not add up"},
        Fault{"no_entries", [] { return qv::test::asCompanion(qv::test::storedBody({})); }, 1, "no menu script"},
        Fault{"not_a_package", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, 1, "not a package"}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// Usage problems exit with 2: a missing file, a folder, no arguments, a command without a package,
// an unknown command or an unknown option; --help exits with 0.
TEST_F(PackageInfoTest, UnreadablePackagesAndUsage) {
    EXPECT_EQ(qvzinfo({"test", (dir.path() / "missing.qvz").string()}).status, 2);
    EXPECT_EQ(qvzinfo({"test", dir.path().string()}).status, 2);  // a folder
    EXPECT_EQ(qvzinfo({}).status, 2);
    EXPECT_EQ(qvzinfo({"list"}).status, 2);
    EXPECT_EQ(qvzinfo({"frobnicate", "x"}).status, 2);
    EXPECT_EQ(qvzinfo({"--bogus", "list", "x"}).status, 2);
    EXPECT_EQ(qvzinfo({"--help"}).status, 0);
    EXPECT_EQ(qvzinfo({"--version"}).out, std::string("qvzinfo ") + qv::kVersionString + "\n");
}

TEST_F(PackageInfoTest, ExtractionStaysInsideItsFolderAndRefusesWhatItMust) {
    const std::string file = package("P.QVZ", qv::test::compressedPackage(kEntries));
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    // Named entries, matched without regard to case.
    Ran ran = qvzinfo({"extract", file, out.string(), "icon.png"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(qv::test::readFile(out / "ICON.PNG"), kEntries[1].second);
    EXPECT_FALSE(fs::exists(out / "MENU.DEF"));
    // An existing file is kept unless --force.
    ran = qvzinfo({"extract", file, out.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("exists"), std::string::npos);
    dir.write("out/ICON.PNG", "mine");
    // After ICON.PNG is replaced by "mine", --force restores the entry's bytes and also writes the
    // other entries.
    EXPECT_EQ(qvzinfo({"extract", "--force", file, out.string()}).status, 0);
    EXPECT_EQ(qv::test::readFile(out / "ICON.PNG"), kEntries[1].second);
    EXPECT_TRUE(fs::exists(out / "EMPTY.TXT"));
    // Never through a link, even with --force.
    fs::remove(out / "MENU.DEF");
    dir.write("elsewhere.txt", "untouched");
    fs::create_symlink(dir.path() / "elsewhere.txt", out / "MENU.DEF");
    ran = qvzinfo({"extract", "--force", file, out.string(), "MENU.DEF"});
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("symbolic link"), std::string::npos);
    EXPECT_EQ(qv::test::readFile(dir.path() / "elsewhere.txt"), (Bytes{'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd'}));
    // Unsafe names: nothing at all is written.
    const std::string unsafe =
        package("U.QVZ", qv::test::asCompanion(qv::test::storedBody({{"A.DEF", {'x'}}, {"../ESCAPE", {'y'}}})));
    fs::create_directory(dir.path() / "clean");
    // The unsafe name is a data fault (1), and the safe A.DEF, listed first, is not written
    // either.
    EXPECT_EQ(qvzinfo({"extract", unsafe, (dir.path() / "clean").string()}).status, 1);
    EXPECT_TRUE(fs::is_empty(dir.path() / "clean"));
    EXPECT_FALSE(fs::exists(dir.path() / "ESCAPE"));
    // A name the package does not hold.
    EXPECT_EQ(qvzinfo({"extract", file, out.string(), "NOPE.TXT"}).status, 2);
}

}  // namespace
