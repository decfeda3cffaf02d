#include "check/FileJudge.h"

#include "check/FindingWords.h"
#include "music/Module1.h"
#include "package/EntryName.h"
#include "package/PackageFormat.h"
#include "platform/AsciiText.h"
#include "platform/FileHandle.h"

namespace qv::check {

const FileJudge::Errors& FileJudge::judge(const std::string& value, bool music) {
    auto found = verdicts_.find({value, music});
    if (found == verdicts_.end()) found = verdicts_.emplace(std::make_pair(value, music), look(value, music)).first;
    return found->second;
}

// Looked at once per name: the probes may decode a large picture.
FileJudge::Errors FileJudge::look(const std::string& value, bool music) {
    Errors verdict;
    const std::string stored = toUpperAscii(fileNamePart(value));
    const char* const kind = music ? "music" : "file";
    if (stored.size() > package::kMaxNameLength || !package::isPlainFileName(stored)) {
        verdict.emplace_back(kind, "a package cannot hold the name " + inQuotes(value));
        return verdict;
    }
    const auto found = resolver_.resolveExisting((place_.fileFolder / pathFromScriptName(value)).string());
    if (!found || !openRegularFile(*found)) {
        verdict.emplace_back(kind, "file " + inQuotes(value) + " does not exist");
        return verdict;
    }
    if (!place_.packaged) {
        // A package stores file names only: the packed menu looks for the
        // folder, and two files of one name become one.
        if (fileNamePart(value).size() != value.size())
            verdict.emplace_back("folder", "file " + inQuotes(value) + " is packed as " + stored +
                                                      ", without its folder: the packed menu looks for it under the "
                                                      "folder and does not find it");
        std::error_code ec;
        const std::string file = std::filesystem::weakly_canonical(*found, ec).string();
        const auto [first, isNew] = stored_.emplace(stored, std::make_pair(file, value));
        if (!isNew && first->second.first != file)
            verdict.emplace_back("clash", "files " + inQuotes(first->second.second) + " and " + inQuotes(value) +
                                                     " are both packed as " + stored +
                                                     ": the package keeps the first, and the menu shows it for both");
    }
    if (music) {
        if (music::Module1::musicFileType(found->string()) == music::Module1::FileType::None)
            verdict.emplace_back(kind, "music " + inQuotes(value) + " is not a kind the menu plays (WAV, OGG, MP3, MOD, S3M, IT, XM)");
        else if (probes_.musicOpens && !probes_.musicOpens(found->string()))
            verdict.emplace_back(kind, "music " + inQuotes(value) + " cannot be played");
    } else if (probes_.pictureProblem) {
        if (const std::string problem = probes_.pictureProblem(found->string()); !problem.empty())
            verdict.emplace_back(kind, "picture " + inQuotes(value) + " is not shown: " + problem);
    }
    return verdict;
}

}  // namespace qv::check
