#pragma once
// A package in the layout the creator writes, built in memory for tests.
#include <cstdio>

#include "package/PackageWriter.h"
#include "support/StoredPackage.h"

namespace qv::test {

inline Bytes compressedPackage(const std::vector<NamedContent>& entries, const Bytes& executable = {}) {
    std::FILE* f = std::tmpfile();
    if (!executable.empty()) std::fwrite(executable.data(), 1, executable.size(), f);
    package::PackageWriter writer(f, static_cast<uint32_t>(executable.size()), entries.size());
    writer.writePlaceholder();
    for (const auto& [name, content] : entries) writer.writeEntry(name, content);
    writer.writeTrailerSignature();
    if (!executable.empty()) writer.writeTrailerOffset();
    writer.writeHeaderAndToc();
    std::fseek(f, 0, SEEK_END);
    Bytes out(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    const size_t read = std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    out.resize(read);
    return out;
}

}  // namespace qv::test
