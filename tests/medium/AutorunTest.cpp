// autorun.sh as a system runs it: the floor held against the system's C library, a menu without execute permission started through the loader, a menu killed by a damaged file named, stop signals passed on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>

#include "medium/AutorunWords.h"
#include "medium/MediumTexts.h"
#include "platform/CommandRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Started {
    int status;
    std::string err;
};

class AutorunTest : public testing::Test {
protected:
    AutorunTest() {
        fs::create_directories(dir.path() / "medium");
        fs::create_directories(dir.path() / "bin");
    }
    // Writes the medium's autorun.sh for the floor and a getconf that
    // answers for the C library; runs "sh autorun.sh MARK" from elsewhere.
    Started start(const qv::medium::VersionFloor& floor, const std::string& glibc) {
        dir.write("medium/autorun.sh", qv::medium::autorunScript("MENU.EXE", floor));
        dir.write("bin/getconf", "#!/bin/sh\necho 'glibc " + glibc + "'\n");
        chmod((dir.path() / "bin/getconf").c_str(), 0755);
        if (!failing.empty()) {
            dir.write("bin/" + failing, "#!/bin/sh\nexit 1\n");
            chmod((dir.path() / "bin" / failing).c_str(), 0755);
        }
        const std::string path = (dir.path() / "bin").string() + ":/usr/bin:/bin";
        const std::string errFile = (dir.path() / "err").string();
        const qv::CommandResult ran = qv::runCommand(
            {"sh", "-c",
             "cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_MESSAGES -u LANG LC_ALL=\"$4\" PATH=\"$1\" "
             "sh \"$2/autorun.sh\" \"$2/started\" 2>\"$3\"",
             "sh", path, (dir.path() / "medium").string(), errFile, locale},
            false);
        std::ifstream in(errFile);
        return {ran.exitCode, std::string(std::istreambuf_iterator<char>(in), {})};
    }
    // The menu: a copy of touch, so that starting it leaves a mark.
    void menu(unsigned mode) {
        fs::copy_file("/usr/bin/touch", dir.path() / "medium/MENU.EXE", fs::copy_options::overwrite_existing);
        chmod((dir.path() / "medium/MENU.EXE").c_str(), mode);
    }
    bool started() const { return fs::exists(dir.path() / "medium/started"); }
    // Starts autorun.sh, waits (blocked on a fifo, no polling) until a
    // process of it writes its number to medium/ready, sends autorun.sh
    // SIGTERM and waits for it: "ended STATUS", then "left" or "none" for
    // that process. A process blocks on medium/never until a signal ends it.
    std::string stopWhenReady() {
        const fs::path medium = dir.path() / "medium";
        const qv::CommandResult ran = qv::runCommand(
            {"timeout", "60", "sh", "-c",
             "mkfifo \"$1/ready\" \"$1/never\" && "
             "{ env -u DISPLAY -u WAYLAND_DISPLAY QV_DIR=\"$1\" PATH=\"$2:/usr/bin:/bin\" sh \"$1/autorun.sh\" "
             "\"$1/started\" & a=$!; } && "
             "read ready < \"$1/ready\" && kill -TERM $a && wait $a; echo \"ended $?\"; "
             "if kill -0 \"$ready\" 2>/dev/null; then echo left; else echo none; fi",
             "sh", medium.string(), (dir.path() / "bin").string()},
            true);
        EXPECT_EQ(ran.exitCode, 0) << ran.output;
        return ran.output;
    }

    qv::test::TempDir dir;
    std::string failing;  // a tool on the PATH that fails
    std::string locale = "C.UTF-8";  // the user's, as LC_ALL
};

TEST_F(AutorunTest, AnOlderCLibraryIsNamedInOneSentenceAndTheMenuIsNotStarted) {
    menu(0755);
    const Started ran = start({"GLIBC_2.35", "", ""}, "2.31");
    EXPECT_EQ(ran.status, 1);
    EXPECT_FALSE(started());
    EXPECT_EQ(ran.err,
              "MENU.EXE cannot start on this system: it needs the GNU C library 2.35 or later; this system has the GNU "
              "C library 2.31 and a C++ library with GLIBCXX_3.4." +
                  ran.err.substr(ran.err.find("GLIBCXX_3.4.") + 12));
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1);
}

