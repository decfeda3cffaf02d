// The script reference (quvaro-script(5)) names exactly the keys of the menu's key table, the key kinds drive which values name files, and a shown text leaves control bytes out.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "script/ItemLayout.h"
#include "script/ScriptKeys.h"
#include "script/ScriptReader.h"
#include "script/ScriptLine.h"

namespace {

// The keys the page's KEYS section lists: the word before "=" on each
// ".B" or ".BI" line that follows ".TP".
std::set<std::string> keysOfThePage() {
    std::ifstream page(QV_SCRIPT_PAGE);
    std::set<std::string> keys;
    std::string line;
    bool inKeys = false, afterTp = false;
    while (std::getline(page, line)) {
        if (line.starts_with(".SH")) inKeys = line == ".SH KEYS";
        if (inKeys && afterTp && (line.starts_with(".B ") || line.starts_with(".BI "))) {
            std::string word = line.substr(line.find(' ') + 1);
            keys.insert(word.substr(0, word.find('=')));
        }
        afterTp = line == ".TP";
    }
    return keys;
}

TEST(ScriptKeysTest, TheReferenceNamesEveryKeyOfTheTableAndNoOther) {
    std::set<std::string> table;
    for (const qv::ScriptKey& key : qv::scriptKeys()) table.insert(std::string(key.name));
    EXPECT_EQ(keysOfThePage(), table);
}

TEST(ScriptKeysTest, KindsTellFileKeysAndItems) {
    EXPECT_EQ(qv::findScriptKey("BACKPICTURE")->kind, qv::KeyKind::Picture);
    EXPECT_EQ(qv::findScriptKey("MUSIC")->kind, qv::KeyKind::Music);
    EXPECT_EQ(qv::findScriptKey("TITLE")->kind, qv::KeyKind::Text);
    EXPECT_TRUE(qv::scriptEntry("MENU=A").isItem());
    EXPECT_FALSE(qv::scriptEntry("STATUSTEXT=A").isItem());
    EXPECT_EQ(qv::findScriptKey("backpicture"), nullptr);  // keys are upper case by then
    EXPECT_EQ(qv::scriptEntry("NOPREVIEW=NONE.PNG").namedFiles(), (std::vector<std::string>{"NONE.PNG"}));
}

// The reference's table of layout modes is the menu's: number, items,
// arrangement, about and preview, row by row.
TEST(ScriptKeysTest, TheReferenceListsTheLayoutModesOfTheTable) {
    std::ifstream page(QV_SCRIPT_PAGE);
    std::vector<std::string> rows;
    std::string line, whole;
    bool inTable = false;
    while (std::getline(page, line)) {
        whole += line + "\n";
        if (line == "mode;items;arrangement;about;preview") inTable = true;
        else if (line == ".TE") inTable = false;
        else if (inTable) rows.push_back(line);
    }
    std::vector<std::string> table;
    for (const qv::LayoutMode& mode : qv::layoutModes()) {
        const auto at = [](qv::Point p) { return std::to_string(p.x) + ", " + std::to_string(p.y); };
        table.push_back(std::to_string(mode.number) + ";" + std::to_string(mode.items) + ";" + std::string(mode.described) +
                        ";" + (mode.aboutCentred ? std::to_string(mode.about.x) + ", (a)" : at(mode.about)) + ";" +
                        at(mode.preview));
    }
    EXPECT_EQ(rows, table);
    EXPECT_NE(whole.find("the layout mode: " + qv::layoutModeList() + " (see LAYOUT MODES)"),
              std::string::npos);
}

}  // namespace

namespace {

// A text the menu shows leaves control bytes out (a tab and UTF-8 stay).
TEST(ScriptLineTest, ControlBytesAreLeftOutOfShownTexts) {
    EXPECT_EQ(qv::withoutControls(std::string("a\0b\x0c\tc\x7f", 7)), "ab\tc");
    EXPECT_EQ(qv::withoutControls("caf\xC3\xA9"), "caf\xC3\xA9");
}

}  // namespace
