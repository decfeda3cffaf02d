// The page rules without widgets: what keys set, where items go (their files found with one listing of their folder), what hover changes, what a click does.
#include <gtest/gtest.h>

#include "menu/MenuPage.h"
#include "platform/CaseBlindPath.h"
#include "support/TempDir.h"
#include "script/ScriptKeys.h"

namespace {

using namespace qv;
using namespace qv::menu;
using qv::ScriptEntry;

// Builds each entry from a "KEY=VALUE" text through scriptEntry, so the tests see the same entries
// that script lines give.
ScriptEntry keyLine(const std::string& key, const std::string& value) { return qv::scriptEntry(key + "=" + value); }

std::vector<ScriptEntry> lines(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::vector<ScriptEntry> out;
    for (const auto& [key, value] : pairs) out.push_back(keyLine(key, value));
    return out;
}

// A later line overrides an earlier one even with an empty value, as TITLE shows. A value that
// cannot be read leaves the earlier one: an unknown colour name, alignment mode 3 after 7, and
// CROSSFADE "yes" after 1.
TEST(MenuPageKeysTest, LaterKeysOverrideAndUnknownValuesChangeNothing) {
    const PageKeys keys = readPageKeys(lines({{"TITLE", "First"}, {"TITLE", ""}, {"BACKCOLOR", "lred"},
                                              {"BACKCOLOR", "no such colour"}, {"ITEMALIGNMODE", "7"},
                                              {"ITEMALIGNMODE", "3"}, {"CROSSFADE", "1"}, {"CROSSFADE", "yes"},
                                              {"ABOUTTEXT", "a|b"}, {"MUSIC", "loop.wav"},
                                              {"NOPREVIEW", "#/pics/none.png"}, {"INFOFORECOLOR", "white"}}),
                                       "/tmp/1F69FE0.QVI/");
    EXPECT_EQ(keys.title, "");
    // "lred" reads as pure red, which in the 0x00BBGGRR order is 0x0000FF.
    EXPECT_EQ(keys.backColor, 0x0000FF);  // 0x00BBGGRR
    EXPECT_EQ(keys.alignMode, 7);
    EXPECT_EQ(keys.crossFade, true);
    // A bar in ABOUTTEXT becomes a carriage return.
    EXPECT_EQ(keys.aboutText, "a\rb");
    // A relative file name is joined to the page's folder; a leading # instead takes the rest as a
    // path of its own, as NOPREVIEW shows.
    EXPECT_EQ(keys.music, "/tmp/1F69FE0.QVI/loop.wav");
    EXPECT_EQ(keys.noPreviewFile, "/pics/none.png");
    EXPECT_EQ(keys.infoForeColor, 0xFFFFFF);
    // Keys that never appear stay unset rather than taking a default.
    EXPECT_EQ(keys.itemColor, std::nullopt);
    EXPECT_EQ(keys.titleIconFile, std::nullopt);
    EXPECT_TRUE(keys.items.empty());
}

TEST(MenuPageKeysTest, ItemAndMenuLinesUpToThirtyOne) {
    std::vector<ScriptEntry> many;
    // ITEM and MENU lines alternate, and both fill the same item list.
    for (int i = 0; i < 33; ++i) many.push_back(keyLine(i % 2 ? "MENU" : "ITEM", "I" + std::to_string(i)));
    const PageKeys keys = readPageKeys(many, "");
    // Of the 33 lines, only the first 31 are kept.
    ASSERT_EQ(keys.items.size(), 31u);
    // A bare caption is stored padded to a full set of empty bar-separated fields.
    EXPECT_EQ(keys.items[0], "I0||||||");
    EXPECT_EQ(keys.items[30], "I30||||||");
}

TEST(MenuPageLayoutTest, ModeOneWithFiveItems) {
    // Fields run caption, info, status, command, icon and preview; a "-" caption marks a spacer.
    const std::vector<std::string> stored{"Install|Copies files|Installing now|RUN setup.sh /q|icon.png|prev.png||||||",
                                          "Greyed|no command|Nothing||icon.png|||||||", "-||||||",
                                          "Tools|||MENU Tools|missing.png|#/nowhere.png||||||",
                                          "Quiet|info|-|QUIT||||||||"};
    // Mode 1 with the folder "/t/".
    const PageLayout page = layoutPage(1, stored, "/t/");
    EXPECT_EQ(page.itemCount, 5);
    EXPECT_TRUE(page.showSide);
    const ItemView& install = page.items[0];
    EXPECT_TRUE(install.shown && install.enabled);
    EXPECT_EQ(install.caption, "Install");
    // The info text is shown indented by two blanks.
    EXPECT_EQ(install.info, "  Copies files");
    EXPECT_EQ(install.statusText, "Installing now");
    EXPECT_EQ(install.command, "RUN setup.sh /q");
    EXPECT_EQ(install.previewFile, "/t/prev.png");  // the file rule applied
    // The icon name comes back upper-cased while the preview keeps its case; the expected values
    // here pin down that difference.
    EXPECT_EQ(install.iconFile, "/t/ICON.PNG");
    // The caption sits 36 right of and 5 below its icon (51-15, 295-290), and the info 52 right
    // and 20 below (67-15, 310-290).
    EXPECT_EQ(install.icon, (Point{15, 290}));
    EXPECT_EQ(install.captionAt, (Point{51, 295}));
    EXPECT_EQ(install.infoAt, (Point{67, 310}));
    EXPECT_TRUE(page.items[1].shown);
    EXPECT_FALSE(page.items[1].enabled);  // no command: greyed
    // The spacer is not shown but is still counted, since itemCount is 5.
    EXPECT_FALSE(page.items[2].shown);    // spacer
    EXPECT_EQ(page.items[3].captionAt, (Point{336, 330}));
    EXPECT_EQ(page.items[3].previewFile, "/nowhere.png");
    // An empty icon field becomes the folder alone.
    EXPECT_EQ(page.items[4].iconFile, "/t/");  // the file rule on an empty field: no picture loads
}

TEST(MenuPageLayoutTest, ModeLimitsAndTheSideElements) {
    // Mode 0 keeps only 12 of the 13 items and still shows the side elements; mode 8 takes all 13
    // and hides them.
    const std::vector<std::string> thirteen(13, "I|||QUIT||||||||");
    const PageLayout narrow = layoutPage(0, thirteen, "");
    EXPECT_EQ(narrow.itemCount, 12);
    EXPECT_TRUE(narrow.showSide);
    EXPECT_EQ(narrow.items[0].icon, (Point{34, 360}));
    const PageLayout wide = layoutPage(8, thirteen, "");
    EXPECT_EQ(wide.itemCount, 13);
    EXPECT_FALSE(wide.showSide);
    EXPECT_EQ(wide.items[12].captionAt, (Point{51, 155}));
}

// current is the item under the pointer before the move, with 255 meaning none; change is what the
// move should produce, or nothing.
struct HoverCase {
    const char* name;
    int current, index;
    const char* status;
    std::optional<HoverChange> change;
};
void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }

