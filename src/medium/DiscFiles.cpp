#include "medium/DiscFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/LineReader.h"
#include "platform/ProcessStarter.h"
#include "script/ScriptLine.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

constexpr unsigned kProgramMode = 0755, kDataMode = 0644;
// A folder given to --add is walked at most this deep and this wide: a
// loop of bind mounts or a huge tree ends with a refusal, not a hang.
constexpr size_t kMaxAddedFiles = 1000000;

std::string describe(const CommandTarget& target) {
    return target.named + (target.kind == CommandTarget::Kind::Run ? " (RUN" : " (INF") + ", line " +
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

}  // namespace

std::vector<CommandTarget> commandTargets(std::FILE* script) {
    std::vector<CommandTarget> targets;
    LineReader reader(script);
    std::string raw;
    for (int number = 1; reader.next(raw) == LineReader::Status::Line; ++number) {
        const KeyLine key = splitKeyLine(prepareScriptLine(raw));
        if (!isItemKey(key.key)) continue;
        const ItemFields fields = splitItemFields(key.value);
        if (fields[0].empty() || fields[0] == "-") continue;  // a spacer starts nothing
        const std::string_view command = trimBlanks(fields[3]);
        const size_t blank = command.find(' ');
        const std::string verb = toUpperAscii(command.substr(0, blank));
        const std::string_view argument = blank == std::string_view::npos ? std::string_view() : command.substr(blank + 1);
        if (verb == "RUN") {
            const std::vector<std::string> words = splitCommandLine(argument);
            targets.push_back({CommandTarget::Kind::Run, words.empty() ? std::string() : words[0], number});
        } else if (verb == "INF") {
            targets.push_back({CommandTarget::Kind::Inf, std::string(argument), number});
        }
    }
    return targets;
}

DiscPlan planDisc(const std::vector<CommandTarget>& targets, const std::vector<std::string>& additions,
                  const std::vector<std::string>& reserved,
                  const std::function<bool(std::string_view program)>& onPath) {
    DiscPlan plan;
    std::set<fs::path> taken;
    for (const CommandTarget& target : targets) {
        const fs::path written = pathFromScriptName(target.named);
        if (written.is_absolute()) {
            // A file of the user's system (an installed program): not carried.
            std::error_code ec;
            if (!fs::is_regular_file(written, ec)) plan.missing.push_back(describe(target));
            continue;
        }
        const auto found = target.named.empty() ? std::nullopt : resolveExisting(target.named);
        std::error_code ec;
        if (found && fs::is_regular_file(*found, ec)) {
            const auto inside = insideHere(*found);
            if (!inside) {
                plan.missing.push_back(describe(target) + ": outside the script's folder, so not on the medium");
                continue;
            }
            if (taken.insert(*inside).second)
                plan.targets.push_back({*found, *inside, target.kind == CommandTarget::Kind::Run ? kProgramMode : kDataMode});
            continue;
        }
        const bool bareProgram = target.kind == CommandTarget::Kind::Run && !target.named.empty() &&
                                 target.named.find_first_of("/\\") == std::string::npos;
        if (!(bareProgram && onPath && onPath(target.named))) plan.missing.push_back(describe(target));
    }

    std::set<std::string> rootNames;
    for (const std::string& name : reserved) rootNames.insert(toUpperAscii(name));
    for (const std::string& addition : additions) {
        const fs::path source(addition);
        // "payload/" is named payload: the last component that is not empty.
        fs::path name = source.lexically_normal();
        if (name.filename().empty()) name = name.parent_path();
        name = name.filename();
        std::error_code ec;
        const fs::file_status status = fs::status(source, ec);
        if (name.empty() || name == "." || name == "..") {
            plan.refused = addition + ": name a file or folder by its own name";
            return plan;
        }
        if (!rootNames.insert(toUpperAscii(name.string())).second) {
            plan.refused = addition + ": the medium already has " + name.string() + " at its root";
            return plan;
        }
        if (fs::is_regular_file(status)) {
            if (taken.insert(name).second) plan.added.push_back({source, name, modeOf(source)});
        } else if (fs::is_directory(status)) {
            size_t count = 0;
            for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
                if (++count > kMaxAddedFiles) {
                    plan.refused = addition + ": holds more than a million files";
                    return plan;
                }
                // Only plain files travel; a link, device or pipe is no file of a disc.
                // A file that a RUN or INF item already carries goes once.
                if (it->is_regular_file(ec) && !it->is_symlink(ec) &&
                    taken.insert(name / it->path().lexically_relative(source)).second)
                    plan.added.push_back({it->path(), name / it->path().lexically_relative(source), modeOf(it->path())});
            }
            if (ec) {
                plan.refused = addition + ": cannot be read: " + ec.message();
                return plan;
            }
        } else {
            plan.refused = addition + (fs::exists(status) ? ": is neither a file nor a folder" : ": no such file or folder");
            return plan;
        }
    }
    std::sort(plan.added.begin(), plan.added.end(),
              [](const DiscFile& a, const DiscFile& b) { return a.destination < b.destination; });
    return plan;
}

}  // namespace qv::medium
