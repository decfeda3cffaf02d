/*
 * Parses the command line and runs one command: list and test here, and extract, check and new
 * elsewhere. runPackageInfo lets getopt_long read the options before the command, then sweeps the
 * remaining operands for the same options written after it. It dispatches on the first leftover
 * word, with the rest as that command's arguments. list and test go through openPackage, which has
 * already reported any failure. The value each command returns is the exit status.
 */
#include "info/PackageInfo.h"

#include <getopt.h>

#include <cstdio>
#include <iomanip>

#include "info/CheckCommand.h"
#include "info/ExtractCommand.h"
#include "info/OpenedPackage.h"
#include "info/StarterMenu.h"
#include "platform/AsciiText.h"
#include "platform/ProductVersion.h"
#include "platform/RoundHalfEven.h"
#include "platform/StopSignals.h"

namespace qv::info {
namespace {

constexpr const char* kUsageText =
    "Usage: qvzinfo list PACKAGE\n"
    "       qvzinfo test PACKAGE\n"
    "       qvzinfo extract [--force] PACKAGE [DIR] [NAME...]\n"
    "       qvzinfo check [--strict] [--expect PROGRAM]... SCRIPT|PACKAGE\n"
    "       qvzinfo new [--lang LL,LL...] DIR\n"
    "Looks inside packages made by qvzpack: companion packages, self-running\n"
    "menus and stored-layout packages. check reads a menu script (or a\n"
    "package's) and prints FILE:LINE: error|warning: TEXT for what the menu\n"
    "would show or play otherwise than written (exit 1 with errors; with\n"
    "--strict, warnings count as errors). A RUN program named by a bare name\n"
    "is the user's system's: the freedesktop tools (xdg-open, xdg-email, ...)\n"
    "pass as they are; --expect PROGRAM declares another one. new\n"
    "writes a small menu of two pages into DIR to start from.\n"
    "Exit status: 0 sound, 1 damaged, 2 usage error, unreadable package or\n"
    "refused extraction.\n";

// One line of the listing: sizes, ratio, label. The ratio as the creator
// logs it: nearest whole percent, halves to even.
void listRow(std::ostream& out, uint64_t size, uint64_t stored, const std::string& label) {
    // A zero size gives 0 rather than a division by zero. For example, stored 101 of 200 is 50.5
    // and rounds to 50, and stored 3 of 8 is 37.5 and rounds to 38.
    const int64_t percent = size ? roundHalfEven(static_cast<double>(stored) * 100.0 / static_cast<double>(size)) : 0;
    out << std::setw(10) << size << std::setw(10) << stored << std::setw(5) << percent << "%  " << label << "\n";
}

int list(const std::string& path, std::ostream& out, std::ostream& err) {
    int status = kSound;
    auto opened = openPackage(path, err, status);
    if (!opened) return status;
    const package::PackageReader& reader = opened->reader;
    const std::vector<std::string>& names = opened->names();
    // An appended body shows its offset in the file; any other placement is listed as a companion
    // package.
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
        listRow(out, size, stored, escapeControls(names[i]));
    }
    listRow(out, total, totalStored, "total");
    return kSound;
}

int test(const std::string& path, std::ostream& out, std::ostream& err) {
    int status = kSound;
    auto opened = openPackage(path, err, status);
    if (!opened) return status;
    const std::vector<std::string>& names = opened->names();
    // A package without entries cannot hold the menu script, so it counts as damaged without
    // unpacking.
    if (names.empty()) {
        out << "damaged: no entries, so no menu script\n";
        return kDamaged;
    }
    // Every entry is checked as the menu unpacks it, repeated names too.
    package::PackageUnpacker unpacker(opened->plan, nullptr, fileno(opened->file.get()));
    package::PackageUnpacker::Options options;
    // Nowhere reads every entry but writes nothing. RefuseAll makes any name the menu would refuse
    // a report, which is then printed as damage.
    options.into = package::PackageUnpacker::Into::Nowhere;
    options.stop = StopToken::onStopSignals();
    options.repeated = package::PackageUnpacker::Options::Repeated::Every;
    options.refusedNames = package::PackageUnpacker::Options::RefusedNames::RefuseAll;
    const package::PackageUnpacker::Outcome outcome = unpacker.unpack(options);
    const std::vector<std::string> told = package::describeOutcome(outcome, opened->plan, ".");
    switch (outcome.status) {
        case package::UnpackStatus::Ok: break;
        case package::UnpackStatus::Stopped: return stopStatus();
        case package::UnpackStatus::Damaged: out << told.front() << "\n"; return kDamaged;
        case package::UnpackStatus::Refused: out << "damaged: " << told.front() << "\n"; return kDamaged;
        // Any other outcome goes to err with the path and counts as status 2; in every failing
        // case only the first line of the description is shown.
        default: err << "qvzinfo: " << escapeControls(path) << ": " << told.front() << "\n"; return kUsage;
    }
    out << "OK\n";
    return kSound;
}

}  // namespace

int runPackageInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const check::CheckProbes& probes) {
    // getopt_long expects the program name in argv[0], so one is put in front. storage must stay
    // alive and unchanged while argv points into its strings.
    std::vector<std::string> storage{"qvzinfo"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    static const option kOptions[] = {{"force", no_argument, nullptr, 'f'},
                                      {"strict", no_argument, nullptr, 's'},
                                      {"expect", required_argument, nullptr, 'e'},
                                      {"help", no_argument, nullptr, 'h'},
                                      {"version", no_argument, nullptr, 'V'},
                                      {nullptr, 0, nullptr, 0}};
    bool force = false;
    bool strict = false;
    check::CheckProbes checkProbes = probes;
    // opterr = 0 stops getopt_long from printing messages of its own, so the message below is the
    // only one.
    optind = 0;  // start afresh on every call
    opterr = 0;
    // The count leaves out the trailing null. The leading "+" stops parsing at the first operand,
    // so for "extract --force P" getopt_long stops at extract and the loop below picks up --force.
    for (int c; (c = getopt_long(static_cast<int>(argv.size()) - 1, argv.data(), "+", kOptions, nullptr)) != -1;) {
        switch (c) {
            case 'f': force = true; break;
            case 's': strict = true; break;
            case 'e': checkProbes.expected.insert(optarg); break;
            case 'h': out << kUsageText; return kSound;
            case 'V': out << "qvzinfo " << kVersionString << "\n"; return kSound;
            default:
                // After an unrecognised option, optind has moved past it, so the argument just
                // before optind is the one named.
                err << "qvzinfo: unknown option " << argv[static_cast<size_t>(optind) - 1] << "\n" << kUsageText;
                return kUsage;
        }
    }
    // optind counts from argv[0], which is storage[0], so this skips the program name and every
    // parsed option.
    std::vector<std::string> operands(storage.begin() + optind, storage.end());
    // Options may also follow the command ("extract --force ...").
    std::vector<std::string> rest;
    std::string languages;  // new --lang: the starter's languages
    // When --expect or --lang is the last operand, it has no value to take, so it falls into rest
    // as an ordinary operand.
    for (size_t i = 0; i < operands.size(); ++i) {
        const std::string& operand = operands[i];
        if (operand == "--force") force = true;
        else if (operand == "--strict") strict = true;
        else if (operand == "--expect" && i + 1 < operands.size()) checkProbes.expected.insert(operands[++i]);
        else if (operand.starts_with("--expect=")) checkProbes.expected.insert(operand.substr(9));
        else if (operand == "--lang" && i + 1 < operands.size()) languages = operands[++i];
        else if (operand.starts_with("--lang=")) languages = operand.substr(7);
        else rest.push_back(operand);
    }
    // A command needs at least one argument; for example "list" alone prints the usage text and
    // returns status 2.
    if (rest.size() < 2) {
        err << kUsageText;
        return kUsage;
    }
    const std::string command = rest[0];
    const std::vector<std::string> commandArgs(rest.begin() + 1, rest.end());
    if (command == "list" && commandArgs.size() == 1) return list(commandArgs[0], out, err);
    if (command == "test" && commandArgs.size() == 1) return test(commandArgs[0], out, err);
    // extract takes any number of arguments and checks them itself; each other command needs
    // exactly one.
    if (command == "extract") return extractCommand(commandArgs, force, out, err);
    if (command == "check" && commandArgs.size() == 1) return checkCommand(commandArgs[0], checkProbes, out, err, strict);
    if (command == "new" && commandArgs.size() == 1) return newCommand(commandArgs[0], out, err, languages);
    err << kUsageText;
    return kUsage;
}

}  // namespace qv::info
