#pragma once
// A package in the layout the creator writes, built in memory for tests.
#include <cstdio>
#include <cstdlib>

#include "package/PackageWriter.h"
#include "support/StoredPackage.h"

namespace qv::test {

inline Bytes compressedPackage(const std::vector<NamedContent>& entries, const Bytes& executable = {}) {
    std::FILE* f = std::tmpfile();
    if (!executable.empty()) std::fwrite(executable.data(), 1, executable.size(), f);
    package::PackageWriter writer(f, static_cast<uint32_t>(executable.size()), entries.size());
    // A fixture that could not be written is no fixture: stop here.
    const auto check = [](package::WriteStatus status) {
        if (status != package::WriteStatus::Ok) {
            std::fprintf(stderr, "compressedPackage: the writer failed\n");
            std::abort();
        }
    };
    check(writer.writePlaceholder());
    for (const auto& [name, content] : entries) check(writer.writeEntry(name, content).status);
    check(writer.writeTrailerSignature());
    if (!executable.empty()) check(writer.writeTrailerOffset());
    check(writer.writeHeaderAndToc());
    std::fseek(f, 0, SEEK_END);
    Bytes out(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    const size_t read = std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    out.resize(read);
    return out;
}

}  // namespace qv::test
