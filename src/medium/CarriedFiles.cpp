/*
 * Collects the plain files under a folder into DiscFile entries and checks each destination
 * against everything taken before. Walk descends folders in sorted order, resolves links, and
 * hands each plain file to CarriedFiles::take. take keeps a map from upper-cased paths to their
 * first spelling and source. The CarriedFiles and the file list are passed by reference, so
 * several walks can share them and clashes are found across all of them. The first refusal stops
 * the walk and is returned as its sentence.
 */
#include "medium/CarriedFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "medium/MediumTexts.h"
#include "medium/StagingFolder.h"
#include "platform/AsciiText.h"
#include "platform/Failure.h"
#include "platform/FolderBound.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

// A walk ends with a refusal, not a hang, on a huge tree or a deep one.
constexpr size_t kMaxFiles = 1000000;
constexpr int kMaxDepth = 256;

class Walk {
public:
    Walk(const WalkBound& bound, CarriedFiles& taken, std::vector<DiscFile>& files)
        : bound_(bound), taken_(taken), files_(files) {}

    std::optional<std::string> folder(const fs::path& at, const fs::path& destination, int depth) {
        const auto id = identityOf(at);
        if (!id) return at.string() + ": cannot be read";
        // A link back to a folder on the way is a loop: it ends here.
        if (std::find(ancestors_.begin(), ancestors_.end(), *id) != ancestors_.end()) return std::nullopt;
        // Depth counts folders below the start: carryFolder begins at 0 and each subfolder adds
        // one, so up to 257 levels are read.
        if (depth > kMaxDepth) return at.string() + ": folders nested more than " + std::to_string(kMaxDepth) + " deep";
        std::error_code ec;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            // seen_ counts entries over the whole walk, not per folder, so the million is a limit
            // on the entire tree.
            if (++seen_ > kMaxFiles) return at.string() + ": holds more than a million files";
            entries.push_back(it->path());
        }
        if (ec) return Failure::ofError(ec.value()).describe(at.string() + ": cannot be read");
        // Sorting makes the walk's order, and so which clash is reported first, the same on every
        // run.
        std::sort(entries.begin(), entries.end());
        ancestors_.push_back(*id);
        for (const fs::path& entry : entries)
            if (auto refused = one(entry, destination / entry.filename(), depth)) return refused;
        ancestors_.pop_back();
        return std::nullopt;
    }

private:
    std::optional<std::string> one(const fs::path& entry, const fs::path& destination, int depth) {
        std::error_code ec;
        fs::path source = entry;
        if (fs::is_symlink(fs::symlink_status(entry, ec))) {
            if (auto outside = leadsOutside(entry, bound_.folder))
                return entry.string() + " is a link to " + outside->string() + ", outside " + bound_.described +
                       ": it is not carried (--add carries such a thing on purpose)";
            // The link is replaced by its target, so the file's contents and mode come from what
            // it points to. The destination keeps the link's name.
            source = fs::canonical(entry, ec);
            if (ec) return std::nullopt;  // a link to nothing carries nothing
        }
        const fs::file_status status = fs::status(source, ec);
        // Skipped identities are checked on the resolved target, so the output is left out even
        // when it is reached through a link.
        if (const auto id = identityOf(source);
            id && std::find(bound_.skipped.begin(), bound_.skipped.end(), *id) != bound_.skipped.end())
            return std::nullopt;
        if (fs::is_directory(status)) {
            if (isStagingFolder(entry)) return std::nullopt;
            return folder(source, destination, depth + 1);
        }
        // Only plain files travel; a device or pipe is no file of a disc.
        if (!fs::is_regular_file(status)) return std::nullopt;
        switch (taken_.take(destination, source)) {
            case CarriedFiles::Take::Refused: return taken_.refusal();
            case CarriedFiles::Take::New: files_.push_back({source, destination, carriedMode(source)}); break;
            case CarriedFiles::Take::Same: break;
        }
        return std::nullopt;
    }

    const WalkBound& bound_;
    CarriedFiles& taken_;
    std::vector<DiscFile>& files_;
    std::vector<FileIdentity> ancestors_;
    size_t seen_ = 0;
};

}  // namespace

// stat follows links. A file that cannot be stat'ed gets the data mode.
unsigned carriedMode(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & 0111)) return kProgramMode;
    return kDataMode;
}

CarriedFiles::CarriedFiles(const std::vector<std::string>& ownNames) {
    // Keys are upper-cased so lookups ignore ASCII case. Of two names that differ only in case,
    // emplace keeps the first.
    for (const std::string& name : ownNames) own_.emplace(toUpperAscii(name), name);
}

CarriedFiles::Take CarriedFiles::refuse(std::string why) {
    refusal_ = std::move(why);
    return Take::Refused;
}

// Walks destination one component at a time, keeping the path so far as spelled and its upper-case
// key. Example: with "Docs/a.txt" taken, "DOCS/b.txt" reaches the folder key DOCS, finds the
// spelling Docs and is refused as a second spelling. "Docs/b.txt" passes the folder and adds
// DOCS/B.TXT as New.
CarriedFiles::Take CarriedFiles::take(const fs::path& destination, const fs::path& source) {
    const std::string wanted = destination.string();
    std::string upper, spelled;
    const auto parts = static_cast<size_t>(std::distance(destination.begin(), destination.end()));
    size_t index = 0;
    for (const fs::path& part : destination) {
        ++index;
        spelled += (spelled.empty() ? "" : "/") + part.string();
        upper = toUpperAscii(spelled);
        const bool last = index == parts;
        // Only the first component is checked against the medium's own names, so a reserved folder
        // name blocks everything below it.
        if (index == 1)
            if (const auto own = own_.find(upper); own != own_.end())
                return refuse(wanted + " (from " + source.string() + ") would take the place of the medium's own " +
                              own->second + " (discs and FAT sticks ignore case)");
        const auto there = entries_.find(upper);
        if (there == entries_.end()) {
            // A folder is stored with an empty source. That empty path is how later calls tell a
            // folder from a file.
            entries_.emplace(upper, Entry{spelled, last ? source : fs::path()});
            if (last) return Take::New;
            continue;
        }
        const Entry& entry = there->second;
        const bool thereIsFolder = entry.source.empty();
        if (!last && !thereIsFolder)
            return refuse(wanted + " (from " + source.string() + ") needs a folder " + spelled +
                          " where the medium already has the file " + entry.spelling + " (from " +
                          entry.source.string() + ")");
        if (last && thereIsFolder)
            return refuse(wanted + " (from " + source.string() + ") is a file where the medium already has the folder " +
                          entry.spelling);
        if (!last && entry.spelling != spelled)
            return refuse(wanted + " (from " + source.string() + ") spells the folder " + entry.spelling + " as " +
                          spelled + ": discs and FAT sticks ignore case, so the two would be one");
        if (last) {
            std::error_code ec;
            // Two destinations naming the same file on disk are accepted once. If equivalent
            // fails, ec is set, false is returned and the path is refused.
            if (fs::equivalent(entry.source, source, ec)) return Take::Same;
            return refuse("the medium already has another file at " + entry.spelling + " (from " + entry.source.string() +
                          "); " + wanted + " (from " + source.string() + ") would replace it");
        }
    }
    // Reached only when destination has no components, such as an empty path.
    return refuse(wanted + ": not a path inside the medium");
}

std::optional<std::string> carryFolder(const fs::path& folder, const fs::path& destination, const WalkBound& bound,
                                       CarriedFiles& taken, std::vector<DiscFile>& files) {
    return Walk(bound, taken, files).folder(folder, destination, 0);
}

}  // namespace qv::medium
