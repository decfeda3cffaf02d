// qvzinfo extract: checked before written, all or nothing, never through links, pipes or hard links, never over its own package; escaped names; fault messages that say what and where; ratios rounded as the creator rounds them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "info/PackageInfo.h"
#include "package/FolderWriter.h"
#include "platform/RoundHalfEven.h"
#include "support/CompressedPackage.h"
#include "support/StoredPackage.h"
#include "support/QvzinfoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::Bytes;
using qv::test::readFile;

using Ran = qv::test::QvzinfoRan;
using qv::test::qvzinfo;

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A.TXT appears twice, so the tests can show that the later entry, "last a", is what lands on
// disk.
const std::vector<qv::test::NamedContent> kEntries{
    {"MENU.DEF", bytes("[Quvaro]")}, {"A.TXT", bytes("first a")}, {"B.TXT", bytes("bee")}, {"A.TXT", bytes("last a")}};

// What a folder holds, name by name with contents.
std::map<std::string, Bytes> contents(const fs::path& folder) {
    // Entries that are not regular files get a one-byte '?' placeholder instead of being read, so
    // a pipe is never opened for reading, which would block.
    std::map<std::string, Bytes> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found[entry.path().filename().string()] = entry.is_regular_file() ? readFile(entry.path()) : Bytes{'?'};
    return found;
}

class ExtractTest : public testing::Test {
protected:
    // The members are already initialised when this body runs; out and package are built from
    // dir.path().
    ExtractTest() {
        fs::create_directory(out);
        dir.write("P.QVZ", qv::test::compressedPackage(kEntries));
    }
    // dir must stay declared before out and package, whose initialisers use it; members initialise
    // in declaration order.
    qv::test::TempDir dir;
    fs::path out = dir.path() / "out";
    std::string package = (dir.path() / "P.QVZ").string();
};

TEST_F(ExtractTest, TheLastOfSeveralEntriesOfOneNameIsTakenAsTheMenuTakesIt) {
    const Ran ran = qvzinfo({"extract", package, out.string()});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(readFile(out / "A.TXT"), bytes("last a"));
    // The output names A.TXT once, at the place of its last entry, after B.TXT.
    EXPECT_EQ(ran.out, "MENU.DEF\nB.TXT\nA.TXT\n");
    EXPECT_EQ(qvzinfo({"test", package}).out, "OK\n");
}

// Refusals: each leaves the folder exactly as it was.
struct Refusal {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& out)> prepare;
    bool force;
    const char* says;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ExtractRefusalTest : public ExtractTest, public testing::WithParamInterface<Refusal> {};

