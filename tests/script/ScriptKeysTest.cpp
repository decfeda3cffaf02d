// The script reference (quvaro-script(5)) names exactly the keys of the menu's key table, the key kinds drive which values name files, and a shown text leaves control bytes out.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "script/ScriptKeys.h"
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
    EXPECT_TRUE(qv::isFileKey("BACKPICTURE"));
    EXPECT_TRUE(qv::isFileKey("MUSIC"));
    EXPECT_FALSE(qv::isFileKey("TITLE"));
    EXPECT_TRUE(qv::isItemKey("MENU"));
    EXPECT_FALSE(qv::isItemKey("STATUSTEXT"));
    EXPECT_EQ(qv::findScriptKey("backpicture"), nullptr);  // keys are upper case by then
    EXPECT_EQ(qv::fileNamesInLine("NOPREVIEW=NONE.PNG"), (std::vector<std::string>{"NONE.PNG"}));
}

}  // namespace

namespace {

// A text the menu shows leaves control bytes out (a tab and UTF-8 stay).
TEST(ScriptLineTest, ControlBytesAreLeftOutOfShownTexts) {
    EXPECT_EQ(qv::withoutControls(std::string("a\0b\x0c\tc\x7f", 7)), "ab\tc");
    EXPECT_EQ(qv::withoutControls("caf\xC3\xA9"), "caf\xC3\xA9");
}

}  // namespace