class HoverChangeTest : public testing::TestWithParam<HoverCase> {};

TEST_P(HoverChangeTest, WhatMovingOntoAnItemChanges) {
    const HoverCase& c = GetParam();
    const auto change = hoverChange(c.current, c.index, "prev.png", c.status);
    ASSERT_EQ(change.has_value(), c.change.has_value());
    if (!change) return;
    EXPECT_EQ(change->hideInfo, c.change->hideInfo);
    EXPECT_EQ(change->previewFile, "prev.png");
    EXPECT_EQ(change->status, c.change->status);
}

// Coming from 255 gives hideInfo -1, and from another item gives that item. A status gains a
// leading carriage return, "-" empties it, and an empty one stays unset. Moving onto the same
// item, index 31 or a negative index changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Moves, HoverChangeTest,
    testing::Values(HoverCase{"from_no_item", 255, 0, "Install now", HoverChange{-1, "", "\rInstall now"}},
                    HoverCase{"from_another_item", 2, 0, "Install now", HoverChange{2, "", "\rInstall now"}},
                    HoverCase{"dash_empties_the_status", 255, 3, "-", HoverChange{-1, "", ""}},
                    HoverCase{"no_status_keeps_it", 255, 3, "", HoverChange{-1, "", std::nullopt}},
                    HoverCase{"the_same_item", 4, 4, "x", std::nullopt},
                    HoverCase{"past_the_items", 255, 31, "x", std::nullopt},
                    HoverCase{"negative", 255, -1, "x", std::nullopt}),
    [](const testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

TEST(ItemActionTest, CommandsByTheirVerb) {
    using Kind = ItemAction::Kind;
    const struct {
        const char* command;
        Kind kind;
        const char* argument;
    } cases[] = {{"run setup.sh /q", Kind::Run, "setup.sh /q"}, {"  MENU   Tools  ", Kind::Menu, "  TOOLS"},
                 {"quit", Kind::Quit, ""},                     {"INF drivers\\setup.inf", Kind::Inf, "DRIVERS\\SETUP.INF"},
                 {"", Kind::None, ""},                         {"play music.wav", Kind::None, ""}};
    for (const auto& c : cases) {
        const ItemAction action = itemAction(c.command);
        EXPECT_EQ(action.kind, c.kind) << c.command;
        EXPECT_EQ(action.argument, c.argument) << c.command;
    }
}

// Every key of the script's key table is one the page reads: a line of it
// with a value of its kind changes what the page shows.
TEST(PageKeysTest, EveryKeyOfTheTableIsRead) {
    for (const qv::ScriptKey& key : qv::scriptKeys()) {
        // File and text keys get "x.png"; the other kinds get a value they can read.
        std::string value = "x.png";
        switch (key.kind) {
            case qv::KeyKind::Colour: value = "#102030"; break;
            case qv::KeyKind::Mode: value = "7"; break;
            case qv::KeyKind::Switch: value = "1"; break;
            case qv::KeyKind::Item: value = "Caption|||QUIT||"; break;
            default: break;
        }
        const PageKeys read = readPageKeys({keyLine(std::string(key.name), value)}, "");
        // The optional fields count by being set, so a key whose read value is zero or false still
        // counts as read.
        const bool changed = read.title || read.titleIconFile || read.backPictureFile || read.backColor || read.aboutText ||
                             read.aboutColor || read.infoBackColor || read.infoForeColor || read.itemColor ||
                             read.alignMode || read.noPreviewFile || read.crossFade || read.music || read.statusText ||
                             !read.items.empty();
        EXPECT_TRUE(changed) << key.name;
    }
}

// A page's icons and previews, named in another case than their files':
// found, with one listing of their folder for the whole page.
TEST(MenuPageLayoutTest, APagesFilesAreFoundWithOneListing) {
    qv::test::TempDir dir;
    std::vector<std::string> stored;
    // The files are in lower case, while the icon and preview fields name them in other cases,
    // "I0.PNG" and "i0.PNG".
    for (int i = 0; i < 31; ++i) {
        dir.write("i" + std::to_string(i) + ".png", "icon");
        stored.push_back("Item|||QUIT|I" + std::to_string(i) + ".PNG|i" + std::to_string(i) + ".PNG");
    }
    const uint64_t before = qv::CaseBlindResolver::listingsRead();
    const PageLayout page = layoutPage(1, stored, dir.path().string() + "/");
    // The counter shows a single listing of the folder for the whole page, not one for each file.
    EXPECT_EQ(qv::CaseBlindResolver::listingsRead() - before, 1u);
    ASSERT_GT(page.items.size(), 10u);
    const size_t last = page.items.size() - 1;
    // The last laid-out item's icon and preview resolve to the file's real lower-case name.
    EXPECT_EQ(page.items[last].iconFile, (dir.path() / ("i" + std::to_string(last) + ".png")).string());
    EXPECT_EQ(page.items[last].previewFile, (dir.path() / ("i" + std::to_string(last) + ".png")).string());
}

}  // namespace
