// Writing a medium with a fake loader and strip: the folder and the image, the menu's bytes, files left out, refusals that leave everything as it was, and a stop signal that leaves nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include "creator/CreatorRun.h"
#include "medium/MediumRun.h"
#include "platform/CommandRunner.h"
#include "platform/RuntimeFolder.h"
#include "platform/StopSignals.h"
#include "support/MediumRunFixture.h"
#include "support/RecordingSink.h"
#include "platform/TempFolder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::kScript;
using qv::test::listing;
using qv::test::MediumRunTest;
using qv::test::modeOf;
using qv::test::Ran;
using qv::test::Refusal;
using qv::test::readFile;
using qv::test::text;

TEST_F(MediumRunTest, WritesTheMenuItsRuntimeAndTheStartScriptIntoANewFolder) {
    // Targets are named from the script's folder, src, so "../medium" is the new folder
    // dir/medium. The error text is printed when the status is not the complete one.
    const Ran ran = medium({"menu.def", "../medium"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    const fs::path medium = dir.path() / "medium";
    // The medium's whole tree as listing gives it, relative paths with folders included and in
    // listing's order.
    const std::vector<std::string> expected{
        "MENU.EXE",
        "SHA256SUMS",
        "autorun.sh",
        "quvaro-runtime",
        "quvaro-runtime/BASE.txt",
        "quvaro-runtime/fonts",
        "quvaro-runtime/fonts/LICENSE",
        "quvaro-runtime/fonts/LiberationSans-Bold.ttf",
        "quvaro-runtime/fonts/LiberationSans-Regular.ttf",
        "quvaro-runtime/libQt6Core.so.6",
        "quvaro-runtime/libQt6XcbQpa.so.6",
        "quvaro-runtime/libcodec.so.2",
        "quvaro-runtime/libsound.so.1",
        "quvaro-runtime/licenses",
        "quvaro-runtime/licenses/README",
        "quvaro-runtime/licenses/qt",
        "quvaro-runtime/licenses/quvaro",
    };
    std::vector<std::string> found = listing(medium);
    // The plugins subtree is dropped before comparing; one plugin is checked by its content
    // instead.
    std::erase_if(found, [](const std::string& name) { return name.starts_with("quvaro-runtime/plugins"); });
    EXPECT_EQ(found, expected);
    // Contents reading "stripped ..." come from the test's strip, so they show that libraries and
    // plugins passed through it. The font licence is copied unchanged.
    EXPECT_EQ(text(medium / "quvaro-runtime/plugins/platforms/libqxcb.so"), "stripped plugin");
    EXPECT_EQ(text(medium / "quvaro-runtime/libQt6Core.so.6"), "stripped core library");
    EXPECT_EQ(text(medium / "quvaro-runtime/fonts/LICENSE"), "licence");
    EXPECT_EQ(text(medium / "quvaro-runtime/libsound.so.1"), "stripped sound library");
    // The menu and the start script must be executable (0755); libraries get plain 0644.
    EXPECT_EQ(modeOf(medium / "MENU.EXE"), 0755u);
    EXPECT_EQ(modeOf(medium / "autorun.sh"), 0755u);
    EXPECT_EQ(modeOf(medium / "quvaro-runtime/libQt6Core.so.6"), 0644u);
    // The start script names the menu in single quotes.
    EXPECT_NE(text(medium / "autorun.sh").find("menu='MENU.EXE'"), std::string::npos);
    EXPECT_EQ(text(medium / "quvaro-runtime/licenses/qt"), "Qt's terms");
    // licenses/qt holds the test's Qt terms unchanged, while the program's own licence is its MIT
    // text.
    EXPECT_TRUE(text(medium / "quvaro-runtime/licenses/quvaro").starts_with("MIT License"));
    // BASE.txt names libc.so.6 on a line indented by two spaces and followed by ": ".
    EXPECT_NE(text(medium / "quvaro-runtime/BASE.txt").find("  libc.so.6: "), std::string::npos);
    // Every entry under dir is the medium's, the sources', the tools', or one of those three
    // folders themselves. A stray staging folder or temporary file would make the count larger.
    EXPECT_EQ(listing(dir.path()).size(), listing(medium).size() + listing(source).size() + listing(tools).size() + 3)
        << "nothing but the medium was added beside the sources";

    // The same bytes as the creator writes for "menu.def NAME /S".
    qv::test::RecordingSink creatorLog;
    // A creator run with its own log over the same tools; exit status 0 is its success.
    qv::creator::CreatorRun creator(creatorLog, tools);
    ASSERT_EQ(creator.run("menu.def ../packed.exe /S").exitStatus(), 0);
    // The creator stores "../packed.exe" as PACKED.EXE, in capitals. The medium's MENU.EXE must
    // equal it byte for byte.
    EXPECT_EQ(readFile(medium / "MENU.EXE"), readFile(dir.path() / "PACKED.EXE"));
}

// --font carries a font into the runtime's fonts/added, where the menu
// takes it before the system's, with its package's licence.
TEST_F(MediumRunTest, AFontGoesAlongWithItsLicence) {
    // The font sits under the script's folder, and --font names it relative to that folder.
    dir.write("src/fonts/NotoSansJP.otf", "a font");
    const Ran ran = medium({"--font", "fonts/NotoSansJP.otf", "menu.def", "../medium"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    // The font lands under fonts/added by its file name, with its bytes unchanged.
    EXPECT_EQ(text(dir.path() / "medium/quvaro-runtime/fonts/added/NotoSansJP.otf"), "a font");
    EXPECT_EQ(text(dir.path() / "medium/quvaro-runtime/licenses/qt"), "Qt's terms");
    // The carried font is also listed in the checksum file.
    EXPECT_NE(text(dir.path() / "medium/SHA256SUMS").find("quvaro-runtime/fonts/added/NotoSansJP.otf"), std::string::npos);
}

// A run that was killed left its staging folder (our marker in it, no run
// holding it): the next run removes it, however recent, instead of counting
// it among DIR's files; one a running run holds stays. A folder of the same
// name without our marker is the user's: it stays, whatever its name, and
// counts among DIR's other files.
TEST_F(MediumRunTest, OnlyStagingFoldersOfKilledRunsAreReclaimed) {
    // Staging folders are aged by an hour; one is later reset to now, to show that age plays no
    // part in which folders are reclaimed.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Makes a staging folder as a run would, with the ".qvzm" prefix and its marker. It then lets
    // the folder outlive its TempFolder and its lock, puts a half-written MENU.EXE in it and ages
    // it, which is what a killed run leaves behind.
    const auto killedRunsFolder = [&](const fs::path& parent) {
        qv::TempFolder folder;
        // create returns a false value when it succeeds, hence EXPECT_FALSE here and ASSERT_FALSE
        // below.
        EXPECT_FALSE(folder.create(parent, qv::prefixedFolders(".qvzm")));
        const fs::path path = folder.path();
        folder.keep();  // killed: the folder stays, its lock went with the run
        dir.write(fs::relative(path / "MENU.EXE", dir.path()).string(), "half");
        fs::last_write_time(path, old);
        return path;
    };
    fs::create_directories(dir.path() / "medium");
    const fs::path killed = killedRunsFolder(dir.path() / "medium");
    const Ran ran = medium({"menu.def", "../medium"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    // Had the folder been counted among the target's files, the run into an existing folder would
    // have been refused with "holds other files" instead of completing.
    EXPECT_FALSE(fs::exists(killed));

    fs::create_directories(dir.path() / "image");
    // An image run reclaims the staging folders it finds in the image's own folder.
    const fs::path killedNow = killedRunsFolder(dir.path() / "image");
    // Reset to now: a folder just made, without a lock, is reclaimed all the same.
    fs::last_write_time(killedNow, fs::file_time_type::clock::now());
    // The held folder stays in scope to the end of the test, so its lock is still held while the
    // runs look at it, even though it is aged an hour.
    qv::TempFolder held;  // a running run's folder, locked
    ASSERT_FALSE(held.create(dir.path() / "image", qv::prefixedFolders(".qvzm")));  // no failure
    dir.write(fs::relative(held.path() / "x", dir.path()).string(), "held");
    fs::last_write_time(held.path(), old);
    EXPECT_EQ(medium({"menu.def", "../image/menu.iso"}).status, qv::medium::kExitComplete);
    EXPECT_TRUE(fs::exists(held.path() / "x"));
    EXPECT_FALSE(fs::exists(killedNow)) << "killed a moment ago: no lock, reclaimed";

    // The user's own folders of that name, beside an image and in DIR.
    dir.write("image/.qvzm123456/keep.txt", "the user's");
    // In DIR itself such a folder counts as one of the user's files, so the run into mine must be
    // refused.
    dir.write("mine/.qvzm123456/keep.txt", "the user's");
    fs::last_write_time(dir.path() / "image/.qvzm123456", old);
    EXPECT_EQ(medium({"menu.def", "../image/menu.iso"}).status, qv::medium::kExitComplete);
    EXPECT_EQ(text(dir.path() / "image/.qvzm123456/keep.txt"), "the user's");
    const Ran refused = medium({"menu.def", "../mine"});
    EXPECT_EQ(refused.status, qv::medium::kExitFailure);
    // The refusal names the user's folder among the other files it found.
    EXPECT_NE(refused.err.find("holds other files (.qvzm123456"), std::string::npos) << refused.err;
    EXPECT_EQ(text(dir.path() / "mine/.qvzm123456/keep.txt"), "the user's");
}

TEST_F(MediumRunTest, WritesAnIsoImageWithTheLabelAndLeavesNothingElse) {
    // --label comes after the target, so options may follow the positional arguments.
    const Ran ran = medium({"menu.def", "../disc.iso", "--label", "my_disc"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    const auto image = readFile(dir.path() / "disc.iso");
    // ISO 9660 places the primary volume descriptor at sector 16 of 2048-byte sectors, and its
    // volume identifier takes 32 bytes from offset 40 within it.
    constexpr size_t kVolumeDescriptor = 16 * 2048, kVolumeId = kVolumeDescriptor + 40;
    ASSERT_GT(image.size(), kVolumeId + 32);
    // Bytes 1 to 5 of the descriptor hold the standard identifier "CD001".
    EXPECT_EQ(std::string(image.begin() + kVolumeDescriptor + 1, image.begin() + kVolumeDescriptor + 6), "CD001");
    // The label is stored in capitals and padded with spaces: "my_disc" becomes "MY_DISC" plus 25
    // spaces, 32 bytes in all.
    EXPECT_EQ(std::string(image.begin() + kVolumeId, image.begin() + kVolumeId + 32), "MY_DISC" + std::string(25, ' '));
    // The image and its checksum beside it.
    EXPECT_EQ(listing(dir.path()).size(), listing(source).size() + listing(tools).size() + 4);
}

// --quiet keeps the log to itself, but not why the run exits 1; names with
// control bytes reach the terminal escaped.
TEST_F(MediumRunTest, QuietStillSaysWhyAndNamesAreEscaped) {
    // The appended item names an INF file whose name holds ESC ] 0;title BEL, a terminal title
    // sequence. No such file exists, so it is left out.
    dir.write("src/menu.def", std::string(kScript) + "ITEM=Gone|i|s|INF gone\033]0;title\007.inf|icon.png|\n");
    // --quiet silences the log, yet the reason for status kExitFilesMissing must still reach the
    // error stream.
    const Ran ran = medium({"--quiet", "--no-check", "menu.def", "../medium"});
    EXPECT_EQ(ran.status, qv::medium::kExitFilesMissing) << ran.err;
    // ESC is written as \033 and BEL as \a, so the name reaches the terminal as plain text.
    EXPECT_NE(ran.err.find("qvzmedium: not found, left out of the medium: gone\\033]0;title\\a.inf (INF, line 4)"),
              std::string::npos)
        << ran.err;
    // No raw escape byte may remain anywhere in the error text.
    EXPECT_EQ(ran.err.find('\033'), std::string::npos);
}

TEST_F(MediumRunTest, FilesLeftOutGiveStatusOneAndTheMediumStillComes) {
    // Removing one plugin from the tools, and the icon the script uses, makes two files missing.
    fs::remove(tools / "plugins/platforms/libqwayland-egl.so");
    fs::remove(source / "icon.png");
    const Ran ran = medium({"menu.def", "../medium"});
    // Missing files give kExitFilesMissing rather than a refusal, and the medium is still written.
    EXPECT_EQ(ran.status, qv::medium::kExitFilesMissing) << ran.err;
    EXPECT_TRUE(fs::exists(dir.path() / "medium/MENU.EXE"));
    EXPECT_FALSE(fs::exists(dir.path() / "medium/quvaro-runtime/plugins/platforms/libqwayland-egl.so"));
    // The log names the missing plugin by its path under plugins.
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "Not found, left out of the medium: platforms/libqwayland-egl.so"),
              sink.lines.end());
}

TEST_F(MediumRunTest, TheProgramsAndINFFilesTheItemsStartAndTheAddedFilesTravelAtTheirPaths) {
    // Items start programs and INF files in several spellings. These are a lower-case "run", a
    // backslash and a capitalised folder (DOCS\show.sh, found as docs/show.sh), a quoted argument,
    // an INF name in other case (setup.inf, found as SETUP.INF), and xdg-open with a path as its
    // argument.
    dir.write("src/menu.def", std::string(kScript) +
                                  "ITEM=Setup|i|s|RUN setup.sh --fonts|icon.png|\n"
                                  "[Tools]\nITEM=Docs|i|s|run DOCS\\show.sh \"a b\"|icon.png|\n"
                                  "ITEM=Driver|i|s|INF setup.inf|icon.png|\n"
                                  "ITEM=Web|i|s|RUN xdg-open docs/index.html|icon.png|\n"
                                  "ITEM=-|i|s|RUN gone.sh|icon.png|\n");
    dir.write("src/setup.sh", "#!/bin/sh\n");
    dir.write("src/docs/show.sh", "#!/bin/sh\n");
    dir.write("src/SETUP.INF", "[Version]\n");
    dir.write("src/payload/big.bin", "payload");
    dir.write("src/payload/deep/more.txt", "more");
    dir.write("src/readme.txt", "read me");
    // A folder and an image must both carry the same files at the same paths.
    for (const std::string target : {"../medium", "../disc.iso"}) {
        SCOPED_TRACE(target);
        // --add takes a folder, with its trailing slash, or a single file, both relative to the
        // script's folder.
        const Ran ran = medium({"--add", "payload/", "--add", "readme.txt", "menu.def", target});
        ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
        fs::path root = dir.path() / "medium";
        if (target.ends_with(".iso")) {
            // The image is unpacked with bsdtar, keeping modes (-p), so the same checks, modes
            // included, run on its contents.
            root = dir.path() / "unpacked";
            fs::create_directory(root);
            ASSERT_TRUE(qv::runCommand({"bsdtar", "-xpf", (dir.path() / "disc.iso").string(), "-C", root.string()}, false)
                            .succeeded());
        }
        EXPECT_EQ(text(root / "setup.sh"), "#!/bin/sh\n");
        // Programs an item starts are made executable; the INF file stays 0644.
        EXPECT_EQ(modeOf(root / "setup.sh"), 0755u);
        EXPECT_EQ(text(root / "docs/show.sh"), "#!/bin/sh\n");
        EXPECT_EQ(text(root / "SETUP.INF"), "[Version]\n");
        EXPECT_EQ(modeOf(root / "SETUP.INF"), 0644u);
        EXPECT_EQ(text(root / "payload/big.bin"), "payload");
        EXPECT_EQ(text(root / "payload/deep/more.txt"), "more");
        EXPECT_EQ(text(root / "readme.txt"), "read me");
        EXPECT_FALSE(fs::exists(root / "docs/index.html")) << "an argument is no file of the medium";
    }
    // Programs and INF files count three: setup.sh, docs/show.sh and SETUP.INF. The added files
    // count three: big.bin, more.txt and readme.txt. Sizes this small round to 0.0 MB.
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "Programs and INF files: 3 files (0.0 MB)"), sink.lines.end());
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "Added: 3 files (0.0 MB)"), sink.lines.end());
}

TEST_F(MediumRunTest, ATargetFoundNowhereOrALicenceMissingIsNamedAndGivesStatusOne) {
    // Three targets: a path with a folder beside the script that does not exist, a bare name found
    // neither beside the script nor on this machine, and a missing INF file.
    dir.write("src/menu.def", std::string(kScript) + "ITEM=Setup|i|s|RUN Setup/install.sh|icon.png|\n"
                                                     "ITEM=Tool|i|s|RUN nowhere-tool|icon.png|\n"
                                                     "ITEM=Driver|i|s|INF driver.inf|icon.png|\n");
    // The codec library is then owned by no package, so its licence cannot be found.
    codecUnowned = true;
    const Ran ran = medium({"menu.def", "../medium"});
    EXPECT_EQ(ran.status, qv::medium::kExitFilesMissing) << ran.err;
    // These failures still leave the medium written; only the status and the log tell of them.
    EXPECT_TRUE(fs::exists(dir.path() / "medium/MENU.EXE"));
    // A bare name not beside the script is the user's system's: named, not missing.
    for (const std::string line : {"Not found, left out of the medium: Setup/install.sh (RUN, line 4)",
                                   "Expected on the user's system: nowhere-tool (RUN, line 5) (warning: not on this machine either)",
                                   "Not found, left out of the medium: driver.inf (INF, line 6)"})
        EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), line), sink.lines.end()) << line;
    // The codec library is named as having no owning package.
    EXPECT_NE(std::find_if(sink.lines.begin(), sink.lines.end(),
                           [](const std::string& line) { return line.find("libcodec.so.2 (no package owns it)") != std::string::npos; }),
              sink.lines.end());
}

