#include "medium/DiscFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "medium/MediumTexts.h"
#include "medium/StagingFolder.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/Failure.h"
#include "platform/ProcessStarter.h"
#include "script/ItemAction.h"
#include "script/ScriptReader.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

// A folder given to --add is walked at most this deep and this wide: a
// loop of bind mounts or a huge tree ends with a refusal, not a hang.
constexpr size_t kMaxAddedFiles = 1000000;

std::string describe(const CommandTarget& target) {
    return target.named + (target.kind == CommandTarget::Kind::Inf ? " (INF" : " (RUN") + ", line " +
           std::to_string(target.line) + ")";
}

// A relative path that stays inside the current folder; nothing otherwise.
std::optional<fs::path> insideHere(const fs::path& found) {
    if (found.is_absolute()) return std::nullopt;
    const fs::path normal = found.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") return std::nullopt;
    return normal;
}

unsigned modeOf(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & 0111)) return kProgramMode;
    return kDataMode;
}

// The medium's files by destination, compared as discs are read (without
// regard to case): a file named twice goes once, two files at one place
// are a clash.
class Carried {
public:
    enum class Take { New, Same, Clash };
    Take take(const fs::path& destination, const fs::path& source) {
        const auto [at, added] = sources_.try_emplace(toUpperAscii(destination.string()), source);
        if (added) return Take::New;
        std::error_code ec;
        return fs::equivalent(at->second, source, ec) ? Take::Same : Take::Clash;
    }

private:
    std::map<std::string, fs::path> sources_;
};

std::string clashWith(const fs::path& destination) {
    return "the medium already has another file at " + destination.string();
}

// The plain files under a folder, carried under destination; a file
// already carried goes once; a staging folder of a medium being written
// (or left by a killed run) is never carried. The reason when the folder
// cannot be taken.
std::optional<std::string> addTree(const fs::path& source, const fs::path& destination, Carried& taken,
                                   std::vector<DiscFile>& files) {
    size_t count = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (++count > kMaxAddedFiles) return "holds more than a million files";
        if (it->is_directory(ec) && isStagingFolderName(it->path().filename().string())) {
            it.disable_recursion_pending();
            continue;
        }
        // Only plain files travel; a link, device or pipe is no file of a disc.
        const fs::path at = destination / it->path().lexically_relative(source);
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const Carried::Take took = taken.take(at, it->path());
        if (took == Carried::Take::Clash) return clashWith(at) + " (" + it->path().string() + " would replace it)";
        if (took == Carried::Take::New) files.push_back({it->path(), at, modeOf(it->path())});
    }
    if (ec) return Failure::ofError(ec.value()).describe("cannot be read");
    return std::nullopt;
}

// Whether path is folder or inside it (both made absolute, links followed).
bool holds(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    const fs::path outer = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    const fs::path inner = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path rest = inner.lexically_relative(outer);
    return !rest.empty() && *rest.begin() != "..";
}

}  // namespace

std::vector<CommandTarget> commandTargets(std::FILE* script) {
    // Every item line, in whatever section: a disc carries what any of them starts.
    class Targets : public ScriptVisitor {
    public:
        bool entry(const SectionHeader*, const ScriptEntry& entry) override {
            if (!entry.isItem()) return true;
            if (entry.isSpacer()) return true;  // a spacer starts nothing
            const ItemFields fields = entry.fields();
            const SplitCommand command = splitCommand(fields[3]);
            if (command.verb == "RUN") {
                const std::vector<std::string> words = runArguments(command.argument);
                found.push_back({CommandTarget::Kind::Run, words.empty() ? std::string() : words[0], entry.line});
                for (size_t i = 1; i < words.size(); ++i)
                    if (!words[i].empty()) found.push_back({CommandTarget::Kind::Argument, words[i], entry.line});
            } else if (command.verb == "INF") {
                found.push_back({CommandTarget::Kind::Inf, command.argument, entry.line});
            }
            return true;
        }
        std::vector<CommandTarget> found;
    } targets;
    readScript(script, targets);
    return std::move(targets.found);
}

