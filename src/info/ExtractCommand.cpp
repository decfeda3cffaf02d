#include "info/ExtractCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "info/OpenedPackage.h"
#include "package/FolderWriter.h"
#include "platform/AsciiText.h"
#include "platform/StopSignals.h"

namespace qv::info {
namespace {

using package::FolderWriter;

// The temporary files of one extraction, removed unless handed over.
class Temporaries {
public:
    explicit Temporaries(const FolderWriter& folder) : folder_(folder) {}
    ~Temporaries() {
        for (const auto& [name, temporary] : files_) folder_.remove(temporary);
    }
    void add(const std::string& name, const std::string& temporary) { files_.emplace_back(name, temporary); }
    const std::vector<std::pair<std::string, std::string>>& files() const { return files_; }
    void release() { files_.clear(); }

private:
    const FolderWriter& folder_;
    std::vector<std::pair<std::string, std::string>> files_;  // entry name, temporary name; in package order
};

// Why a name in DIR cannot take the entry; empty when it can.
std::string conflict(const FolderWriter& folder, const std::string& name, bool force, const FileIdentity& package) {
    FileIdentity identity;
    switch (folder.inspect(name, &identity)) {
        case FolderWriter::Existing::None: return {};
        case FolderWriter::Existing::Other:
            return "is a symbolic link, a folder or a special file: it is never replaced";
        case FolderWriter::Existing::RegularFile:
            if (identity == package) return "is the package being extracted: it is never replaced";
            return force ? std::string() : "exists (--force replaces it)";
    }
    return {};
}

// Writes one entry into a new temporary file; false with errno set.
bool writeTemporary(const FolderWriter& folder, const package::PackageEntry& entry, std::string& temporary) {
    const int fd = folder.createTemporary(temporary);
    if (fd < 0) return false;
    bool ok = package::writeAll(fd, entry.data, entry.size);
    const int saved = errno;
    ok = (close(fd) == 0) && ok;
    if (!ok) {
        folder.remove(temporary);
        errno = saved ? saved : EIO;
    }
    return ok;
}

}  // namespace

int extractCommand(const std::vector<std::string>& operands, bool force, std::ostream& out, std::ostream& err) {
    const std::string& path = operands[0];
    const std::string dir = operands.size() > 1 ? operands[1] : ".";
    const std::vector<std::string> wanted(operands.begin() + std::min<size_t>(2, operands.size()), operands.end());
    FolderWriter folder;
    if (!folder.open(dir)) {
        err << "qvzinfo: " << escapeControls(dir) << ": cannot be opened as a folder: " << std::strerror(errno) << "\n";
        return kUsage;
    }
    int status = kSound;
    auto opened = openPackage(path, err, status);
    if (!opened) return status;
    const std::vector<std::string>& names = opened->names;
    if (const auto unsafe = firstUnsafeName(names)) {
        err << "qvzinfo: " << describe(*unsafe, names[*unsafe]) << ": not a plain file name, nothing extracted\n";
        return kDamaged;
    }

    // 1. The entries to write: the last of each name, the named ones only.
    std::map<std::string, size_t> chosen;  // name -> index of its last entry
    for (size_t i = 0; i < names.size(); ++i) {
        bool isWanted = wanted.empty();
        for (const std::string& w : wanted) isWanted = isWanted || equalsIgnoringCase(w, names[i]);
        if (isWanted) chosen[names[i]] = i;
    }
    bool refused = false;
    for (const std::string& w : wanted) {
        bool found = false;
        for (const auto& [name, index] : chosen) found = found || equalsIgnoringCase(w, name);
        if (!found) {
            err << "qvzinfo: " << escapeControls(w) << ": no such entry\n";
            refused = true;
        }
    }
    // 2. Every name free, or a regular file that may be replaced.
    for (const auto& [name, index] : chosen)
        if (const std::string why = conflict(folder, name, force, opened->identity); !why.empty()) {
            err << "qvzinfo: " << escapeControls(dir + "/" + name) << ": " << why << "\n";
            refused = true;
        }
    if (refused) {
        err << "qvzinfo: nothing extracted\n";
        return kUsage;
    }

    // 3. Each entry into a temporary file.
    Temporaries temporaries(folder);
    package::PackageEntry entry;
    for (size_t i = 0; i < names.size(); ++i) {
        if (const int sig = stopSignal()) return 128 + sig;
        const auto it = chosen.find(names[i]);
        if (it == chosen.end() || it->second != i) {
            opened->reader.skip();
            continue;
        }
        const package::ReadStatus read = opened->reader.next(entry);
        if (read != package::ReadStatus::Ok) {
            err << "qvzinfo: " << (read == package::ReadStatus::ReadFailed ? "read error at " : "damaged: ")
                << describe(i, names[i]) << (read == package::ReadStatus::ReadFailed ? "" : ": its content does not inflate to its size")
                << "; nothing extracted\n";
            return read == package::ReadStatus::ReadFailed ? kUsage : kDamaged;
        }
        std::string temporary;
        if (!writeTemporary(folder, entry, temporary)) {
            err << "qvzinfo: " << escapeControls(dir + "/" + names[i]) << ": cannot be written: " << std::strerror(errno)
                << "; nothing extracted\n";
            return kUsage;
        }
        temporaries.add(names[i], temporary);
    }

    // 4. All of them to their names.
    StopSignalsHeld held;
    if (const int sig = stopSignal()) return 128 + sig;
    for (const auto& [name, temporary] : temporaries.files()) {
        if (!folder.moveInto(temporary, name)) {
            err << "qvzinfo: " << escapeControls(dir + "/" + name) << ": cannot be written: " << std::strerror(errno) << "\n";
            return kUsage;
        }
        out << escapeControls(name) << "\n";
    }
    temporaries.release();
    return kSound;
}

}  // namespace qv::info
