#include "info/CheckCommand.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "info/OpenedPackage.h"
#include "package/EntryName.h"
#include "package/FolderWriter.h"
#include "platform/AsciiText.h"
#include "platform/TempPath.h"

namespace qv::info {
namespace {

namespace fs = std::filesystem;

int report(const std::string& file, const std::vector<check::Finding>& findings, std::ostream& out) {
    bool errors = false;
    for (const check::Finding& finding : findings) {
        out << check::formatFinding(file, finding) << "\n";
        errors = errors || finding.error;
    }
    return errors ? kDamaged : kSound;
}

// A private folder that goes with this object.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = systemTempPath() + "qvzcheckXXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

int checkPackage(const std::string& input, OpenedPackage& opened, const check::CheckProbes& probes,
                 std::ostream& out, std::ostream& err) {
    if (opened.names.empty()) {
        out << escapeControls(input) << ":1: error: the package holds no script: the menu does not start\n";
        return kDamaged;
    }
    ScratchFolder scratch;
    package::FolderWriter folder;
    if (scratch.path().empty() || !folder.open(scratch.path())) {
        err << "qvzinfo: cannot make a folder to check in: " << std::strerror(errno) << "\n";
        return kUsage;
    }
    // Unsafe names are the checker's finding, not files of ours; the last of
    // a repeated name is the one the menu keeps.
    package::PackageEntry entry;
    for (size_t i = 0; i < opened.names.size(); ++i) {
        if (opened.reader.next(entry) != package::ReadStatus::Ok) {
            err << "qvzinfo: " << describe(i, opened.names[i]) << " is damaged\n";
            return kUsage;
        }
        if (!package::isPlainFileName(entry.name)) {
            out << escapeControls(input) << ":1: error: " << describe(i, entry.name)
                << " has a name the menu refuses to unpack\n";
            continue;
        }
        folder.remove(entry.name);
        if (!folder.writeNew(entry.name, entry.data, entry.size)) {
            err << "qvzinfo: cannot unpack " << describe(i, entry.name) << ": " << std::strerror(errno) << "\n";
            return kUsage;
        }
    }
    std::vector<check::Finding> findings;
    std::error_code ec;
    const fs::path beside = fs::absolute(fs::path(input), ec).parent_path();
    check::ScriptChecker checker({scratch.path(), true, beside}, probes);
    if (checker.check(scratch.path() / opened.names.front(), findings) != check::CheckStatus::Checked) {
        err << "qvzinfo: cannot read the package's script\n";
        return kUsage;
    }
    return report(input, findings, out);
}

}  // namespace

int checkCommand(const std::string& input, const check::CheckProbes& probes, std::ostream& out, std::ostream& err) {
    uint64_t size = 0;
    FileHandle file = openRegularFile(input, size);
    if (!file) {
        err << "qvzinfo: cannot read " << escapeControls(input) << "\n";
        return kUsage;
    }
    const package::LocateResult found = package::locatePackage(file.get());
    file.reset();
    if (found.status == package::LocateStatus::Found) {
        int status = kSound;
        std::unique_ptr<OpenedPackage> opened = openPackage(input, err, status);
        if (!opened) return kUsage;  // a damaged package is an input that cannot be read
        return checkPackage(input, *opened, probes, out, err);
    }
    std::error_code ec;
    std::vector<check::Finding> findings;
    check::ScriptChecker checker({fs::current_path(ec), false, {}}, probes);
    if (checker.check(input, findings) != check::CheckStatus::Checked) {
        err << "qvzinfo: cannot read " << escapeControls(input) << "\n";
        return kUsage;
    }
    return report(input, findings, out);
}

}  // namespace qv::info
