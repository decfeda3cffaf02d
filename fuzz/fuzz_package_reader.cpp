// Fuzzes the package reader: locating a package in a file, opening either
// layout, reading the names ahead and inflating every entry.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "package/EntryName.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "platform/FileHandle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("package", 0);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    qv::FileHandle file(fdopen(fd, "rb"));
    if (!file) {
        close(fd);
        return 0;
    }
    const qv::package::LocateResult found = qv::package::locatePackage(file.get());
    if (found.status != qv::package::LocateStatus::Found) return 0;
    qv::package::PackageReader reader;
    if (reader.open(file.get(), found.location) != qv::package::ReadStatus::Ok) return 0;
    std::vector<std::string> names;
    if (reader.readNames(names) == qv::package::ReadStatus::Ok)
        for (const std::string& name : names) (void)qv::package::isPlainFileName(name);
    qv::package::PackageEntry entry;
    while (reader.next(entry) == qv::package::ReadStatus::Ok) {
    }
    return 0;
}