TEST_F(MediumRunTest, AnAdditionThatClashesOrIsMissingIsRefused) {
    // A file under src/quvaro-runtime, so the runtime's name exists beside the script.
    dir.write("src/quvaro-runtime/x", "x");
    // Each set must be refused. The sets add the runtime folder's name, a file that does not
    // exist, and the same file twice under two spellings. The rest use "=" forms whose right-hand
    // side leaves the medium, is absolute, falls inside the runtime or is empty.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--add", "quvaro-runtime", "menu.def", "../medium"},
          std::vector<std::string>{"--add", "nothing-here", "menu.def", "../medium"},
          std::vector<std::string>{"--add", "back.png", "--add", "../src/back.png", "menu.def", "../medium"},
          std::vector<std::string>{"--add", "back.png=../outside.png", "menu.def", "../medium"},
          std::vector<std::string>{"--add", "back.png=/abs.png", "menu.def", "../medium"},
          std::vector<std::string>{"--add", "back.png=quvaro-runtime/back.png", "menu.def", "../medium"},
          std::vector<std::string>{"--add", "back.png=", "menu.def", "../medium"}}) {
        const Ran ran = medium(arguments);
        EXPECT_EQ(ran.status, qv::medium::kExitFailure) << arguments[1];
        // A refusal comes before anything is written, so the target folder must not exist
        // afterwards.
        EXPECT_FALSE(fs::exists(dir.path() / "medium")) << arguments[1];
    }
}

