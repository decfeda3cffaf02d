#include "package/PackageUnpacker.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <thread>
#include <unordered_map>

#include "package/EntryName.h"

namespace qv::package {

ReadStatus planUnpack(PackageReader& reader, UnpackPlan& plan) {
    plan = {};
    const ReadStatus named = reader.readNames(plan.names);
    if (named != ReadStatus::Ok) return named;
    plan.spans = reader.spans();
    plan.compressed = reader.layout() == Layout::Compressed;
    plan.headBytes = reader.consumedBytes();
    plan.totalBytes = reader.totalBytes();
    for (size_t i = 0; i < plan.names.size(); ++i)
        if (!isPlainFileName(plan.names[i])) plan.refused.push_back(i);
    chooseEntries(plan, {});
    return ReadStatus::Ok;
}

void chooseEntries(UnpackPlan& plan, const std::function<bool(const std::string&)>& wanted) {
    const size_t count = plan.names.size();
    plan.written.assign(count, false);
    plan.bytes = 0;
    std::unordered_map<std::string_view, size_t> latest;
    for (size_t i = 0; i < count; ++i)
        if (!wanted || wanted(plan.names[i])) latest[plan.names[i]] = i;
    for (const size_t i : plan.refused) latest.erase(plan.names[i]);
    for (const auto& [name, index] : latest) {
        plan.written[index] = true;
        plan.bytes += plan.spans[index].size;
    }
}

std::optional<uint64_t> freeSpaceOf(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

PackageUnpacker::~PackageUnpacker() {
    for (const UnpackPool::Temporary& file : temporaries_) folder_->remove(file.temporary);
}

PackageUnpacker::Outcome PackageUnpacker::unpack(const Options& options) {
    const size_t count = plan_.names.size();
    // The largest first: a large entry handed over last would leave the
    // other workers idle while it alone goes on (each name is written once,
    // so the order is free).
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return plan_.spans[a].size > plan_.spans[b].size; });
    const unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
    UnpackPool pool(folder_, options.into, packageFd_, plan_.compressed, threads, options.stop);
    const auto report = [&](uint64_t skipped) {
        if (options.progress) options.progress(plan_.headBytes + skipped + pool.doneBytes());
    };
    uint64_t skipped = 0;  // entries not written
    report(skipped);
    Outcome outcome;
    for (const size_t i : order) {
        if (options.stop.requested()) {
            pool.stop();
            pool.finish();
            return {UnpackStatus::Stopped, i, {}};
        }
        if (!plan_.written[i]) {
            skipped += plan_.names[i].size() + static_cast<uint64_t>(plan_.spans[i].storedSize);
            continue;
        }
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
            Failure failure = Failure::ofErrno();
            failedName_ = file.name;
            temporaries_.erase(temporaries_.begin(), temporaries_.begin() + static_cast<std::ptrdiff_t>(i));
            return failure;
        }
        moved_.push_back(file.name);
    }
    temporaries_.clear();
    return {};
}

}  // namespace qv::package
