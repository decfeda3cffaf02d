#include "info/PackageInfo.h"

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <optional>

#include "package/EntryName.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "platform/AsciiText.h"
#include "platform/FileHandle.h"

namespace qv::info {
namespace {

constexpr const char* kUsageText =
    "Usage: qvzinfo list PACKAGE\n"
    "       qvzinfo test PACKAGE\n"
    "       qvzinfo extract [--force] PACKAGE [DIR] [NAME...]\n"
    "Looks inside packages made by qvzpack: companion packages, self-running\n"
    "menus and stored-layout packages.\n"
    "Exit status: 0 sound, 1 damaged, 2 usage error, unreadable package or\n"
    "refused extraction.\n";
constexpr const char* kVersionText = "qvzinfo 1.0.1\n";

struct Opened {
    FileHandle file;
    package::PackageLocation location;
    package::PackageReader reader;
    std::vector<std::string> names;  // read ahead, in TOC order
};

// Opens and locates a package; reports on err and gives nothing when it
// cannot be read (status kUsage) or is damaged (kDamaged).
std::unique_ptr<Opened> openPackage(const std::string& path, std::ostream& err, int& status) {
    auto result = std::make_unique<Opened>();
    Opened& opened = *result;
    opened.file = openRegularFile(path);
    if (!opened.file) {
        err << "qvzinfo: " << path << ": cannot be read (missing, or not a regular file)\n";
        status = kUsage;
        return nullptr;
    }
    const package::LocateResult found = package::locatePackage(opened.file.get());
    if (found.status != package::LocateStatus::Found) {
        err << "qvzinfo: " << path << ": " << (found.status == package::LocateStatus::ReadFailed ? "read error" : "not a package")
            << "\n";
        status = found.status == package::LocateStatus::ReadFailed ? kUsage : kDamaged;
        return nullptr;
    }
    opened.location = found.location;
    if (opened.reader.open(opened.file.get(), opened.location) != package::ReadStatus::Ok) {
        err << "qvzinfo: " << path << ": damaged: its sizes do not add up\n";
        status = kDamaged;
        return nullptr;
    }
    if (opened.reader.readNames(opened.names) != package::ReadStatus::Ok) {
        err << "qvzinfo: " << path << ": read error\n";
        status = kUsage;
        return nullptr;
    }
    return result;
}

std::string describe(size_t index, const std::string& name) {
    return "entry " + std::to_string(index) + " (" + name + ")";
}

// The first entry whose name the menu program would refuse, if any.
std::optional<size_t> firstUnsafeName(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (!package::isPlainFileName(names[i])) return i;
    return std::nullopt;
}

// One line of the listing: sizes, ratio, label.
void listRow(std::ostream& out, uint64_t size, uint64_t stored, const std::string& label) {
    out << std::setw(10) << size << std::setw(10) << stored << std::setw(5) << (size ? stored * 100 / size : 0)
        << "%  " << label << "\n";
}

int list(const std::string& path, std::ostream& out, std::ostream& err) {
    int status = kSound;
    auto opened = openPackage(path, err, status);
    if (!opened) return status;
    const package::PackageReader& reader = opened->reader;
    const std::vector<std::string>& names = opened->names;
    if (opened->location.placement == package::Placement::Appended)
        out << "appended at offset " << opened->location.bodyOffset << "\n";
    else
        out << "companion package\n";
    out << (reader.layout() == package::Layout::Compressed ? "compressed" : "stored") << " layout, " << names.size()
        << (names.size() == 1 ? " entry\n" : " entries\n");
    uint64_t total = 0, totalStored = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const uint64_t size = reader.entrySize(i), stored = reader.storedSize(i);
        total += size;
        totalStored += stored;
        listRow(out, size, stored, names[i]);
    }
    listRow(out, total, totalStored, "total");
    return kSound;
}

int test(const std::string& path, std::ostream& out, std::ostream& err) {
    int status = kSound;
    auto opened = openPackage(path, err, status);
    if (!opened) return status;
    package::PackageReader& reader = opened->reader;
    const std::vector<std::string>& names = opened->names;
    if (names.empty()) {
        out << "damaged: no entries, so no menu script\n";
        return kDamaged;
    }
    if (const auto unsafe = firstUnsafeName(names)) {
        out << "damaged: " << describe(*unsafe, names[*unsafe]) << ": not a plain file name\n";
        return kDamaged;
    }
    package::PackageEntry entry;
    for (size_t i = 0; i < names.size(); ++i) {
        switch (reader.next(entry)) {
            case package::ReadStatus::Ok: break;
            case package::ReadStatus::ReadFailed:
                err << "qvzinfo: " << path << ": read error at " << describe(i, names[i]) << "\n";
                return kUsage;
            default:
                out << "damaged: " << describe(i, names[i]) << ": its content does not inflate to its size\n";
                return kDamaged;
        }
    }
    out << "OK\n";
    return kSound;
}

// Writes one file inside folder: never through a link, never over a file
// unless force.
bool writeInside(const std::filesystem::path& folder, const std::string& name, const uint8_t* data, size_t size,
                 bool force, std::ostream& err) {
    const std::filesystem::path target = folder / name;
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (force ? O_TRUNC : O_EXCL);
    const int fd = open(target.c_str(), flags, 0666);
    if (fd < 0) {
        err << "qvzinfo: " << target.string() << ": "
            << (errno == EEXIST ? "exists (use --force to replace it)"
                : errno == ELOOP ? "is a symbolic link, not written through"
                                 : "cannot be created")
            << "\n";
        return false;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = close(fd) == 0 && done == size;
    if (!ok) err << "qvzinfo: " << target.string() << ": write error\n";
    return ok;
}

int extract(const std::vector<std::string>& operands, bool force, std::ostream& out, std::ostream& err) {
    const std::string& path = operands[0];
    const std::filesystem::path folder = operands.size() > 1 ? operands[1] : ".";
    std::vector<std::string> wanted(operands.begin() + std::min<size_t>(2, operands.size()), operands.end());
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "qvzinfo: " << folder.string() << ": not a folder\n";
        return kUsage;
    }
    int status = kSound;
    auto opened = openPackage(path, err, status);
    if (!opened) return status;
    package::PackageReader& reader = opened->reader;
    const std::vector<std::string>& names = opened->names;
    // Every name is checked before anything is written.
    if (const auto unsafe = firstUnsafeName(names)) {
        err << "qvzinfo: " << describe(*unsafe, names[*unsafe]) << ": not a plain file name, nothing extracted\n";
        return kDamaged;
    }
    const auto isWanted = [&](const std::string& name) {
        if (wanted.empty()) return true;
        for (const std::string& w : wanted)
            if (equalsIgnoringCase(w, name)) return true;
        return false;
    };
    std::vector<bool> found(wanted.size(), false);
    package::PackageEntry entry;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!isWanted(names[i])) {
            reader.skip();
            continue;
        }
        if (reader.next(entry) != package::ReadStatus::Ok) {
            err << "qvzinfo: damaged: " << describe(i, names[i]) << "\n";
            return kDamaged;
        }
        if (!writeInside(folder, entry.name, entry.data, entry.size, force, err)) return kUsage;
        out << entry.name << "\n";
        for (size_t w = 0; w < wanted.size(); ++w)
            if (equalsIgnoringCase(wanted[w], names[i])) found[w] = true;
    }
    for (size_t w = 0; w < wanted.size(); ++w)
        if (!found[w]) {
            err << "qvzinfo: " << wanted[w] << ": no such entry\n";
            return kUsage;
        }
    return kSound;
}

}  // namespace

int runPackageInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> storage{"qvzinfo"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    static const option kOptions[] = {{"force", no_argument, nullptr, 'f'},
                                      {"help", no_argument, nullptr, 'h'},
                                      {"version", no_argument, nullptr, 'V'},
                                      {nullptr, 0, nullptr, 0}};
    bool force = false;
    optind = 0;  // start afresh on every call
    opterr = 0;
    for (int c; (c = getopt_long(static_cast<int>(argv.size()) - 1, argv.data(), "+", kOptions, nullptr)) != -1;) {
        switch (c) {
            case 'f': force = true; break;
            case 'h': out << kUsageText; return kSound;
            case 'V': out << kVersionText; return kSound;
            default:
                err << "qvzinfo: unknown option " << argv[static_cast<size_t>(optind) - 1] << "\n" << kUsageText;
                return kUsage;
        }
    }
    std::vector<std::string> operands(storage.begin() + optind, storage.end());
    // Options may also follow the command ("extract --force ...").
    std::vector<std::string> rest;
    for (const std::string& operand : operands) {
        if (operand == "--force") force = true;
        else rest.push_back(operand);
    }
    if (rest.size() < 2) {
        err << kUsageText;
        return kUsage;
    }
    const std::string command = rest[0];
    const std::vector<std::string> commandArgs(rest.begin() + 1, rest.end());
    if (command == "list" && commandArgs.size() == 1) return list(commandArgs[0], out, err);
    if (command == "test" && commandArgs.size() == 1) return test(commandArgs[0], out, err);
    if (command == "extract") return extract(commandArgs, force, out, err);
    err << kUsageText;
    return kUsage;
}

}  // namespace qv::info
