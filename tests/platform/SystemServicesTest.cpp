// File-class registry lookups, the one unique-name loop, program resolution, detached starts and absolute ("short") paths.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include <vector>

#include <string>

#include <optional>
#include <sys/stat.h>

#include <chrono>

#include "platform/ClassesRegistry.h"
#include "platform/ProcessStarter.h"
#include "platform/TempPath.h"
#include "support/FileWait.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::TempDir;

// Writes a sh script under dir and gives its owner read, write and execute rights. Other tests
// write scripts without these bits to show the other path.
fs::path makeProgram(const TempDir& dir, const std::string& name, const std::string& body) {
    const fs::path file = dir.write(name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all);
    return file;
}

TEST(ClassesRegistryTest, FollowsTheInfClassToItsInstallCommand) {
    TempDir dir;
    const auto ini = dir.write("classes.ini",
                               "[.txt]\r\n@=txtfile\r\n[.inf]\r\n@=inffile\r\n"
                               "[InfFile\\shell\\install\\command]\r\nother=1\r\n@=/usr/bin/inst \"%1\"\r\n");
    // ".INF" finds the section [.inf], and the class "inffile" finds
    // [InfFile\shell\install\command], so section names match whatever their case. Only "@=" is
    // taken as the default value; "other=1" beside it is not.
    EXPECT_EQ(qv::registryDefaultValue(ini, ".INF"), "inffile");
    EXPECT_EQ(qv::infInstallCommand(ini), "/usr/bin/inst \"%1\"");
    EXPECT_EQ(qv::registryDefaultValue(ini, "missing"), std::nullopt);
    // A missing file, a class with no install-command section and an empty default value all give
    // "".
    EXPECT_EQ(qv::infInstallCommand(dir.path() / "none.ini"), "");
    EXPECT_EQ(qv::infInstallCommand(dir.write("half.ini", "[.INF]\n@=inffile\n")), "");
    EXPECT_EQ(qv::infInstallCommand(dir.write("empty.ini", "[.INF]\n@=\n")), "");
}

