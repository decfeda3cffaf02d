#pragma once
// What the checker makes of a RUN or INF item: the program found as the
// menu starts it and read as the kernel would, a program of the user's
// system (the freedesktop tools, those --expect declares), the further
// words of a RUN line read as a medium reads them (a misspelt document),
// and names that lead through a link out of the script's folder.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check/FileJudge.h"
#include "platform/CaseBlindPath.h"

namespace qv::check {

class ProgramJudge {
public:
    // A finding: its kind (for the summing up), line, error or warning, text.
    using Add = std::function<void(const char* kind, int line, bool error, std::string text)>;

    // All borrowed.
    ProgramJudge(const CheckPlace& place, const CheckProbes& probes, CaseBlindResolver& resolver, FileJudge& files,
                 Add add)
        : place_(place), probes_(probes), resolver_(resolver), files_(files), add_(std::move(add)) {}

    // The folder of the script being checked (a program beside it, looked
    // for from another folder, is said so).
    void setScriptFolder(std::filesystem::path folder) { scriptFolder_ = std::move(folder); }

    // A RUN line's words (the program first), and an INF item's file.
    void run(const std::vector<std::string>& arguments, int line);
    void inf(const std::string& name, int line);

private:
    void runWord(const std::string& word, int line);
    bool leadsOut(const std::string& named, const std::filesystem::path& found, const std::filesystem::path& folder,
                  int line);
    const std::filesystem::path& runFolder_() const;

    const CheckPlace& place_;
    const CheckProbes& probes_;
    CaseBlindResolver& resolver_;
    FileJudge& files_;
    Add add_;
    std::filesystem::path scriptFolder_;
};

}  // namespace qv::check
