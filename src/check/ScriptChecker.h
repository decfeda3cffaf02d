#pragma once
// Checks a menu script the way the menu and the creator read it and finds
// what the menu would forgive silently: a missing main page, a MENU command
// to a page that does not exist, pages nothing reaches, items that do not
// fit, misspelt keys, colours and layout modes, files that are missing or
// do not decode, programs and INF files that are not there or cannot be
// started, texts that do not fit where the menu draws them, and names a
// package cannot hold. An error changes what the user sees or hears; a
// warning is worth a look. No widgets: pictures and music are tried
// through the probes the caller gives.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/FileJudge.h"
#include "check/PageLayoutCheck.h"
#include "check/ProgramJudge.h"
#include "platform/CaseBlindPath.h"
#include "platform/StopToken.h"
#include "script/ScriptReader.h"

namespace qv::check {

struct Finding {
    int line = 0;  // 1-based
    bool error = false;
    std::string text;
};

enum class CheckStatus { Checked, Unreadable, Stopped };

class ScriptChecker : private ScriptVisitor {
public:
    // Findings of one kind shown before the rest are summed up in one line.
    static constexpr size_t kShownPerKind = 20;

    ScriptChecker(CheckPlace place, CheckProbes probes) : place_(std::move(place)), probes_(std::move(probes)) {}
    // Its judges hold references into it.
    ScriptChecker(const ScriptChecker&) = delete;
    ScriptChecker& operator=(const ScriptChecker&) = delete;

    // Asked every few thousand lines and between files: true ends the
    // check with Stopped.
    void setStop(StopToken stop) { stop_ = std::move(stop); }

    // Findings in line order. The work is linear in the script (sections
    // found by lookup, each file looked at once) and its memory bounded by
    // the pages' items, whatever the number of other lines.
    CheckStatus check(const std::filesystem::path& script, std::vector<Finding>& findings);
    // After check: whether a MENU command naming this section opens one
    // (the menu's own rule decides).
    bool hasSection(std::string_view name) const;
    // After check: the page a MENU command naming this section opens, as the
    // checker saw it (the menu's view of the same script must match it).
    struct PageSeen {
        size_t keyLines = 0;
        size_t items = 0;          // 31 at most
        std::optional<int> mode;   // its last valid ITEMALIGNMODE
    };
    std::optional<PageSeen> page(std::string_view name) const;

private:
    // A section as the menu reads it: its key lines up to the next header
    // or the 31st item; the first section of a name is the one read. Only
    // what the end of the check needs is kept: the items (31 at most) and
    // the layout mode; the other keys are checked as they are read.
    using AboutText = std::optional<std::pair<int, std::string>>;  // (line, value cut to a bound)
    struct Section {
        std::string name;  // as written between the brackets
        std::string key;   // what the menu matches a name against; empty: none can
        int headerLine = 0;
        bool first = true;
        size_t keyLines = 0;
        std::vector<ScriptEntry> items;
        std::optional<int> mode;                         // its last valid ITEMALIGNMODE
        AboutText about;                                   // its last ABOUTTEXT
        int droppedLine = 0;                               // its first line past the 31st item
    };
    // The script as it is read.
    bool header(const SectionHeader& header) override;
    bool entry(const SectionHeader* section, const ScriptEntry& entry) override;
    void note(ScriptNote note, int line) override;
    const Section* findSection(std::string_view name) const;
    // What a page shows of the page before it where it sets none.
    struct Look {
        int mode = 0;
        const AboutText* about = nullptr;  // the section's whose about text shows; none: no text
    };
    // A page is checked in at most this many looks: a script of many paths
    // stays linear.
    static constexpr int kLooksPerPage = 8;
    void checkShown(const Section& section, const Look& look, bool page);
    void checkKey(Section& section, const ScriptEntry& entry);
    void checkFont(const std::string& shown, int line);
    void checkItem(const ScriptEntry& item);
    void checkFile(const std::string& value, int line, bool music);
    // kind: the finding's kind, for the summing up.
    void add(const char* kind, int line, bool error, std::string text);
    bool stopRequested() const { return stop_.requested(); }
    const std::filesystem::path& runFolder() const;

    CheckPlace place_;
    CheckProbes probes_;
    StopToken stop_;
    std::vector<Finding> findings_;
    struct KindCount {
        size_t count = 0;
        int firstHidden = 0;
        bool error = false;
    };
    std::map<std::string, KindCount> kinds_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> firstOfKey_;  // a section's key -> its first section
    CaseBlindResolver resolver_;  // each folder listed once, however many names look into it
    FileJudge files_{place_, probes_, resolver_};
    ProgramJudge programs_{place_, probes_, resolver_, files_,
                           [this](const char* kind, int line, bool error, std::string text) {
                               add(kind, line, error, std::move(text));
                           }};
    std::map<std::string, PageSeen> pages_;  // of the first sections read, by the menu's key
    std::set<std::pair<int, std::string>> said_;  // findings of the looks, once each
};

// One finding as editors and CI read it: "FILE:LINE: error: TEXT".
std::string formatFinding(const std::string& file, const Finding& finding);

}  // namespace qv::check
