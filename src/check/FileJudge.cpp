/*
 * Judges each file name a script uses and caches the findings under the key (name as written,
 * music flag), so judge only calls look the first time a key is seen. look checks in order:
 * whether a package can hold the upper-cased last name, whether the file exists (with a near name
 * offered), then, for a plain script only, case twins, a dropped folder and clashes of packed
 * names, and last the music or picture probe. stored_ is shared by every name judged, so a clash
 * shows up however far apart the two names are. nearNamesLeft_ caps the near-name searches, and
 * clear resets all three.
 */
#include "check/FileJudge.h"

#include "check/FindingWords.h"
#include "music/Module1.h"
#include "package/EntryName.h"
#include "package/PackageFormat.h"
#include "platform/AsciiText.h"
#include "platform/FileHandle.h"

namespace qv::check {

const FileJudge::Errors& FileJudge::judge(const std::string& value, bool music) {
    // The returned reference stays valid as later names are added, because std::map does not move
    // its elements on insert; clear invalidates it.
    auto found = verdicts_.find({value, music});
    if (found == verdicts_.end()) found = verdicts_.emplace(std::make_pair(value, music), look(value, music)).first;
    return found->second;
}

std::string FileJudge::nearName(const std::filesystem::path& folder, std::string_view written) {
    // The budget is spent even when no near name turns up, so once kNearNames calls have been
    // made, every later name gets none.
    if (nearNamesLeft_ <= 0) return {};
    --nearNamesLeft_;
    // The folder part as written (either separator), and the last name
    // ("Documentaion/" names Documentaion).
    std::string_view name = written;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
    // E.g. "docs/Readme.txt" cuts at 4, giving folderPart "docs/" and last "Readme.txt"; with no
    // separator the search runs in folder itself.
    const size_t cut = name.find_last_of("/\\");
    const std::string_view folderPart = cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1);
    const std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    // A folder part that does not resolve case-blind gives no suggestion at all.
    const auto where = folderPart.empty() ? std::optional(folder) : resolver_.resolveExisting((folder / pathFromScriptName(folderPart)).string());
    if (!where || last.empty()) return {};
    const std::vector<std::string> names = resolver_.entries(*where);
    const std::vector<std::string_view> views(names.begin(), names.end());
    const std::string_view near = closestWord(last, views);
    if (near.empty()) return {};
    // The folder part is kept as written so the suggestion reads like the script's own name.
    return "; did you mean " + inQuotes(std::string(folderPart) + std::string(near)) + "?";
}

// Looked at once per name: the probes may decode a large picture.
FileJudge::Errors FileJudge::look(const std::string& value, bool music) {
    Errors verdict;
    // The packed key is the last name upper-cased, e.g. "pics/a.png" becomes "A.PNG".
    const std::string stored = toUpperAscii(fileNamePart(value));
    const char* const kind = music ? "music" : "file";
    // A name a package cannot hold stops the judging here, and the later checks do not run.
    if (stored.size() > package::kMaxNameLength || !package::isPlainFileName(stored)) {
        verdict.push_back({kind, "a package cannot hold the name " + inQuotes(value), true});
        return verdict;
    }
    const auto found = resolver_.resolveExisting((place_.fileFolder / pathFromScriptName(value)).string());
    // A name that resolves but that openRegularFile refuses is reported as missing too.
    if (!found || !openRegularFile(*found)) {
        verdict.push_back({kind, "file " + inQuotes(value) + " does not exist" + nearName(place_.fileFolder, value), true});
        return verdict;
    }
    // A package's names are already its entries, so the twin, folder and clash checks only apply
    // to a plain script.
    if (!place_.packaged) {
        // On a disc or a FAT stick the two would be one; here the menu opens
        // the name as written, and the creator packs the same one.
        if (const std::vector<std::string> twins = resolver_.caseTwins(*found); !twins.empty())
            verdict.push_back({"twin", "file " + inQuotes(value) + " is " + inQuotes(found->filename().string()) +
                                             ", and " + inQuotes(twins.front()) +
                                             " beside it differs only in case: the menu opens the first; rename one "
                                             "(a disc or a FAT stick holds only one of them)",
                                  false});
        // A package stores file names only: the packed menu looks for the
        // folder, and two files of one name become one.
        if (fileNamePart(value).size() != value.size())
            verdict.push_back({"folder", "file " + inQuotes(value) + " is packed as " + stored +
                                                      ", without its folder: the packed menu looks for it under the "
                                                      "folder and does not find it", true});
        std::error_code ec;
        // The canonical path tells one file named twice ("a.png", "./A.PNG") from two files; ec
        // keeps a failure from throwing.
        const std::string file = std::filesystem::weakly_canonical(*found, ec).string();
        // The first file under a stored name keeps it; a different file later under that name is a
        // clash, and the same file again is not.
        const auto [first, isNew] = stored_.emplace(stored, std::make_pair(file, value));
        if (!isNew && first->second.first != file)
            verdict.push_back({"clash", "files " + inQuotes(first->second.second) + " and " + inQuotes(value) +
                                                     " are both packed as " + stored +
                                                     ": the package keeps the first, and the menu shows it for both", true});
    }
    if (music) {
        // The kind is checked first, so musicOpens is never asked about a file of a kind the menu
        // does not play.
        if (music::Module1::musicFileType(found->string()) == music::Module1::FileType::None)
            verdict.push_back({kind, "music " + inQuotes(value) + " is not a kind the menu plays (WAV, OGG, MP3, MOD, S3M, IT, XM)", true});
        else if (probes_.musicOpens && !probes_.musicOpens(found->string()))
            verdict.push_back({kind, "music " + inQuotes(value) + " cannot be played", true});
    } else if (probes_.pictureProblem) {
        if (const std::string problem = probes_.pictureProblem(found->string()); !problem.empty())
            verdict.push_back({kind, "picture " + inQuotes(value) + " is not shown: " + problem, true});
    }
    return verdict;
}

}  // namespace qv::check
