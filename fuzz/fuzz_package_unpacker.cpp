// Fuzzes the one extraction engine the menu and qvzinfo share: any bytes are
// located, planned and unpacked into a folder, with its promises checked:
// no file ever appears outside the folder, only the planned names appear,
// each at its recorded size and no more bytes than the plan counted, a
// failed entry leaves no file of its own, and temporaries never committed
// leave nothing at all.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "package/FolderWriter.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "package/PackageUnpacker.h"
#include "platform/FileHandle.h"

namespace {

namespace fs = std::filesystem;
using namespace qv::package;

// The process's folder, holding the two folders unpacked into.
const fs::path& workFolder() {
    static const fs::path& folder = [] () -> const fs::path& {
        const fs::path& made = fuzz::workFolder("qvzfuzz");
        fs::create_directory(made / "names");
        fs::create_directory(made / "temporaries");
        return made;
    }();
    return folder;
}

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
    return names;
}

void empty(const fs::path& folder) {
    for (const auto& item : fs::directory_iterator(folder)) fs::remove_all(item.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qv::FileHandle file = fuzz::memoryFile(data, size);
    if (!file) return 0;
    const LocateResult found = locatePackage(file.get());
    if (found.status != LocateStatus::Found) return 0;
    PackageReader reader;
    if (reader.open(file.get(), found.location) != ReadStatus::Ok) return 0;
    UnpackPlan plan;
    if (planUnpack(reader, plan) != ReadStatus::Ok) return 0;

    const fs::path& work = workFolder();
    const fs::path names = work / "names", temporaries = work / "temporaries";
    std::set<std::string> planned;
    for (size_t i = 0; i < plan.names.size(); ++i)
        if (plan.written[i]) planned.insert(plan.names[i]);

    PackageUnpacker::Options options;
    options.threads = 1;
    FolderWriter intoNames;
    FUZZ_CHECK(intoNames.open(names));
    PackageUnpacker::Outcome outcome;
    {
        PackageUnpacker unpacker(plan, &intoNames, fileno(file.get()));
        outcome = unpacker.unpack(options);
    }
    FUZZ_CHECK((listing(work) == std::set<std::string>{"names", "temporaries"}));
    uint64_t bytes = 0;
    for (const std::string& name : listing(names)) {
        FUZZ_CHECK(planned.count(name) == 1);
        size_t index = plan.names.size();
        for (size_t i = 0; i < plan.names.size(); ++i)
            if (plan.written[i] && plan.names[i] == name) index = i;
        const uint64_t written = fs::file_size(names / name);
        FUZZ_CHECK(written == plan.spans[index].size);
        FUZZ_CHECK(outcome.status == UnpackStatus::Ok || index != outcome.failedIndex);
        bytes += written;
    }
    FUZZ_CHECK(bytes <= plan.bytes);
    if (outcome.status == UnpackStatus::Ok) FUZZ_CHECK(listing(names) == planned);

    // The same into temporaries: nothing stays unless committed, and a
    // commit gives what unpacking under the names gave.
    const bool commit = (data[0] & 1) == 0;  // the package's first byte decides
    FolderWriter intoTemporaries;
    FUZZ_CHECK(intoTemporaries.open(temporaries));
    options.into = PackageUnpacker::Into::Temporaries;
    {
        PackageUnpacker unpacker(plan, &intoTemporaries, fileno(file.get()));
        const PackageUnpacker::Outcome again = unpacker.unpack(options);
        FUZZ_CHECK(again.status == outcome.status);
        if (again.status == UnpackStatus::Ok && commit) FUZZ_CHECK(!unpacker.commit());
    }
    if (outcome.status == UnpackStatus::Ok && commit) FUZZ_CHECK(listing(temporaries) == planned);
    else FUZZ_CHECK(listing(temporaries).empty());
    empty(names);
    empty(temporaries);
    return 0;
}