TEST_P(ExtractRefusalTest, NothingIsWritten) {
    GetParam().prepare(dir.path(), out);
    // The snapshot is taken after prepare, so any file qvzinfo writes, changes or removes makes
    // the comparison fail.
    const auto before = contents(out);
    const Ran ran = qvzinfo(GetParam().force ? std::vector<std::string>{"extract", "--force", package, out.string()}
                                             : std::vector<std::string>{"extract", package, out.string()});
    // Refusals exit with 2, while a fault in the package's data exits with 1, as the damaged-entry
    // test expects.
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find(GetParam().says), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("nothing extracted"), std::string::npos) << ran.err;
    EXPECT_EQ(contents(out), before);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ExtractRefusalTest,
    testing::Values(
        Refusal{"existing_files_all_reported",
                [](const fs::path&, const fs::path& out) {
                    // Without --force both existing files are conflicts; this case checks that
                    // B.TXT is reported too, not only the first one met.
                    std::ofstream(out / "A.TXT") << "mine";
                    std::ofstream(out / "B.TXT") << "mine too";
                },
                false, "B.TXT: exists (--force replaces it)"},
        Refusal{"a_pipe_never_blocks",
                [](const fs::path&, const fs::path& out) { mkfifo((out / "B.TXT").c_str(), 0600); }, true,
                "B.TXT: is a symbolic link, a folder or a special file: it is never replaced"},
        Refusal{"a_link_is_not_advised_to_force",
                [](const fs::path& dir, const fs::path& out) {
                    // The link points outside the folder; without --force the message still calls
                    // it never replaced rather than suggesting --force.
                    std::ofstream(dir / "elsewhere") << "untouched";
                    fs::create_symlink(dir / "elsewhere", out / "MENU.DEF");
                },
                false, "MENU.DEF: is a symbolic link, a folder or a special file: it is never replaced"},
        Refusal{"a_folder_under_an_entry_name", [](const fs::path&, const fs::path& out) { fs::create_directory(out / "A.TXT"); },
                true, "A.TXT: is a symbolic link"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A single run names every conflict, so the user does not have to fix them one run at a time.
TEST_F(ExtractTest, AllConflictsAreNamedAtOnce) {
    dir.write("out/A.TXT", "mine");
    dir.write("out/B.TXT", "mine too");
    const Ran ran = qvzinfo({"extract", package, out.string()});
    EXPECT_NE(ran.err.find("A.TXT: exists"), std::string::npos);
    EXPECT_NE(ran.err.find("B.TXT: exists"), std::string::npos);
}

// The hard link shares outside.txt's data; a new A.TXT is made in its place, so outside.txt keeps
// "outside" while A.TXT reads "last a".
TEST_F(ExtractTest, ForceMakesNewFilesAndLeavesHardLinksElsewhereAlone) {
    dir.write("outside.txt", "outside");
    fs::create_hard_link(dir.path() / "outside.txt", out / "A.TXT");
    EXPECT_EQ(qvzinfo({"extract", "--force", package, out.string()}).status, 0);
    EXPECT_EQ(readFile(out / "A.TXT"), bytes("last a"));
    EXPECT_EQ(readFile(dir.path() / "outside.txt"), bytes("outside"));
}

// The package holds an entry named like itself and is extracted into its own folder; even --force
// refuses, and MENU.DEF, which comes first, is not written either.
TEST_F(ExtractTest, ThePackageItselfIsNeverReplaced) {
    dir.write("SELF.QVZ", qv::test::compressedPackage({{"MENU.DEF", bytes("[Quvaro]")}, {"SELF.QVZ", bytes("x")}}));
    const Bytes before = readFile(dir.path() / "SELF.QVZ");
    const Ran ran = qvzinfo({"extract", "--force", (dir.path() / "SELF.QVZ").string(), dir.path().string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("is the package being extracted"), std::string::npos) << ran.err;
    EXPECT_EQ(readFile(dir.path() / "SELF.QVZ"), before);
    EXPECT_FALSE(fs::exists(dir.path() / "MENU.DEF"));
}

TEST_F(ExtractTest, ADamagedEntryLeavesNoEarlierFileAndNoPartOfItself) {
    Bytes damaged = qv::test::compressedPackage({{"MENU.DEF", bytes("[Quvaro]")}, {"BIG.BIN", Bytes(5000, 7)},
                                                 {"Z.TXT", bytes("zz")}});
    damaged[damaged.size() - 3 - 5 - 10 - 5] ^= 0x40;  // inside BIG.BIN's stream
    dir.write("D.QVZ", damaged);
    const Ran ran = qvzinfo({"extract", (dir.path() / "D.QVZ").string(), out.string()});
    // Status 1, a data fault, unlike the refusals' 2; MENU.DEF, entry 0, precedes the damage yet
    // out stays empty.
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("entry 1 (BIG.BIN)"), std::string::npos) << ran.err;
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(ExtractTest, AFullDiskSaysSoAndLeavesNothing) {
    dir.write("L.QVZ", qv::test::compressedPackage({{"MENU.DEF", bytes("[Quvaro]")}, {"BIG.BIN", Bytes(100000, 1)}}));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The size limit is set in a forked child so that it never restricts the test process itself.
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        // 50000 bytes is below BIG.BIN's 100000, so writing it fails with EFBIG, reported as "File
        // too large".
        const rlimit limit{50000, 50000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Expectations in the child would not reach the parent, so the child sends its error text
        // through the pipe and exits with qvzinfo's status.
        const Ran ran = qvzinfo({"extract", (dir.path() / "L.QVZ").string(), out.string()});
        (void)!write(pipeFds[1], ran.err.data(), ran.err.size());
        // _exit keeps the child from returning into the test runner, which would go on running
        // tests in the copy and tear down the fixture's folder.
        _exit(ran.status);
    }
    // The parent closes its write end first, so the read returns once the child has written and
    // exited.
    close(pipeFds[1]);
    std::string err(4096, '\0');
    // A single read of up to 4096 bytes; a failed read's -1 is clamped to 0, leaving an empty
    // string.
    err.resize(static_cast<size_t>(std::max<ssize_t>(0, read(pipeFds[0], err.data(), err.size()))));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(err.find("BIG.BIN: cannot be written: File too large; nothing extracted"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(out));
}

// The folder is looked up once: swapped for a link midway, the files still
// go where it was opened.
TEST(FolderWriterTest, AFolderSwappedForALinkKeepsGettingTheFiles) {
    qv::test::TempDir dir;
    fs::create_directory(dir.path() / "out");
    fs::create_directory(dir.path() / "elsewhere");
    qv::package::FolderWriter folder;
    // open takes hold of the folder itself, so the rename and the link made next do not change
    // where writeNew writes.
    ASSERT_TRUE(folder.open(dir.path() / "out"));
    fs::rename(dir.path() / "out", dir.path() / "moved");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "out");
    const Bytes data = bytes("data");
    ASSERT_TRUE(folder.writeNew("F.TXT", data.data(), data.size()));
    EXPECT_TRUE(fs::exists(dir.path() / "moved/F.TXT"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
    // A second write of the same name fails, because writeNew only creates files.
    EXPECT_FALSE(folder.writeNew("F.TXT", data.data(), data.size())) << "never over an existing file";
}

TEST(PackageInfoNamesTest, ControlCharactersAreShownEscaped) {
    qv::test::TempDir dir;
    // The second name holds an escape, a backslash and a tab.
    dir.write("E.QVZ", qv::test::asCompanion(qv::test::storedBody({{"MENU.DEF", bytes("x")}, {"\x1b[2J\\X\t", bytes("y")}})));
    const std::string file = (dir.path() / "E.QVZ").string();
    const Ran listed = qvzinfo({"list", file});
    const Ran tested = qvzinfo({"test", file});
    // Shown escaped: the escape as \033, the backslash doubled and the tab as \t, which in this
    // literal reads "\\033[2J\\\\X\\t".
    EXPECT_NE(listed.out.find("\\033[2J\\\\X\\t"), std::string::npos) << listed.out;
    EXPECT_NE(tested.out.find("entry 1 (\\033[2J\\\\X\\t)"), std::string::npos) << tested.out;
    // No raw escape byte may reach either stream of either command, so a terminal showing the
    // output is not driven by a name.
    for (const std::string& text : {listed.out, listed.err, tested.out, tested.err})
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

// make builds the file's bytes; says is a substring of the error output.
struct LocateFaultCase {
    const char* name;
    std::function<Bytes()> make;
    const char* says;
};
void PrintTo(const LocateFaultCase& c, std::ostream* os) { *os << c.name; }

class FaultMessageTest : public testing::TestWithParam<LocateFaultCase> {};

TEST_P(FaultMessageTest, SaysWhatIsWrongAndWhere) {
    qv::test::TempDir dir;
    dir.write("F.QVZ", GetParam().make());
    const Ran ran = qvzinfo({"test", (dir.path() / "F.QVZ").string()});
    // Each of these faults is in the file's content, so test exits with 1, not the usage status 2.
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find(GetParam().says), std::string::npos) << ran.err;
}

// Put before the package, these 4096 bytes make it an appended package starting at offset 4096.
const Bytes kProgram(4096, 0x90);

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMessageTest,
    testing::Values(
        LocateFaultCase{"cut_short",
                        [] {
                            Bytes p = qv::test::compressedPackage(kEntries);
                            // Dropping the last 20 bytes removes the trailing signature.
                            p.resize(p.size() - 20);
                            return p;
                        },
                        "does not end with the package signature"},
        LocateFaultCase{"too_short", [] { return bytes("qv"); }, "2 bytes, fewer than its signature"},
        LocateFaultCase{"companion_without_start",
                        [] {
                            Bytes p = qv::test::compressedPackage(kEntries);
                            // Changing the first byte removes the leading signature a companion
                            // package must start with.
                            p[0] = 'x';
                            return p;
                        },
                        "does not begin with the package signature"},
        LocateFaultCase{"offset_beyond_the_end",
                        [] {
                            Bytes p = qv::test::compressedPackage(kEntries, kProgram);
                            // A large high byte puts the stored offset past the size of the file.
                            p[p.size() - 3] = 0x7f;  // the trailer's offset, high byte
                            return p;
                        },
                        "beyond the end of the file"},
        LocateFaultCase{"offset_where_no_package_begins",
                        [] {
                            Bytes p = qv::test::compressedPackage(kEntries, kProgram);
                            // Flipping bit 0 of the last byte turns the offset 4096 into 4097, the
                            // offset the expected message names, where no package starts.
                            p[p.size() - 1] ^= 0x01;
                            return p;
                        },
                        "offset 4097, where no package begins"},
        LocateFaultCase{"table_describes_more_than_is_there",
                        [] {
                            Bytes p = qv::test::compressedPackage(kEntries);
                            // Seven bytes before the last three are removed, so the trailing bytes
                            // survive while the table claims more data than remains.
                            p.erase(p.end() - 10, p.end() - 3);
                            return p;
                        },
                        "(cut short)"}),
    [](const testing::TestParamInfo<LocateFaultCase>& info) { return std::string(info.param.name); });

TEST(PackageInfoListTest, RatiosAreRoundedAsTheCreatorRoundsThem) {
    qv::test::TempDir dir;
    dir.write("R.QVZ", qv::test::compressedPackage({{"MENU.DEF", bytes("[Quvaro]")}, {"ZEROS.BIN", Bytes(1000, 0)}}));
    std::istringstream lines(qvzinfo({"list", (dir.path() / "R.QVZ").string()}).out);
    std::string line;
    int rows = 0, differFromCutting = 0;
    while (std::getline(lines, line)) {
        uint64_t size = 0, stored = 0;
        int percent = -1;
        // Only rows parsed as size, stored and percent count; the header is skipped, and size 0 is
        // skipped because it would divide by zero below.
        if (std::sscanf(line.c_str(), "%lu %lu %d%%", &size, &stored, &percent) != 3 || size == 0) continue;
        ++rows;
        EXPECT_EQ(percent, qv::roundHalfEven(static_cast<double>(stored) * 100.0 / static_cast<double>(size))) << line;
        // The integer division truncates, e.g. 127 * 100 / 1000 gives 12.
        differFromCutting += percent != static_cast<int>(stored * 100 / size);
    }
    // Three rows: MENU.DEF, ZEROS.BIN and the total.
    EXPECT_EQ(rows, 3);
    // At least one row must differ from truncation, otherwise the test could not tell the two
    // rules apart.
    EXPECT_GT(differFromCutting, 0) << "the table shows no row where the two rules differ";
}

}  // namespace
