// Fuzzes the package reader: locating a package in a file, opening either
// layout, reading the names ahead and inflating every entry, with the
// reader's size invariants: what its table of contents says fits the body,
// every entry comes out at the size the table gives, names fit their length
// byte, and the reader never counts more bytes read than the body has.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "package/EntryName.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "platform/FileHandle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qv::FileHandle file = fuzz::memoryFile(data, size);
    if (!file) return 0;
    const qv::package::LocateResult found = qv::package::locatePackage(file.get());
    if (found.status != qv::package::LocateStatus::Found) return 0;
    qv::package::PackageReader reader;
    if (reader.open(file.get(), found.location) != qv::package::ReadStatus::Ok) return 0;
    const size_t count = reader.entryCount();
    FUZZ_CHECK(count <= qv::package::kMaxEntryCount);
    uint64_t described = 0;
    for (size_t i = 0; i < count; ++i) {
        FUZZ_CHECK(reader.entrySize(i) <= qv::package::kMaxThreeByteValue);
        FUZZ_CHECK(reader.storedSize(i) <= qv::package::kMaxThreeByteValue);
        described += reader.storedSize(i);
    }
    FUZZ_CHECK(described <= reader.totalBytes());
    FUZZ_CHECK(reader.consumedBytes() <= reader.totalBytes());
    std::vector<std::string> names;
    const bool named = reader.readNames(names) == qv::package::ReadStatus::Ok;
    if (named) {
        FUZZ_CHECK(names.size() == count);
        uint64_t nameBytes = 0;
        for (const std::string& name : names) {
            FUZZ_CHECK(name.size() <= qv::package::kMaxNameLength);
            nameBytes += name.size();
            (void)qv::package::isPlainFileName(name);
        }
        FUZZ_CHECK(described + nameBytes <= reader.totalBytes());
    }
    qv::package::PackageEntry entry;
    size_t index = 0;
    uint64_t consumed = reader.consumedBytes();
    for (;;) {
        const qv::package::ReadStatus status = reader.next(entry);
        FUZZ_CHECK(reader.consumedBytes() >= consumed && reader.consumedBytes() <= reader.totalBytes());
        consumed = reader.consumedBytes();
        if (status == qv::package::ReadStatus::End) {
            // The table described the body exactly: all of it is read.
            FUZZ_CHECK(index == count);
            FUZZ_CHECK(consumed + found.location.trailerSize == reader.totalBytes());
            break;
        }
        if (status != qv::package::ReadStatus::Ok) break;
        FUZZ_CHECK(index < count);
        FUZZ_CHECK(entry.size == reader.entrySize(index));
        if (named) FUZZ_CHECK(entry.name == names[index]);
        ++index;
    }
    return 0;
}