TEST_F(MediumRunTest, LibrariesThatCannotBeStrippedAreCopiedAsTheyAre) {
    // With strip failing, each library is copied as it is and the run still completes.
    stripFails = true;
    ASSERT_EQ(medium({"menu.def", "../medium"}).status, qv::medium::kExitComplete);
    EXPECT_EQ(text(dir.path() / "medium/quvaro-runtime/libQt6Core.so.6"), "core library");
    // The warning is given once for the run, not once per library.
    EXPECT_EQ(std::count_if(sink.lines.begin(), sink.lines.end(),
                            [](const std::string& line) { return line.find("could not be stripped") != std::string::npos; }),
              1);
}

// A copy that fails (as on a full disk, where strip fails too) is the failure
// named, with the system's reason; strip is not blamed.
TEST_F(MediumRunTest, AFailedCopyIsNamedWithItsReasonAndStripIsNotBlamed) {
    stripFails = true;
    // When strip is reached, each library in tools/libs is swapped for a named pipe. The copy that
    // follows the failed strip then finds no regular file.
    onStrip = [this] {
        for (const auto& library : fs::directory_iterator(tools / "libs")) {
            fs::remove(library.path());
            mkfifo(library.path().c_str(), 0600);
        }
    };
    const Ran ran = medium({"menu.def", "../medium"});
    EXPECT_EQ(ran.status, qv::medium::kExitFailure);
    // The copy's own reason is reported, and no strip warning appears anywhere in the log.
    EXPECT_NE(ran.err.find(": cannot be copied: not a regular file"), std::string::npos) << ran.err;
    for (const std::string& line : sink.lines) EXPECT_EQ(line.find("could not be stripped"), std::string::npos) << line;
    // A failed copy leaves no half-written medium.
    EXPECT_FALSE(fs::exists(dir.path() / "medium"));
}