// The sentences in the user's language: German, French and Spanish ones
// where the locale asks for them, English for any other.
TEST_F(AutorunTest, TheSentenceIsInTheUsersLanguage) {
    menu(0755);
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "MENU.EXE kann auf diesem System nicht starten: es braucht die GNU-C-Bibliothek 2.35 oder neuer;"},
        {"fr_FR.UTF-8", "MENU.EXE ne peut pas d\xc3\xa9marrer sur ce syst\xc3\xa8me : il lui faut la biblioth\xc3\xa8que C GNU 2.35"},
        {"es_ES.UTF-8", "MENU.EXE no puede iniciarse en este sistema: necesita la biblioteca C de GNU 2.35 o posterior;"},
        {"it_IT.UTF-8", "MENU.EXE cannot start on this system: it needs the GNU C library 2.35 or later;"}};
    for (const auto& [wanted, sentence] : cases) {
        locale = wanted;
        const Started ran = start({"GLIBC_2.35", "", ""}, "2.31");
        EXPECT_EQ(ran.status, 1);
        EXPECT_TRUE(ran.err.starts_with(sentence)) << wanted << ": " << ran.err;
    }
}

// Every language has every sentence, with the same values to fill in.
TEST(AutorunWordsTest, EveryLanguageHasEverySentence) {
    const auto languages = qv::medium::autorunLanguages();
    ASSERT_GE(languages.size(), 4u);
    EXPECT_EQ(languages.front().language, "en");
    const auto fields = [](const qv::medium::AutorunWords& w) {
        return std::vector<std::string_view>{w.tooOld, w.needC, w.needCxx, w.both, w.hasCxx, w.noCxx, w.unknownVersion,
                                             w.unreadable, w.damaged, w.noexec, w.refused, w.loader};
    };
    const auto holes = [](std::string_view text) {
        size_t count = 0;
        for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) ++count;
        return count;
    };
    const auto english = fields(languages.front());
    for (const auto& words : languages) {
        const auto own = fields(words);
        for (size_t i = 0; i < own.size(); ++i) {
            EXPECT_FALSE(own[i].empty()) << words.language << " " << i;
            EXPECT_EQ(holes(own[i]), holes(english[i])) << words.language << " " << i;
        }
    }
}

TEST_F(AutorunTest, AnOlderCxxLibraryIsNamedToo) {
    menu(0755);
    const Started ran = start({"GLIBC_2.2.5", "GLIBCXX_3.4.999", "CXXABI_1.3.1"}, "2.36");
    EXPECT_EQ(ran.status, 1);
    EXPECT_FALSE(started());
    EXPECT_NE(ran.err.find("a C++ library (libstdc++) with GLIBCXX_3.4.999 and CXXABI_1.3.1; this system has"),
              std::string::npos)
        << ran.err;
}

TEST_F(AutorunTest, AMenuAtOrAboveTheFloorStartsWithOrWithoutExecutePermission) {
    for (const unsigned mode : {0755u, 0644u}) {
        SCOPED_TRACE(mode);
        fs::remove(dir.path() / "medium/started");
        menu(mode);
        // Versions compare by number: 2.100 is newer than 2.35.
        const Started ran = start({"GLIBC_2.35", "GLIBCXX_3.4.9", "CXXABI_1.3.2"}, "2.100");
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_TRUE(started()) << ran.err;
    }
}

// A tool of its own that fails (first on the PATH) leaves a version unread:
// unknown is no reason to refuse, and the menu starts.
TEST_F(AutorunTest, AVersionThatCannotBeReadDoesNotStopTheMenu) {
    for (const std::string tool : {"sed", "grep", "getconf", "sort"}) {
        SCOPED_TRACE(tool);
        fs::remove(dir.path() / "medium/started");
        menu(0755);
        failing = tool;
        const Started ran = start({"GLIBC_2.35", "GLIBCXX_3.4.30", "CXXABI_1.3.13"}, "2.36");
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_TRUE(started()) << ran.err;
    }
}

