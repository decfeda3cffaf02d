// What a medium refuses to carry or to touch: links out of the script's folder (a fake home holding a marker), paths that would take the place of the medium's own names or of each other without regard to case, the output itself; the modes it sets whatever the builder's umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "medium/DiscFiles.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "support/MediumRunFixture.h"

namespace {

namespace fs = std::filesystem;
using qv::test::kScript;
using qv::test::MediumRunTest;
using qv::test::modeOf;
using qv::test::Ran;
using qv::test::text;

struct BoundCase {
    std::string name;
    std::string items;                          // item lines after the main page's own
    std::vector<std::string> files;             // made beside the script ("content of NAME")
    std::vector<std::pair<std::string, std::string>> links;  // link beside the script -> where it points
    std::vector<std::string> options;           // before the script's name
    int status;
    std::string said;                           // in the refusal, or a carried file's path
    std::string target = "../medium";
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class MediumBoundsTest : public MediumRunTest, public testing::WithParamInterface<BoundCase> {};

TEST_P(MediumBoundsTest, WhatLeavesTheScriptsFolderOrTakesAnotherPlaceIsRefusedBeforeAnythingIsWritten) {
    const BoundCase& c = GetParam();
    // The builder's home, with a secret that must never travel.
    dir.write("home/.ssh/id_rsa", "MARKER: the builder's key");
    dir.write("src/menu.def", std::string(kScript) + c.items);
    for (const std::string& file : c.files) dir.write("src/" + file, "content of " + file);
    for (const auto& [link, to] : c.links) {
        fs::create_directories((source / link).parent_path());
        fs::create_directory_symlink(to, source / link);
    }
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"menu.def", c.target});
    const Ran ran = medium(arguments);
    EXPECT_EQ(ran.status, c.status) << ran.err << testing::PrintToString(sink.lines);
    const fs::path medium = source / c.target;
    if (c.status == qv::medium::kExitFailure) {
        EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
        EXPECT_FALSE(fs::exists(medium / "MENU.EXE")) << "nothing is written";
    } else {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(medium / c.said))) << c.said;
    }
    // Whatever happened, the secret is nowhere in what was written.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(medium, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) {
            EXPECT_EQ(text(it->path()).find("MARKER"), std::string::npos) << it->path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, MediumBoundsTest,
    testing::Values(
        BoundCase{"a_word_linking_to_the_home", "ITEM=Home|i|s|RUN xdg-open userhome|icon.png|\n", {},
                  {{"userhome", "../home"}}, {}, qv::medium::kExitFailure,
                  "userhome (RUN, line 4): userhome leads through a link to "},
        BoundCase{"a_word_linking_to_the_parent", "ITEM=Up|i|s|RUN xdg-open up|icon.png|\n", {}, {{"up", ".."}}, {},
                  qv::medium::kExitFailure, "outside the script's folder"},
        BoundCase{"a_link_inside_a_carried_folder", "ITEM=Docs|i|s|RUN xdg-open docs|icon.png|\n", {"docs/a.txt"},
                  {{"docs/keys", "../../home/.ssh"}}, {}, qv::medium::kExitFailure, "docs/keys is a link to "},
        BoundCase{"a_program_linking_out", "ITEM=Setup|i|s|RUN setup.sh|icon.png|\n", {},
                  {{"setup.sh", "../home/.ssh/id_rsa"}}, {}, qv::medium::kExitFailure, "setup.sh leads through a link"},
        BoundCase{"links_inside_are_carried_as_what_they_point_at", "ITEM=Docs|i|s|RUN xdg-open docs|icon.png|\n",
                  {"docs/manual/index.html"}, {{"docs/latest", "manual"}}, {}, qv::medium::kExitComplete,
                  "docs/latest/index.html"},
        BoundCase{"a_loop_ends", "ITEM=Docs|i|s|RUN xdg-open docs|icon.png|\n", {"docs/a.txt"}, {{"docs/again", "."}},
                  {}, qv::medium::kExitComplete, "docs/a.txt"},
        BoundCase{"a_word_naming_the_output", "ITEM=Old|i|s|RUN xdg-open out|icon.png|\n", {"out/old.txt"}, {}, {},
                  qv::medium::kExitFailure, "out (RUN, line 4): it holds out, where the medium is written", "out"},
        BoundCase{"a_twin_of_the_runtime_folder", "ITEM=Libs|i|s|RUN xdg-open QUVARO-RUNTIME|icon.png|\n",
                  {"QUVARO-RUNTIME/libQt6Core.so.6"}, {}, {}, qv::medium::kExitFailure,
                  "would take the place of the medium's own quvaro-runtime"},
        BoundCase{"a_twin_of_the_checksums", "ITEM=Driver|i|s|INF sha256sums|icon.png|\n", {"sha256sums"}, {}, {},
                  qv::medium::kExitFailure, "would take the place of the medium's own SHA256SUMS"},
        BoundCase{"a_file_where_a_folder_goes", "ITEM=Driver|i|s|INF setup.inf|icon.png|\n", {"setup.inf", "a.txt"}, {},
                  {"--add", "a.txt=SETUP.INF/x"}, qv::medium::kExitFailure,
                  "needs a folder SETUP.INF where the medium already has the file setup.inf"},
        BoundCase{"two_spellings_of_a_folder",
                  "ITEM=A|i|s|RUN xdg-open docs/a.txt|icon.png|\nITEM=B|i|s|RUN xdg-open Docs/b.txt|icon.png|\n",
                  {"docs/a.txt", "Docs/b.txt"}, {}, {}, qv::medium::kExitFailure, "spells the folder docs as Docs"},
        BoundCase{"add_into_a_folder", "", {"a.txt"}, {}, {"--add", "a.txt=docs/"}, qv::medium::kExitComplete,
                  "docs/a.txt"}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

// --add names a thing on purpose: a folder outside the script's, through a
// link or not, is carried (the links inside it stay inside it).
TEST_F(MediumBoundsTest, AnAdditionCarriesWhatItNamesOnPurpose) {
    dir.write("home/.ssh/id_rsa", "MARKER: carried on purpose");
    fs::create_directory_symlink("../home", source / "userhome");
    const Ran ran = medium({"--add", "userhome", "menu.def", "../medium"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    EXPECT_EQ(text(dir.path() / "medium/userhome/.ssh/id_rsa"), "MARKER: carried on purpose");
}

// Under a umask that shuts others out, the medium's folders and programs
// are still 0755 and its other files 0644, and an image is the same bytes
// as under the usual umask.
TEST_F(MediumBoundsTest, ModesAreTheKitsWhateverTheUmask) {
    dir.write("src/setup.sh", "#!/bin/sh\n");
    dir.write("src/docs/a.txt", "a");
    dir.write("src/menu.def", std::string(kScript) + "ITEM=S|i|s|RUN setup.sh docs|icon.png|\n");
    const qv::test::Epoch epoch("1700000000");
    struct Umask {
        mode_t before;
        explicit Umask(mode_t mask) : before(umask(mask)) {}
        ~Umask() { umask(before); }
    };
    std::vector<uint8_t> images[2];
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const Umask scoped(mask);
        const std::string name = "../disc" + std::to_string(mask) + ".iso";
        ASSERT_EQ(medium({"menu.def", name}).status, qv::medium::kExitComplete);
        images[mask == 077] = qv::test::readFile(source / name);
    }
    EXPECT_TRUE(images[0] == images[1]) << "an image is the same bytes under any umask";
    {
        const Umask scoped(077);
        ASSERT_EQ(medium({"menu.def", "../medium"}).status, qv::medium::kExitComplete);
    }
    const fs::path medium = dir.path() / "medium";
    EXPECT_EQ(modeOf(medium), 0755u);
    for (const auto& entry : fs::recursive_directory_iterator(medium)) {
        const std::string name = entry.path().lexically_relative(medium).string();
        const unsigned expected = entry.is_directory() ? 0755u
                                  : name == "MENU.EXE" || name == "autorun.sh" || name == "setup.sh" ? 0755u
                                                                                                        : 0644u;
        EXPECT_EQ(modeOf(entry.path()), expected) << name;
    }
}

// Thousands of words, each naming one of thousands of files in another
// case: every folder is listed a bounded number of times, whatever the
// number of words (the cost was words times files).
TEST_F(MediumBoundsTest, ManyWordsOverManyFilesListTheFolderOnce) {
    constexpr int kFiles = 3000;
    std::vector<qv::medium::CommandTarget> targets;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "doc" + std::to_string(i) + ".txt";
        dir.write("src/docs/" + name, "a");
        targets.push_back({qv::medium::CommandTarget::Kind::Argument, "DOCS\\" + qv::toUpperAscii(name), 4});
    }
    const uint64_t before = qv::CaseBlindResolver::listingsRead();
    const qv::medium::DiscPlan plan = qv::medium::planDisc(targets, {}, {"MENU.EXE"}, {});
    EXPECT_LE(qv::CaseBlindResolver::listingsRead() - before, 3u);
    ASSERT_FALSE(plan.refused) << *plan.refused;
    EXPECT_EQ(plan.targets.size(), static_cast<size_t>(kFiles));
}

}  // namespace
