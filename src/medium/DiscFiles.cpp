#include "medium/DiscFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "medium/MediumTexts.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileIdentity.h"
#include "platform/FolderBound.h"
#include "platform/Failure.h"
#include "platform/ProcessStarter.h"
#include "script/ItemAction.h"
#include "script/ScriptReader.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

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

// What the medium is written to, as files a walk must pass by: the folder
// (when it exists), or the image and its checksum.
std::vector<FileIdentity> outputIdentities(const fs::path& output) {
    std::vector<FileIdentity> ids;
    if (output.empty()) return ids;
    for (const fs::path& path : {output, fs::path(output.string() + ".sha256")})
        if (auto id = identityOf(path)) ids.push_back(*id);
    return ids;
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
            const SplitCommand command = splitCommand(fields.command);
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
    CarriedFiles taken(reserved);
    // One listing per folder, however many words name files in it.
    CaseBlindResolver resolver;
    std::error_code ec;
    const WalkBound scriptFolder{fs::current_path(ec), "the script's folder", outputIdentities(output)};
    const auto refuse = [&](std::string why) {
        plan.refused = std::move(why);
        return plan;
    };
    for (const CommandTarget& target : targets) {
        const bool run = target.kind == CommandTarget::Kind::Run;
        const bool argument = target.kind == CommandTarget::Kind::Argument;
        const fs::path written = pathFromScriptName(target.named);
        if (written.is_absolute()) {
            // A file of the user's system (an installed program): not carried.
            if (run)
                plan.systemPrograms.push_back(
                    {describe(target), fs::is_regular_file(written, ec) || (onPath && onPath(target.named))});
            else if (!argument) plan.missing.push_back(describe(target));
            continue;
        }
        const auto found = target.named.empty() ? std::nullopt : resolver.resolveExisting(target.named);
        const auto inside = found ? insideHere(*found) : std::nullopt;
        // Words that name nothing here (options, addresses) are the program's business.
        if (argument && (!inside || *inside == ".")) continue;
        if (inside) {
            // Taken from the script's folder only, never from where a link leads.
            if (auto outside = leadsOutside(*found, scriptFolder.folder))
                return refuse(describe(target) + ": " + found->string() + " leads through a link to " + outside->string() +
                              ", outside the script's folder: it is not carried (--add carries such a thing on purpose)");
            // The medium itself never travels in it: each run would nest the last.
            if (!output.empty() && holds(*found, output))
                return refuse(describe(target) + ": it holds " + output.string() + ", where the medium is written");
        }
        const fs::file_status status = found ? fs::status(*found, ec) : fs::file_status();
        if (argument) {
            if (fs::is_regular_file(status)) {
                const fs::path source = fs::canonical(*found, ec);
                const CarriedFiles::Take took = taken.take(*inside, source);
                if (took == CarriedFiles::Take::Refused) return refuse(describe(target) + ": " + taken.refusal());
                if (took == CarriedFiles::Take::New) {
                    plan.targets.push_back({source, *inside, carriedMode(source)});
                    plan.arguments.push_back(describe(target));
                }
            } else if (fs::is_directory(status)) {
                if (auto refused = carryFolder(*found, *inside, scriptFolder, taken, plan.targets))
                    return refuse(describe(target) + ": " + *refused);
                plan.arguments.push_back(describe(target));
            }
            continue;
        }
        if (found && fs::is_regular_file(status)) {
            if (!inside) {
                plan.missing.push_back(describe(target) + ": outside the script's folder, so not on the medium");
                continue;
            }
            const fs::path source = fs::canonical(*found, ec);
            const CarriedFiles::Take took = taken.take(*inside, source);
            if (took == CarriedFiles::Take::Refused) return refuse(describe(target) + ": " + taken.refusal());
            if (took == CarriedFiles::Take::New) plan.targets.push_back({source, *inside, run ? kProgramMode : kDataMode});
            continue;
        }
        const bool bareProgram = run && !target.named.empty() && target.named.find_first_of("/\\") == std::string::npos;
        if (bareProgram) plan.systemPrograms.push_back({describe(target), onPath && onPath(target.named)});
        else plan.missing.push_back(describe(target));
    }

    // Two additions by their own names may not share one: each would hide
    // the other's files.
    std::set<std::string> rootNames;
    for (const std::string& addition : additions) {
        // SRC=DEST carries SRC at DEST, a path inside the medium ("DEST/":
        // into the folder DEST); a name that exists as written, "=" and all,
        // is carried under its own name.
        std::string sourceText = addition;
        std::string destText;
        const size_t equals = addition.find('=');
        const bool hasDestination = equals != std::string::npos && !fs::exists(fs::symlink_status(addition, ec));
        if (hasDestination) {
            sourceText = addition.substr(0, equals);
            destText = addition.substr(equals + 1);
        }
        const fs::path source(sourceText);
        // "payload/" is named payload: the last component that is not empty.
        fs::path ownName = source.lexically_normal();
        if (ownName.filename().empty()) ownName = ownName.parent_path();
        ownName = ownName.filename();
        fs::path name = ownName;
        if (hasDestination) {
            name = fs::path(destText).lexically_normal();
            if (!name.empty() && name.filename().empty()) name = name.parent_path();
            if (name.empty() || name.is_absolute() || *name.begin() == ".." || name == ".")
                return refuse(addition + ": the destination must be a path inside the medium");
            if (destText.ends_with('/')) name /= ownName;
        }
        const fs::file_status status = fs::status(source, ec);
        if (name.empty() || name == "." || name == "..") return refuse(addition + ": name a file or folder by its own name");
        if (!hasDestination && !rootNames.insert(toUpperAscii(name.string())).second)
            return refuse(addition + ": the medium already has " + name.string() + " at its root");
        // The medium itself never travels in it: each run would nest the last.
        if (!output.empty() && holds(source, output))
            return refuse(addition + ": it holds " + output.string() + ", where the medium is written");
        if (fs::is_regular_file(status)) {
            const fs::path real = fs::canonical(source, ec);
            const CarriedFiles::Take took = taken.take(name, real);
            if (took == CarriedFiles::Take::Refused) return refuse(addition + ": " + taken.refusal());
            if (took == CarriedFiles::Take::New) plan.added.push_back({real, name, carriedMode(real)});
        } else if (fs::is_directory(status)) {
            // What --add names is carried on purpose; the links inside it stay inside it.
            const WalkBound added{fs::canonical(source, ec), "the folder " + sourceText, scriptFolder.skipped};
            const size_t before = plan.added.size();
            if (auto refused = carryFolder(added.folder, name, added, taken, plan.added))
                return refuse(addition + ": " + *refused);
            if (plan.added.size() == before) plan.missing.push_back(sourceText + " (--add: the folder holds no file to carry)");
        } else {
            return refuse(addition + (fs::exists(status) ? ": is neither a file nor a folder" : ": no such file or folder"));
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