// A version too long for the shell's numbers was not read right: unknown,
// no word from the shell, and the menu starts.
TEST_F(AutorunTest, AVersionBeyondTheShellsNumbersIsUnknown) {
    menu(0755);
    const Started ran = start({"GLIBC_2.35", "", ""}, "99999999999999999999.1");
    EXPECT_EQ(ran.status, 0);
    EXPECT_TRUE(started());
    EXPECT_EQ(ran.err, "");
}

// The medium's folder is named "-" or "-P": cd takes it as a folder, not an
// option, and the medium's own menu starts.
TEST_F(AutorunTest, AFolderNamedLikeAnOptionIsTheMediumsFolder) {
    for (const std::string name : {"-", "-P"}) {
        SCOPED_TRACE(name);
        fs::create_directories(dir.path() / name);
        menu(0755);
        fs::copy_file(dir.path() / "medium/MENU.EXE", dir.path() / name / "MENU.EXE");
        dir.write(name + "/autorun.sh", qv::medium::autorunScript("MENU.EXE", {"GLIBC_2.2.5", "", ""}));
        const qv::CommandResult ran = qv::runCommand(
            {"sh", "-c", "cd \"$1\" && env -u DISPLAY -u WAYLAND_DISPLAY sh -- \"$2/autorun.sh\" \"$1/$2/started\"",
             "sh", dir.path().string(), name},
            false);
        EXPECT_EQ(ran.exitCode, 0);
        EXPECT_TRUE(fs::exists(dir.path() / name / "started"));
    }
}

// The menu: a copy of sh, which runs the "started" script autorun.sh hands
// it (so the script decides how the menu ends).
void shellMenu(const fs::path& medium, unsigned mode, const std::string& script) {
    fs::copy_file("/bin/sh", medium / "MENU.EXE", fs::copy_options::overwrite_existing);
    chmod((medium / "MENU.EXE").c_str(), mode);
    std::ofstream(medium / "started") << script;
}

