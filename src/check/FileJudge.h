#pragma once
// What the checker is given (where the script's files are, and the probes
// that try them), and what one named file turns out to be: a name a package
// cannot hold, a file that is missing, packed without its folder or under
// a name another file takes, music the menu does not play, a picture it
// cannot show. Each name is judged once, however often it is named.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check/PageLayoutCheck.h"
#include "platform/CaseBlindPath.h"

namespace qv::check {

struct CheckProbes {
    // Why the menu cannot show the picture in the file (empty: it can), and
    // whether it can play the music in it.
    std::function<std::string(const std::string& path)> pictureProblem;
    std::function<bool(const std::string& path)> musicOpens;
    // The program a RUN command names, found as the menu would start it.
    std::function<bool(const std::string& program)> programFound;
    // A text's width in the menu's font (see PageLayoutCheck); none: texts
    // are not measured.
    TextWidth textWidth = {};
    // Programs declared the user's system's (--expect): not looked for here.
    std::set<std::string> expected = {};
    // The characters of a text that no font here draws (undrawnCharacters);
    // none: not asked.
    std::function<std::vector<char32_t>(const std::string& text)> undrawn = {};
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

class FileJudge {
public:
    struct Verdict {
        const char* kind;
        std::string text;
        bool error = true;  // false: a warning
    };
    using Errors = std::vector<Verdict>;

    // All three are borrowed.
    FileJudge(const CheckPlace& place, const CheckProbes& probes, CaseBlindResolver& resolver)
        : place_(place), probes_(probes), resolver_(resolver) {}

    // value: the name as written (no "#" path); music: named as music.
    const Errors& judge(const std::string& value, bool music);
    // For a name that names nothing in folder: "; did you mean 'NAME'?"
    // with the nearest entry of its own folder (found case-blind) when one
    // is a slip away, else nothing. Only the first few names get one: the
    // search reads a folder's every name.
    std::string nearName(const std::filesystem::path& folder, std::string_view written);
    void clear() {
        verdicts_.clear();
        stored_.clear();
        nearNamesLeft_ = kNearNames;
    }

private:
    Errors look(const std::string& value, bool music);

    const CheckPlace& place_;
    const CheckProbes& probes_;
    CaseBlindResolver& resolver_;
    std::map<std::pair<std::string, bool>, Errors> verdicts_;  // (name as written, music) -> errors
    std::map<std::string, std::pair<std::string, std::string>> stored_;  // stored name -> (file, name as written)
    int nearNamesLeft_ = kNearNames;
    static constexpr int kNearNames = 64;
};

}  // namespace qv::check
