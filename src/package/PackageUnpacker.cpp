/*
 * Turns an opened package into files in three steps: a plan, a policy check and the unpacking.
 * planUnpack records every entry's name and span and the names that are not plain, then chooses
 * the last entry of each name. PackageUnpacker::unpack applies the caller's Options through
 * choose(); if anything is refused, nothing is written. Otherwise the chosen entries are handed to
 * an UnpackPool, largest first. Temporaries the pool leaves are kept in package order for
 * commit(), which moves them under their names, and the destructor removes any left over.
 * describeOutcome turns an Outcome into message lines.
 */
#include "package/PackageUnpacker.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <thread>
#include <unordered_map>

#include "package/EntryName.h"
#include "platform/AsciiText.h"

namespace qv::package {
namespace {

// Of the plain names that wanted accepts (all: none given), the last entry of each.
std::vector<bool> lastOfEachName(const UnpackPlan& plan, const std::function<bool(const std::string&)>& wanted) {
    // Later indices overwrite earlier ones, so each accepted name keeps its last entry. Example:
    // names a, b, a give {a: 2, b: 1} and written [false, true, true]. The map's keys are views
    // into plan.names.
    std::unordered_map<std::string_view, size_t> latest;
    for (size_t i = 0; i < plan.names.size(); ++i)
        if (!wanted || wanted(plan.names[i])) latest[plan.names[i]] = i;
    // Plainness depends on the name alone, so erasing by name drops every entry of a refused name.
    for (const size_t i : plan.refused) latest.erase(plan.names[i]);
    std::vector<bool> written(plan.names.size(), false);
    for (const auto& [name, index] : latest) written[index] = true;
    return written;
}

}  // namespace

ReadStatus planUnpack(PackageReader& reader, UnpackPlan& plan) {
    // The plan is reset first, so a failed read leaves it empty apart from any names read.
    plan = {};
    const ReadStatus named = reader.readNames(plan.names);
    if (named != ReadStatus::Ok) return named;
    plan.spans = reader.spans();
    plan.compressed = reader.layout() == Layout::Compressed;
    // Taken right after readNames, which does not move the reader, so this counts only what open()
    // read.
    plan.headBytes = reader.consumedBytes();
    plan.totalBytes = reader.totalBytes();
    for (size_t i = 0; i < plan.names.size(); ++i)
        if (!isPlainFileName(plan.names[i])) plan.refused.push_back(i);
    // An empty function accepts every name.
    chooseEntries(plan, {});
    return ReadStatus::Ok;
}

void chooseEntries(UnpackPlan& plan, const std::function<bool(const std::string&)>& wanted) {
    plan.written = lastOfEachName(plan, wanted);
    plan.bytes = 0;
    for (size_t i = 0; i < plan.written.size(); ++i)
        if (plan.written[i]) plan.bytes += plan.spans[i].size;
}

std::optional<uint64_t> freeSpaceOf(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // Blocks available to unprivileged users times the fragment size. Example: 1000 blocks of 4096
    // bytes give 4,096,000.
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

PackageUnpacker::~PackageUnpacker() {
    // After a full commit() the list is empty, so nothing is removed.
    for (const UnpackPool::Temporary& file : temporaries_) folder_->remove(file.temporary);
}

std::vector<PackageUnpacker::Refusal> PackageUnpacker::choose(const Options& options) {
    using Why = Refusal::Why;
    std::vector<Refusal> refusals;
    // With LeaveOut, refused entries are still excluded from written_, but silently.
    if (options.refusedNames == Options::RefusedNames::RefuseAll)
        for (const size_t i : plan_.refused) refusals.push_back({Why::NotPlain, i, plan_.names[i]});
    const size_t count = plan_.names.size();
    // Every entry is written, repeated names included, except refused ones; wanted is not looked
    // at.
    if (options.repeated == Options::Repeated::Every) {
        written_.assign(count, true);
        for (const size_t i : plan_.refused) written_[i] = false;
    } else if (options.wanted.empty()) {
        // The plan's current choice, which chooseEntries may have changed.
        written_ = plan_.written;
    } else {
        // Matching ignores case, but the map keys names exactly. Names differing only in case,
        // such as "A" and "a", therefore each keep their own last entry.
        written_ = lastOfEachName(plan_, [&](const std::string& name) {
            return std::any_of(options.wanted.begin(), options.wanted.end(),
                               [&](const std::string& wanted) { return equalsIgnoringCase(wanted, name); });
        });
        // A wanted name counts as found only if a chosen entry matches it. A name matching only
        // refused entries is reported as NoSuchEntry, with index 0.
        for (const std::string& wanted : options.wanted) {
            bool found = false;
            for (size_t i = 0; i < count && !found; ++i) found = written_[i] && equalsIgnoringCase(wanted, plan_.names[i]);
            if (!found) refusals.push_back({Why::NoSuchEntry, 0, wanted});
        }
    }
    uint64_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!written_[i]) continue;
        bytes += plan_.spans[i].size;
        // Without a folder, as for Into::Nowhere, the folder is not inspected.
        if (!folder_) continue;
        FileIdentity identity;
        switch (folder_->inspect(plan_.names[i], &identity)) {
            case FolderWriter::Existing::None: break;
            case FolderWriter::Existing::Other: refusals.push_back({Why::NotAFile, i, plan_.names[i]}); break;
            case FolderWriter::Existing::RegularFile:
                // The package check comes before the Existing policy, so ReplaceFiles still
                // refuses to replace the package itself.
                if (options.keep && identity == *options.keep) refusals.push_back({Why::IsThePackage, i, plan_.names[i]});
                else if (options.existing == Options::Existing::Refuse) refusals.push_back({Why::Exists, i, plan_.names[i]});
                break;
        }
    }
    if (options.freeSpace)
        if (const auto free = options.freeSpace(); free && bytes > *free) refusals.push_back({Why::NoRoom, 0, {}, bytes, *free});
    return refusals;
}

