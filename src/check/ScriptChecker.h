#pragma once
// Checks a menu script the way the menu and the creator read it and finds
// what the menu would forgive silently: a missing main page, a MENU command
// to a page that does not exist, pages nothing reaches, items that do not
// fit, misspelt keys, colours and layout modes, files that are missing or
// do not decode, programs and INF files that are not there, and names a
// package cannot hold. An error changes what the user sees or hears; a
// warning is worth a look. No widgets: pictures and music are tried
// through the probes the caller gives.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qv::check {

struct Finding {
    int line = 0;  // 1-based
    bool error = false;
    std::string text;
};

struct CheckProbes {
    // Whether the menu can show the picture / play the music in the file.
    std::function<bool(const std::string& path)> pictureDecodes;
    std::function<bool(const std::string& path)> musicOpens;
    // The program a RUN command names, found as the menu would start it.
    std::function<bool(const std::string& program)> programFound;
};

struct CheckPlace {
    // Where names without "#" are looked for: the script's folder for a
    // plain script (as the creator packs it), the unpacked folder for a
    // package.
    std::filesystem::path fileFolder;
    bool packaged = false;  // a package's script: names are its entries
    // Where INF files and RUN programs are looked for: the folder the menu
    // runs in (beside the package on a medium). Empty: fileFolder.
    std::filesystem::path runFolder;
};

enum class CheckStatus { Checked, Unreadable };

class ScriptChecker {
public:
    ScriptChecker(CheckPlace place, CheckProbes probes) : place_(std::move(place)), probes_(std::move(probes)) {}

    // Findings in line order.
    CheckStatus check(const std::filesystem::path& script, std::vector<Finding>& findings);
    // After check: whether a MENU command naming this section opens one
    // (the menu's own rule decides).
    bool hasSection(std::string_view name) const;

private:
    struct Section;
    static const Section* findSection(const std::vector<Section>& sections, std::string_view name);
    static int layoutMode(const Section& section, int fallback);
    void checkSection(const Section& section, const std::vector<Section>& sections, int defaultMode);
    void checkKey(const std::string& key, const std::string& value, int line);
    void checkItem(const std::string& value, int line, const std::vector<Section>& sections);
    void checkFile(const std::string& value, int line, bool music);
    void add(int line, bool error, std::string text);
    const std::filesystem::path& runFolder() const;

    CheckPlace place_;
    CheckProbes probes_;
    std::vector<Finding> findings_;
    std::set<std::string> sectionKeys_;  // of the sections read, by the menu's key
};

// One finding as editors and CI read it: "FILE:LINE: error: TEXT".
std::string formatFinding(const std::string& file, const Finding& finding);

}  // namespace qv::check