DiscPlan planDisc(const std::vector<CommandTarget>& targets, const std::vector<std::string>& additions,
                  const std::vector<std::string>& reserved,
                  const std::function<bool(std::string_view program)>& onPath, const std::filesystem::path& output) {
    DiscPlan plan;
    Carried taken;
    for (const CommandTarget& target : targets) {
        const bool run = target.kind == CommandTarget::Kind::Run;
        const bool argument = target.kind == CommandTarget::Kind::Argument;
        const fs::path written = pathFromScriptName(target.named);
        if (written.is_absolute()) {
            // A file of the user's system (an installed program): not carried.
            std::error_code ec;
            if (run) plan.systemPrograms.push_back({describe(target), fs::is_regular_file(written, ec)});
            else if (!argument) plan.missing.push_back(describe(target));
            continue;
        }
        const auto found = target.named.empty() ? std::nullopt : resolveExisting(target.named);
        std::error_code ec;
        const fs::file_status status = found ? fs::status(*found, ec) : fs::file_status();
        const auto inside = found ? insideHere(*found) : std::nullopt;
        if (argument) {
            // Words that name nothing here (options, addresses) are the program's business.
            if (!inside || *inside == ".") continue;
            if (fs::is_regular_file(status) && taken.take(*inside, *found) == Carried::Take::New) {
                plan.targets.push_back({*found, *inside, modeOf(*found)});
                plan.arguments.push_back(describe(target));
            } else if (fs::is_directory(status)) {
                if (auto refused = addTree(*found, *inside, taken, plan.targets)) {
                    plan.refused = target.named + ": " + *refused;
                    return plan;
                }
                plan.arguments.push_back(describe(target));
            }
            continue;
        }
        if (found && fs::is_regular_file(status)) {
            if (!inside) {
                plan.missing.push_back(describe(target) + ": outside the script's folder, so not on the medium");
                continue;
            }
            if (taken.take(*inside, *found) == Carried::Take::New)
                plan.targets.push_back({*found, *inside, run ? kProgramMode : kDataMode});
            continue;
        }
        const bool bareProgram = run && !target.named.empty() && target.named.find_first_of("/\\") == std::string::npos;
        if (bareProgram) plan.systemPrograms.push_back({describe(target), onPath && onPath(target.named)});
        else plan.missing.push_back(describe(target));
    }

    // Names at the root, upper case (discs are read case-blind): the
    // medium's own, and those the additions took.
    std::set<std::string> reservedNames, rootNames;
    for (const std::string& name : reserved) reservedNames.insert(toUpperAscii(name));
    rootNames = reservedNames;
    for (const std::string& addition : additions) {
        // SRC=DEST carries SRC at DEST, a path inside the medium; a name that
        // exists as written, "=" and all, is carried under its own name.
        std::string sourceText = addition;
        std::optional<fs::path> destination;
        std::error_code ec;
        if (const size_t equals = addition.find('=');
            equals != std::string::npos && !fs::exists(fs::symlink_status(addition, ec))) {
            sourceText = addition.substr(0, equals);
            fs::path dest = fs::path(addition.substr(equals + 1)).lexically_normal();
            if (!dest.empty() && dest.filename().empty()) dest = dest.parent_path();
            if (dest.empty() || dest.is_absolute() || *dest.begin() == ".." || dest == ".") {
                plan.refused = addition + ": the destination must be a path inside the medium";
                return plan;
            }
            destination = dest;
        }
        const fs::path source(sourceText);
        // "payload/" is named payload: the last component that is not empty.
        fs::path name = source.lexically_normal();
        if (name.filename().empty()) name = name.parent_path();
        name = destination ? *destination : name.filename();
        const fs::file_status status = fs::status(source, ec);
        if (name.empty() || name == "." || name == "..") {
            plan.refused = addition + ": name a file or folder by its own name";
            return plan;
        }
        const std::string root = toUpperAscii(name.begin()->string());
        // Several destinations may share a folder; none takes the medium's own names.
        const bool clash = destination ? reservedNames.count(root) > 0 : !rootNames.insert(root).second;
        if (clash) {
            plan.refused = addition + ": the medium already has " + name.begin()->string() + " at its root";
            return plan;
        }
        if (destination) rootNames.insert(root);
        // The medium itself never travels in it: each run would nest the last.
        if (!output.empty() && holds(source, output)) {
            plan.refused = addition + ": it holds " + output.string() + ", where the medium is written";
            return plan;
        }
        if (fs::is_regular_file(status)) {
            const Carried::Take took = taken.take(name, source);
            if (took == Carried::Take::Clash) {
                plan.refused = addition + ": " + clashWith(name) + " (named by the script's items)";
                return plan;
            }
            if (took == Carried::Take::New) plan.added.push_back({source, name, modeOf(source)});
        } else if (fs::is_directory(status)) {
            const size_t before = plan.added.size();
            if (auto refused = addTree(source, name, taken, plan.added)) {
                plan.refused = addition + ": " + *refused;
                return plan;
            }
            if (plan.added.size() == before) plan.missing.push_back(sourceText + " (--add: the folder holds no file to carry)");
        } else {
            plan.refused = addition + (fs::exists(status) ? ": is neither a file nor a folder" : ": no such file or folder");
            return plan;
        }
    }
    std::sort(plan.added.begin(), plan.added.end(),
              [](const DiscFile& a, const DiscFile& b) { return a.destination < b.destination; });
    return plan;
}

std::vector<std::string> discSummary(const DiscPlan& plan) {
    std::vector<std::string> lines;
    for (const std::string& argument : plan.arguments) lines.push_back("Carried, named by an item: " + argument);
    for (const SystemProgram& program : plan.systemPrograms)
        lines.push_back("Expected on the user's system: " + program.described +
                        (program.foundHere ? "" : " (warning: not on this machine either)"));
    return lines;
}

}  // namespace qv::medium
