// Unpacking measured without a window: "extract" unpacks a package into a
// new folder under TMPDIR as the menu does (and removes it), "inflate" only
// inflates every entry in memory with libdeflate (the floor for unpacking).
// Prints the seconds taken. Usage: unpack_bench extract|inflate PACKAGE
#include <chrono>
#include <cstdio>
#include <cstring>

#include "menu/PackageExtractor.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "platform/FileHandle.h"
#include "platform/TempPath.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: unpack_bench extract|inflate PACKAGE\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    qv::FileHandle file = qv::openRegularFile(argv[2]);
    if (!file) return 1;
    const qv::package::LocateResult found = qv::package::locatePackage(file.get());
    if (found.status != qv::package::LocateStatus::Found) return 1;
    if (std::strcmp(argv[1], "extract") == 0) {
        qv::menu::PackageExtractor extractor(qv::systemTempPath(), 0x83D60, {});
        const auto status = extractor.extract(file.get(), found.location);
        const auto done = std::chrono::steady_clock::now();
        extractor.takeFolder();  // removed as it goes
        if (status != qv::menu::PackageExtractor::Status::Ok) return 1;
        std::printf("%.4f\n", std::chrono::duration<double>(done - start).count());
        return 0;
    } else {
        qv::package::PackageReader reader;
        if (reader.open(file.get(), found.location) != qv::package::ReadStatus::Ok) return 1;
        qv::package::PackageEntry entry;
        qv::package::ReadStatus status;
        while ((status = reader.next(entry)) == qv::package::ReadStatus::Ok) {
        }
        if (status != qv::package::ReadStatus::End) return 1;
    }
    std::printf("%.4f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
