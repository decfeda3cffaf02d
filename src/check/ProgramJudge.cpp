#include "check/ProgramJudge.h"

#include "check/FindingWords.h"
#include "platform/FolderBound.h"
#include "platform/ProcessStarter.h"
#include "script/ItemAction.h"

namespace qv::check {

namespace fs = std::filesystem;

// A file the script names by a relative path that leads through a link out
// of the script's folder: a medium does not carry it (a link to a home
// folder would carry its secrets).
bool ProgramJudge::leadsOut(const std::string& named, const fs::path& found, const fs::path& folder, int line) {
    const auto outside = leadsOutside(found, folder);
    if (!outside) return false;
    add_("link", line, true, inQuotes(named) + " leads through a link to " + inQuotes(outside->string()) +
                                 ", outside the script's folder: a medium does not carry it");
    return true;
}

// A further word of a RUN line, read as a medium reads it: one that names a
// file or folder here must stay inside the script's folder; one that names
// nothing but is a slip away from a name beside the script (a misspelt
// document), or names a file in a folder that is there, is an error. Options,
// addresses and words close to nothing stay the program's arguments.
void ProgramJudge::runWord(const std::string& word, int line) {
    if (word.empty() || word[0] == '-' || word.find("://") != std::string::npos) return;
    const fs::path written = pathFromScriptName(word);
    if (written.is_absolute()) return;
    if (const auto named = resolver_.resolveExisting((place_.fileFolder / written).string())) {
        leadsOut(word, *named, place_.fileFolder, line);
        return;
    }
    std::string near = files_.nearName(place_.fileFolder, word);
    const fs::path first = *written.begin();
    const bool inAFolderHere = written.has_parent_path() && first != ".." &&
                               resolver_.resolveExisting((place_.fileFolder / first).string()).has_value();
    if (!near.empty() || inAFolderHere)
        add_("word", line, true, "RUN names " + inQuotes(word) + ", which does not exist" + near +
                                    " (a medium carries what RUN words name beside the script)");
}

// A RUN program beside the menu is read as the menu starts it; one named by
// an absolute path, or a bare name not beside the menu, is the user's
// system's, worth a word only when this machine lacks it too.
void ProgramJudge::run(const std::vector<std::string>& arguments, int line) {
    for (size_t i = 1; !place_.packaged && i < arguments.size(); ++i) runWord(arguments[i], line);
    const std::string program = arguments.empty() ? std::string() : arguments[0];
    const fs::path written = pathFromScriptName(program);
    std::optional<fs::path> beside;
    fs::path besideIn = place_.fileFolder;
    if (!program.empty() && !written.is_absolute()) {
        beside = resolver_.resolveExisting((place_.fileFolder / written).string());
        if (!beside) {
            besideIn = runFolder_();
            beside = resolver_.resolveExisting((runFolder_() / written).string());
        }
    }
    if (beside) {
        if (leadsOut(program, *beside, besideIn, line)) return;
        if (const auto problem = launchProblem(*beside))
            add_("launch", line, true, "program " + inQuotes(program) + " cannot be started: " + *problem);
        else if (compiledWithoutExecute(*beside))
            add_("launch", line, false,
                "program " + inQuotes(program) + " has no execute permission: started from this folder it does not "
                "run (chmod +x it; a medium carries it with one)");
        return;
    }
    const bool systemProgram =
        written.is_absolute() || (!program.empty() && program.find_first_of("/\\") == std::string::npos);
    // Beside the script, but files are looked for from another folder.
    if (!place_.packaged && !program.empty() && !written.is_absolute() && scriptFolder_ != place_.fileFolder &&
        resolver_.resolveExisting((scriptFolder_ / written).string())) {
        add_("program", line, false,
            "program " + inQuotes(program) + " is beside the script, but its files are looked for in " +
                inQuotes(place_.fileFolder.string()) + ": run from the script's folder");
        return;
    }
    if (systemProgram && (everyDesktopHas(program) || probes_.expected.count(program))) return;
    if (probes_.programFound && !program.empty() && probes_.programFound(program)) return;
    // A slip away from a program beside the script is worth naming either way.
    const std::string near = written.is_absolute() ? std::string() : files_.nearName(place_.fileFolder, program);
    if (systemProgram)
        add_("program", line, false,
            "program " + inQuotes(program) + " is expected on the user's system, and is not on this machine either" + near);
    else
        add_("program", line, false, "program " + inQuotes(program) + " is neither beside the menu nor on the PATH" + near);
}

void ProgramJudge::inf(const std::string& name, int line) {
    const auto found = resolver_.resolveExisting(absoluteInfName(name, runFolder_().string()));
    if (!found) add_("inf", line, true, "INF file " + inQuotes(name) + " does not exist");
    else if (!pathFromScriptName(name).is_absolute()) leadsOut(name, *found, runFolder_(), line);
}

const fs::path& ProgramJudge::runFolder_() const { return place_.runFolder.empty() ? place_.fileFolder : place_.runFolder; }

}  // namespace qv::check