struct EndCase {
    const char* name;
    const char* script;     // what the menu does
    bool damaged;           // SHA256SUMS holds a file that is not as written
    int status;
    const char* said;       // in standard error ("" : nothing)
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AutorunEndTest : public AutorunTest, public testing::WithParamInterface<EndCase> {};

// A menu that dies of a signal or a loader error on a medium whose
// checksums fail is told in one sentence naming the damaged file; any other
// end says no such thing; the menu's status is autorun.sh's.
TEST_P(AutorunEndTest, ADamagedFileOfTheMediumIsNamed) {
    const EndCase& c = GetParam();
    const fs::path medium = dir.path() / "medium";
    for (const unsigned mode : {0755u, 0644u}) {
        SCOPED_TRACE(mode);
        shellMenu(medium, mode, c.script);
        dir.write("medium/quvaro-runtime/libQt6Widgets.so.6", "a library");
        const std::string sums = qv::runCommand({"env", "-C", medium.string(), "sha256sum", "quvaro-runtime/libQt6Widgets.so.6"}, true).output;
        dir.write("medium/SHA256SUMS", sums);
        if (c.damaged) dir.write("medium/quvaro-runtime/libQt6Widgets.so.6", "a libr");
        const Started ran = start({"GLIBC_2.2.5", "", ""}, "2.36");
        EXPECT_EQ(ran.status, c.status) << ran.err;
        if (*c.said) EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
        else EXPECT_EQ(ran.err.find("damaged"), std::string::npos) << ran.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, AutorunEndTest,
    testing::Values(
        EndCase{"bus_error_on_a_damaged_medium", "kill -BUS $$\n", true, 135,
                "MENU.EXE stopped because this medium is damaged: quvaro-runtime/libQt6Widgets.so.6 is not the file that "
                "was written to it. Copy the medium again from its source.\n"},
        EndCase{"loader_error_on_a_damaged_medium", "exit 127\n", true, 127, "quvaro-runtime/libQt6Widgets.so.6 is not"},
        EndCase{"bus_error_on_a_sound_medium", "kill -BUS $$\n", false, 135, ""},
        EndCase{"a_plain_end_on_a_damaged_medium", "exit 0\n", true, 0, ""},
        EndCase{"the_menus_own_status", "exit 3\n", false, 3, ""}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A stop signal to autorun.sh ends the menu it started, and then itself.
TEST_F(AutorunTest, AStopSignalGoesOnToTheMenu) {
    const fs::path medium = dir.path() / "medium";
    // The menu says it is up, then blocks until a signal ends it.
    shellMenu(medium, 0755, "echo $$ > \"$QV_DIR/ready\"\nexec cat \"$QV_DIR/never\"\n");
    dir.write("medium/autorun.sh", qv::medium::autorunScript("MENU.EXE", {"GLIBC_2.2.5", "", ""}));
    const std::string said = stopWhenReady();
    EXPECT_NE(said.find("ended 143"), std::string::npos) << said;
    EXPECT_NE(said.find("none"), std::string::npos) << said << "the menu outlived autorun.sh";
}

// SHA256SUMS lines that name what is no plain file under the medium (a
// device, a path out, a link, a fifo, a folder leading elsewhere) are
// passed over, and the damaged library after them is still named; a list
// that is itself a link to a device is not read at all.
TEST_F(AutorunTest, AHostileChecksumListIsPassedOverAndTheDamagedLibraryIsStillNamed) {
    const fs::path medium = dir.path() / "medium";
    shellMenu(medium, 0755, "kill -BUS $$\n");
    dir.write("medium/quvaro-runtime/libQt6Widgets.so.6", "a library");
    const std::string library =
        qv::runCommand({"env", "-C", medium.string(), "sha256sum", "quvaro-runtime/libQt6Widgets.so.6"}, true).output;
    dir.write("medium/quvaro-runtime/libQt6Widgets.so.6", "a libr");  // cut short
    fs::create_symlink("/dev/zero", medium / "quvaro-runtime/zero");
    fs::create_directory_symlink("/etc", medium / "quvaro-runtime/etc");
    ASSERT_EQ(mkfifo((medium / "quvaro-runtime/fifo").c_str(), 0644), 0);
    const std::string sum(64, 'a');
    dir.write("medium/SHA256SUMS", sum + "  /dev/zero\n" + sum + "  /dev/stdin\n" + sum + "  ../outside\n" + sum +
                                       "  quvaro-runtime/zero\n" + sum + "  quvaro-runtime/fifo\n" + sum +
                                       "  quvaro-runtime/etc/hostname\n" + sum + "  quvaro-runtime/../../x\n" + library);
    Started ran = start({"GLIBC_2.2.5", "", ""}, "2.36");
    EXPECT_EQ(ran.status, 135) << ran.err;
    EXPECT_NE(ran.err.find("damaged: quvaro-runtime/libQt6Widgets.so.6 is not the file"), std::string::npos) << ran.err;

    fs::remove(medium / "SHA256SUMS");
    fs::create_symlink("/dev/zero", medium / "SHA256SUMS");
    ran = start({"GLIBC_2.2.5", "", ""}, "2.36");
    EXPECT_EQ(ran.status, 135) << ran.err;
    EXPECT_EQ(ran.err.find("damaged"), std::string::npos) << ran.err;
}

// A stop signal while the checksums are being checked ends the check's
// processes with autorun.sh: none outlives it.
TEST_F(AutorunTest, AStopSignalDuringTheCheckLeavesNoProcessBehind) {
    const fs::path medium = dir.path() / "medium";
    shellMenu(medium, 0755, "kill -BUS $$\n");
    dir.write("medium/quvaro-runtime/libQt6Widgets.so.6", "a library");
    dir.write("medium/SHA256SUMS", std::string(64, 'a') + "  quvaro-runtime/libQt6Widgets.so.6\n");
    // A sha256sum that says it has begun, then blocks until a signal ends it.
    dir.write("bin/sha256sum", "#!/bin/sh\necho $$ > \"$QV_DIR/ready\"\nexec cat \"$QV_DIR/never\"\n");
    chmod((dir.path() / "bin/sha256sum").c_str(), 0755);
    dir.write("bin/getconf", "#!/bin/sh\necho 'glibc 2.36'\n");
    chmod((dir.path() / "bin/getconf").c_str(), 0755);
    dir.write("medium/autorun.sh", qv::medium::autorunScript("MENU.EXE", {"GLIBC_2.2.5", "", ""}));
    const std::string said = stopWhenReady();
    EXPECT_NE(said.find("ended 143"), std::string::npos) << said;
    EXPECT_NE(said.find("none"), std::string::npos) << said;
}

}  // namespace