// Each parameter is a Refusal: a name, a setup step on the fixture, the arguments, and a piece of
// the expected message.
class MediumRefusalTest : public MediumRunTest, public testing::WithParamInterface<Refusal> {};

// A refused run: exit 2, a message, and the target exactly as before.
TEST_P(MediumRefusalTest, RefusedAndNothingTouched) { expectRefusedUntouched(*this, GetParam()); }

// Each case prepares the files that make the run refuse; the shared check then confirms the target
// is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MediumRefusalTest,
    testing::Values(
        Refusal{"folder_with_other_files", [](MediumRunTest& t) { t.dir.write("out/notes.txt", "mine"); },
                {"menu.def", "../out"}, "holds other files (notes.txt); --force"},
        Refusal{"folder_in_the_way_of_the_runtime", [](MediumRunTest& t) { t.dir.write("out/quvaro-runtime", "a file"); },
                {"menu.def", "../out", "--force"}, "is in the way"},
        Refusal{"folder_where_the_menu_goes", [](MediumRunTest& t) { t.dir.write("out/MENU.EXE/x", "a folder"); },
                {"menu.def", "../out", "--force"}, "is a folder where the medium has a file"},
        Refusal{"target_is_a_file", [](MediumRunTest& t) { t.dir.write("out", "a file"); }, {"menu.def", "../out"},
                "exists and is not a folder"},
        Refusal{"target_is_a_link_to_nothing", [](MediumRunTest& t) { fs::create_symlink("gone", t.dir.path() / "out"); },
                {"menu.def", "../out"}, "out: is a link to nothing (gone); name a folder"},
        Refusal{"image_is_a_pipe", [](MediumRunTest& t) { mkfifo((t.dir.path() / "disc.iso").c_str(), 0600); },
                {"menu.def", "../disc.iso"}, "is not a regular file"},
        Refusal{"image_in_a_missing_folder", [](MediumRunTest&) {}, {"menu.def", "../none/disc.iso"}, "no such folder"},
        Refusal{"script_names_the_start_script",
                [](MediumRunTest& t) {
                    // The script names autorun.sh, and the target "." is the script's own folder.
                    // The script's file would therefore collide with the medium's start script,
                    // even with --force.
                    t.dir.write("src/menu.def", std::string(kScript) + "NOPREVIEW=autorun.sh\n");
                    t.dir.write("src/autorun.sh", "the author's own");
                },
                {"--force", "menu.def", "."}, "autorun.sh: it is one of the medium's own files"},
        Refusal{"script_names_the_image",
                [](MediumRunTest& t) {
                    // The target disc.iso, relative to src, is the very file the script uses as
                    // its music.
                    t.dir.write("src/menu.def", std::string(kScript) + "MUSIC=disc.iso\n");
                    t.dir.write("src/disc.iso", "music, as it happens");
                },
                {"menu.def", "disc.iso"}, "disc.iso: it is one of the medium's own files"},
        Refusal{"no_script", [](MediumRunTest&) {}, {"none.def", "../out"}, "none.def: no such script"},
        Refusal{"library_not_installed", [](MediumRunTest& t) { t.missingLibrary = "libgone.so.1"; },
                {"menu.def", "../out"}, "not installed: libgone.so.1 (needed by quvaro)"},
        Refusal{"opened_library_not_installed", [](MediumRunTest& t) { t.soundMissing = true; },
                {"menu.def", "../out"}, "not installed: libsound.so.1 (opened by the menu)"},
        Refusal{"loader_cannot_list", [](MediumRunTest& t) { t.unlistable = true; }, {"menu.def", "../out"},
                "cannot be listed"},
        Refusal{"font_missing", [](MediumRunTest&) {}, {"--font", "none.ttf", "menu.def", "../out"},
                "none.ttf: no such font file"},
        Refusal{"font_of_no_font_kind", [](MediumRunTest& t) { t.dir.write("src/notes.txt", "words"); },
                {"--font", "notes.txt", "menu.def", "../out"}, "notes.txt: is no TrueType or OpenType font"},
        Refusal{"font_twice", [](MediumRunTest& t) { t.dir.write("src/a/x.ttf", "font"); t.dir.write("src/b/X.TTF", "font"); },
                {"--font", "a/x.ttf", "--font", "b/X.TTF", "menu.def", "../out"}, "another font of that name is carried already"},
        Refusal{"usage", [](MediumRunTest&) {}, {"menu.def"}, "Usage: qvzmedium"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Runs the medium writer in a child that receives SIGTERM during the run
// (from inside the strip step); its exit status.
int stoppedRun(MediumRunTest& test, std::vector<std::string> arguments) {
    // A child process takes the signal, so the test process lives on to check the folder.
    const pid_t child = fork();
    if (child == 0) {
        // The program's stop handlers must be in place before the signal. Otherwise SIGTERM would
        // end the child outright, and waitpid would report a signal instead of an exit.
        qv::installStopSignals();
        // The signal is raised from inside the strip step, midway through writing.
        test.onStrip = [] { raise(SIGTERM); };
        std::ostringstream out, err;
        // _exit passes on the program's status without running the child's destructors or exit
        // handlers. The setup callback ignores the parsed command line and returns the fixture's
        // setup.
        _exit(qv::medium::runMediumProgram(arguments, test.sink, out, err, [&](const qv::medium::MediumCommandLine&) { return test.setup(); }));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal instead of an exit gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MediumStopTest : public MediumRunTest, public testing::WithParamInterface<const char*> {};

TEST_P(MediumStopTest, AStopSignalLeavesNothingBehind) {
    // A folder holding the user's file, to show that a stopped --force run into it leaves
    // notes.txt and nothing else.
    dir.write("kept/notes.txt", "mine");
    const auto before = listing(dir.path());
    // A stopped run exits with 128 plus the signal number, which is 143 for SIGTERM on Linux.
    EXPECT_EQ(stoppedRun(*this, {"--force", "menu.def", GetParam()}), 128 + SIGTERM);
    // The whole tree under dir is compared, so any staging folder, partial image or new folder
    // left behind fails the test.
    EXPECT_EQ(listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, MediumStopTest, testing::Values("../new", "../kept", "../disc.iso"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Names follow the order of the values: ../new, ../kept, ../disc.iso.
                             return std::string(info.index == 0 ? "new_folder" : info.index == 1 ? "folder_with_files" : "image");
                         });

}  // namespace
