// Fuzzes the writer against the reader: any list of names and contents
// (companion or appended) that the writer packs reads back equal, in order;
// one it refuses was refused for a reason the reader would also have.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "package/PackageFormat.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "platform/FileHandle.h"

namespace {

using qv::package::WriteStatus;

struct Entry {
    std::string name;
    std::vector<uint8_t> content;
};

// The bytes of a package written from entries behind header (empty: a
// companion package); empty when the writer refused, with its reason.
std::vector<uint8_t> pack(const std::vector<Entry>& entries, const std::vector<uint8_t>& header, WriteStatus& refusal) {
    qv::FileHandle file(std::tmpfile());
    if (!file) return {};
    std::FILE* f = file.get();
    if (!header.empty() && std::fwrite(header.data(), 1, header.size(), f) != header.size()) return {};
    qv::package::PackageWriter writer(f, static_cast<uint32_t>(header.size()), entries.size());
    refusal = writer.writePlaceholder();
    for (const Entry& entry : entries)
        if (refusal == WriteStatus::Ok) refusal = writer.writeEntry(entry.name, entry.content).status;
    if (refusal == WriteStatus::Ok) refusal = writer.writeTrailerSignature();
    if (refusal == WriteStatus::Ok && !header.empty()) refusal = writer.writeTrailerOffset();
    if (refusal == WriteStatus::Ok) refusal = writer.writeHeaderAndToc();
    if (refusal != WriteStatus::Ok) return {};
    std::fflush(f);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    FUZZ_CHECK(std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<uint8_t> header = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 64));
    std::vector<Entry> entries(input.ConsumeIntegralInRange<size_t>(0, 8));
    bool nameTooLong = false;
    for (Entry& entry : entries) {
        entry.name = input.ConsumeRandomLengthString(300);
        entry.content = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 4096));
        nameTooLong = nameTooLong || entry.name.size() > qv::package::kMaxNameLength;
    }

    WriteStatus refusal = WriteStatus::Ok;
    const std::vector<uint8_t> bytes = pack(entries, header, refusal);
    if (bytes.empty()) {
        // The only refusal these entries can earn: a name the format cannot
        // hold (its length is one byte).
        FUZZ_CHECK(refusal == WriteStatus::NameTooLong && nameTooLong);
        return 0;
    }
    FUZZ_CHECK(!nameTooLong);

    const qv::FileHandle file = fuzz::memoryFile(bytes.data(), bytes.size());
    FUZZ_CHECK(file);
    const qv::package::LocateResult found = qv::package::locatePackage(file.get());
    FUZZ_CHECK(found.status == qv::package::LocateStatus::Found);
    qv::package::PackageReader reader;
    FUZZ_CHECK(reader.open(file.get(), found.location) == qv::package::ReadStatus::Ok);
    FUZZ_CHECK(reader.entryCount() == entries.size());
    std::vector<std::string> names;
    FUZZ_CHECK(reader.readNames(names) == qv::package::ReadStatus::Ok);
    FUZZ_CHECK(names.size() == entries.size());
    qv::package::PackageEntry read;
    for (size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(names[i] == entries[i].name);
        FUZZ_CHECK(reader.next(read) == qv::package::ReadStatus::Ok);
        FUZZ_CHECK(read.name == entries[i].name);
        FUZZ_CHECK(read.content() == entries[i].content);
    }
    FUZZ_CHECK(reader.next(read) == qv::package::ReadStatus::End);
    return 0;
}