TEST(ClassesRegistryTest, BlanksAroundTheEqualsSignAreNotPartOfTheValue) {
    TempDir dir;
    // Blanks around "=", leading indentation and the blank after "inffile" are all dropped from
    // names and values.
    const auto ini = dir.write("spaced.ini", "[.INF]\n@ = inffile \n[inffile\\Shell\\Install\\Command]\n  @ =  /usr/bin/inst \"%1\"\n");
    EXPECT_EQ(qv::registryDefaultValue(ini, ".inf"), "inffile");
    EXPECT_EQ(qv::infInstallCommand(ini), "/usr/bin/inst \"%1\"");
}

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
public:
    // Records each value, or nullopt when the variable is unset, so the destructor can tell
    // restoring a value from removing a variable.
    explicit ScopedEnvironment(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~ScopedEnvironment() {
        // A variable that was unset is removed again, not set to an empty string.
        for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ClassesRegistryTest, RegistryAndTempFolderFollowTheEnvironment) {
    // The three variables the test changes get their old values back when restore goes out of
    // scope at the test's end.
    const ScopedEnvironment restore{"XDG_CONFIG_HOME", "HOME", "TMPDIR"};
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(qv::classesRegistryFile(), fs::path("/cfg/quvaro/classes.ini"));
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    // With XDG_CONFIG_HOME unset, the file falls back to HOME plus ".config/quvaro".
    EXPECT_EQ(qv::classesRegistryFile(), fs::path("/home/u/.config/quvaro/classes.ini"));
    setenv("TMPDIR", "/var/tmp", 1);
    // The temp path ends with a slash, and it falls back to "/tmp/" when TMPDIR is unset.
    EXPECT_EQ(qv::systemTempPath(), "/var/tmp/");
    unsetenv("TMPDIR");
    EXPECT_EQ(qv::systemTempPath(), "/tmp/");
}

// A taken name is tried again with the next; another failure ends the
// search with its reason; a search that finds every name taken says so.
TEST(TempPathTest, UniqueNamesAreTriedUntilOneIsTaken) {
    std::vector<std::string> tried;
    std::string taken;
    const auto nameOf = [](int attempt) { return "n" + std::to_string(attempt); };
    // The callback answers with an errno value: EEXIST for the first two names, then 0. nameOf
    // counts from 0, so n0, n1 and n2 are tried and "n2" is taken.
    EXPECT_EQ(qv::takeUniqueName(
                  [&](const std::string& name) {
                      tried.push_back(name);
                      return tried.size() < 3 ? EEXIST : 0;
                  },
                  taken, nameOf),
              0);
    EXPECT_EQ(taken, "n2");
    // EACCES is not a clash, so the search ends at the first attempt and returns it.
    EXPECT_EQ(qv::takeUniqueName([](const std::string&) { return EACCES; }, taken, nameOf), EACCES);
    int attempts = 0;
    // With no name function and a limit of 5, five EEXIST answers end the search with EEXIST.
    EXPECT_EQ(qv::takeUniqueName([&](const std::string&) { return ++attempts, EEXIST; }, taken, {}, 5), EEXIST);
    EXPECT_EQ(attempts, 5);
}

TEST(ProcessStarterTest, ResolvesProgramsHereWithFoldersOrOnThePath) {
    TempDir dir;
    const auto local = makeProgram(dir, "setup.sh", "true");
    const auto onPath = makeProgram(dir, "bin/tool", "true");
    dir.write("notes.txt", "not a program");
    // Relative names such as "SETUP.SH" and "BIN\TOOL" are resolved against the current folder set
    // here.
    qv::test::ScopedCurrentDir cd(dir.path());
    const std::string path = (dir.path() / "bin").string();
    // A name with no folder that matches in the current folder gives the spelling found on disk,
    // ignoring case. A backslash works as a folder separator. A bare name not found here is
    // searched through the PATH entries, and the missing "/nonexistent" entry is skipped.
    EXPECT_EQ(qv::resolveProgram("SETUP.SH", path), fs::path("setup.sh"));
    EXPECT_EQ(qv::resolveProgram("BIN\\TOOL", ""), fs::path("bin/tool"));
    EXPECT_EQ(qv::resolveProgram("TOOL", "/nonexistent:" + path), onPath);
    // A file without execute rights, a missing name and an empty name all give nullopt.
    EXPECT_EQ(qv::resolveProgram("NOTES.TXT", path), std::nullopt);
    EXPECT_EQ(qv::resolveProgram("MISSING", path), std::nullopt);
    EXPECT_EQ(qv::resolveProgram("", path), std::nullopt);
}

TEST(ProcessStarterTest, StartsDetachedWithoutAShell) {
    TempDir dir;
    const auto marker = dir.path() / "marker";
    // The script writes to marker.part and then renames it, so waitForFile never sees a
    // half-written marker.
    makeProgram(dir, "write.sh", "printf '%s|' \"$@\" > \"" + marker.string() + ".part\"; mv \"" + marker.string() +
                                     ".part\" \"" + marker.string() + "\"");
    qv::test::ScopedCurrentDir cd(dir.path());
    qv::DetachedProcessStarter starter;
    // Arguments with a space, "$(...)" and ";" reach the script unchanged and separate. No "pwned"
    // file appears, so no shell expanded them.
    EXPECT_TRUE(starter.start({"WRITE.SH", "A B", "$(touch pwned)", ";"}));
    ASSERT_TRUE(qv::test::waitForFile(marker)) << "the marker appears whole (renamed into place)";
    const auto written = qv::test::readFile(marker);
    EXPECT_EQ(std::string(written.begin(), written.end()), "A B|$(touch pwned)|;|");
    EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
    // A name that resolves to nothing and an empty argument list both return false.
    EXPECT_FALSE(starter.start({"NO-SUCH-PROGRAM"}));
    EXPECT_FALSE(starter.start({}));
}

// A script copied from a medium without execute permission runs through the
// interpreter its "#!" line names (with that line's one argument); a file
// without such a line stays no program.
TEST(ProcessStarterTest, AScriptWithoutExecutePermissionRunsThroughItsInterpreter) {
    TempDir dir;
    const auto marker = dir.path() / "marker";
    dir.write("docs/show.sh", "#! /bin/sh -e\r\nprintf '%s|' \"$0\" \"$@\" > \"" + marker.string() + ".part\"\nmv \"" +
                                  marker.string() + ".part\" \"" + marker.string() + "\"\n");
    dir.write("plain.sh", "printf x\n");
    dir.write("nointerpreter.sh", "#!/no/such/shell\n");
    qv::test::ScopedCurrentDir cd(dir.path());
    EXPECT_EQ(qv::scriptInterpreter("docs/show.sh"), (std::vector<std::string>{"/bin/sh", "-e"}));
    EXPECT_EQ(qv::scriptInterpreter("plain.sh"), std::nullopt);
    EXPECT_EQ(qv::scriptInterpreter("nointerpreter.sh"), std::nullopt);
    // resolveProgram accepts the script without execute rights because it names a usable
    // interpreter. plain.sh, which has no "#!" line, is refused.
    EXPECT_EQ(qv::resolveProgram("DOCS/SHOW.SH", ""), fs::path("docs/show.sh"));
    EXPECT_EQ(qv::resolveProgram("plain.sh", ""), std::nullopt);
    ASSERT_TRUE(qv::DetachedProcessStarter().start({"DOCS/SHOW.SH", "--Lang=de", "a b"}));
    ASSERT_TRUE(qv::test::waitForFile(marker)) << "the marker appears whole (renamed into place)";
    const auto written = qv::test::readFile(marker);
    // "$0" is the resolved path "docs/show.sh", not the typed "DOCS/SHOW.SH".
    EXPECT_EQ(std::string(written.begin(), written.end()), "docs/show.sh|--Lang=de|a b|");
}

// The program is found and marked executable, but the system cannot run it:
// the failed exec comes back through the pipe, after the double fork.
TEST(ProcessStarterTest, AProgramTheSystemCannotRunIsReportedAsNotStarted) {
    TempDir dir;
    const fs::path file = dir.write("broken.exe", std::string("\x7f" "ELF but nothing more", 20));
    fs::permissions(file, fs::perms::owner_all);
    qv::test::ScopedCurrentDir cd(dir.path());
    // Resolution succeeds here, so the false from start() can only come from the run itself
    // failing.
    ASSERT_EQ(qv::resolveProgram("BROKEN.EXE", ""), fs::path("broken.exe"));
    EXPECT_FALSE(qv::DetachedProcessStarter().start({"BROKEN.EXE", "/q"}));
}

TEST(ProcessStarterTest, ShortPathIsTheAbsolutePathOfAnExistingFile) {
    TempDir dir;
    dir.write("Drivers/Setup.inf", "x");
    // A name typed in another case gives the absolute path spelled as on disk. A missing file and
    // a folder both give "".
    EXPECT_EQ(qv::shortPathName((dir.path() / "DRIVERS/SETUP.INF").string()), (dir.path() / "Drivers/Setup.inf").string());
    EXPECT_EQ(qv::shortPathName((dir.path() / "DRIVERS/MISSING.INF").string()), "");
    EXPECT_EQ(qv::shortPathName((dir.path() / "DRIVERS").string()), "");
}

}  // namespace