PackageUnpacker::Outcome PackageUnpacker::unpack(const Options& options) {
    if (std::vector<Refusal> refusals = choose(options); !refusals.empty()) {
        // failedIndex comes from the first refusal, which is 0 for NoSuchEntry and NoRoom.
        Outcome refused{UnpackStatus::Refused, refusals.front().index, {}, {}};
        refused.refusals = std::move(refusals);
        return refused;
    }
    const size_t count = plan_.names.size();
    // The largest first: a large entry handed over last would leave the
    // other workers idle while it alone goes on (each name is written once,
    // so the order is free).
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps package order among entries of equal size.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return plan_.spans[a].size > plan_.spans[b].size; });
    const unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
    UnpackPool pool(folder_, options.into, packageFd_, plan_.compressed, threads, options.stop);
    // Progress is the head bytes, plus the name and stored bytes of entries passed over, plus what
    // the pool reports done.
    const auto report = [&](uint64_t skipped) {
        if (options.progress) options.progress(plan_.headBytes + skipped + pool.doneBytes());
    };
    uint64_t skipped = 0;  // entries not written
    report(skipped);
    Outcome outcome;
    for (const size_t i : order) {
        // The stop is checked before each hand-over. The index returned is that of the entry not
        // yet handed over.
        if (options.stop.requested()) {
            pool.stop();
            pool.finish();
            return {UnpackStatus::Stopped, i, {}, {}};
        }
        if (!written_[i]) {
            // Entries left out still count toward progress, so the final report covers them.
            skipped += plan_.names[i].size() + static_cast<uint64_t>(plan_.spans[i].storedSize);
            continue;
        }
        // When the pool refuses an entry, hand-over stops, and finish() gives the status.
        if (!pool.submit({i, plan_.names[i], plan_.spans[i]})) break;
        report(skipped);
    }
    outcome.status = pool.finish();
    if (outcome.status != UnpackStatus::Ok) {
        outcome.failedIndex = pool.failedIndex();
        outcome.failure = pool.failedWrite();
    }
    report(skipped);
    temporaries_ = pool.takeTemporaries();
    // Work was ordered by size, so the temporaries are sorted back into package order for
    // commit().
    std::sort(temporaries_.begin(), temporaries_.end(),
              [](const UnpackPool::Temporary& a, const UnpackPool::Temporary& b) { return a.index < b.index; });
    return outcome;
}

Failure PackageUnpacker::commit() {
    moved_.clear();
    failedName_.clear();
    for (size_t i = 0; i < temporaries_.size(); ++i) {
        const UnpackPool::Temporary& file = temporaries_[i];
        if (!folder_->moveInto(file.temporary, file.name)) {
            // The failure is captured from errno first, before later calls can change it.
            Failure failure = Failure::ofErrno();
            failedName_ = file.name;
            // Files already moved leave the list. The failing file and those after it stay, for
            // the destructor to remove.
            temporaries_.erase(temporaries_.begin(), temporaries_.begin() + static_cast<std::ptrdiff_t>(i));
            return failure;
        }
        moved_.push_back(file.name);
    }
    temporaries_.clear();
    return {};
}

std::string describeEntry(size_t index, const std::string& name) {
    return "entry " + std::to_string(index) + " (" + escapeControls(name) + ")";
}

std::vector<std::string> describeOutcome(const PackageUnpacker::Outcome& outcome, const UnpackPlan& plan,
                                         const std::string& folderShown, const std::string& existsHint) {
    using Why = PackageUnpacker::Refusal::Why;
    // at() throws on an index outside the plan.
    const auto entry = [&](size_t index) { return describeEntry(index, plan.names.at(index)); };
    const auto inFolder = [&](const std::string& name) { return escapeControls(folderShown + "/" + name); };
    const size_t at = outcome.failedIndex;
    switch (outcome.status) {
        case UnpackStatus::Ok: return {};
        case UnpackStatus::Stopped: return {"stopped"};
        case UnpackStatus::ReadFailed: return {"read error at " + entry(at)};
        case UnpackStatus::Damaged: return {"damaged: " + entry(at) + ": its content does not inflate to its size"};
        case UnpackStatus::OutOfMemory: return {"out of memory at " + entry(at)};
        case UnpackStatus::WriteFailed:
            return {inFolder(plan.names.at(at)) + ": cannot be written: " + outcome.failure.reason()};
        case UnpackStatus::Refused: break;
    }
    std::vector<std::string> lines;
    // One line per refusal, in the order choose() produced them.
    for (const PackageUnpacker::Refusal& refusal : outcome.refusals) switch (refusal.why) {
            case Why::NotPlain: lines.push_back(entry(refusal.index) + ": not a plain file name"); break;
            case Why::NoSuchEntry: lines.push_back(escapeControls(refusal.name) + ": no such entry"); break;
            case Why::Exists:
                // The hint is appended in parentheses only when it is not empty.
                lines.push_back(inFolder(refusal.name) + ": exists" + (existsHint.empty() ? "" : " (" + existsHint + ")"));
                break;
            case Why::NotAFile:
                lines.push_back(inFolder(refusal.name) + ": is a symbolic link, a folder or a special file: it is never replaced");
                break;
            case Why::IsThePackage:
                lines.push_back(inFolder(refusal.name) + ": is the package being extracted: it is never replaced");
                break;
            case Why::NoRoom:
                lines.push_back("its " + std::to_string(refusal.needed) + " bytes do not fit the " +
                                std::to_string(refusal.free) + " free in " + escapeControls(folderShown));
                break;
        }
    return lines;
}

}  // namespace qv::package
