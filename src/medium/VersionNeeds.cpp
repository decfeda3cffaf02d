/*
 * Reads an ELF file's version references by hand. parseVersionNeeds checks the ELF header and
 * reads the section header table. It then walks the records of the first SHT_GNU_verneed section
 * and looks their names up in the string table that section links to. Every read goes through the
 * given read function and is bounded by the file size and fixed limits, so damage ends as a status
 * instead of a long walk. versionNumber and versionFloor then turn the names collected into the
 * newest release asked of each library family.
 */
#include "medium/VersionNeeds.h"


#include <algorithm>
#include <cstring>

#include "platform/FileHandle.h"

namespace qv::medium {
namespace {

constexpr uint32_t kVersionNeedSection = 0x6ffffffe;  // SHT_GNU_verneed
// These are the ELF64 sizes: the file header and each section header are 64 bytes, and
// Elf64_Verneed and Elf64_Vernaux records are both 16 bytes.
constexpr size_t kElfHeaderSize = 64, kSectionHeaderSize = 64, kRecordSize = 16;
// Bounds well beyond any real file: a damaged header must not make us
// read or walk without limit.
constexpr uint64_t kMaxSections = 1 << 16;
constexpr uint64_t kMaxSectionBytes = 16 << 20;

struct Section {
    uint32_t type = 0, link = 0, info = 0;
    uint64_t offset = 0, size = 0;
};

// A failure carries no needs, even when some were collected before it.
VersionNeeds failed(VersionNeeds::Status status) { return {status, {}}; }

// A NUL-terminated name at an offset of a string table; nothing when it
// does not end inside the table.
std::optional<std::string> nameAt(const std::vector<unsigned char>& strings, uint64_t offset) {
    // An offset equal to the size is refused too, so the search never starts past the table. A
    // name with no NUL before the table's end is refused.
    if (offset >= strings.size()) return std::nullopt;
    const auto begin = strings.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, strings.end(), 0);
    if (end == strings.end()) return std::nullopt;
    return std::string(begin, end);
}

}  // namespace

VersionNeeds parseVersionNeeds(const ReadBytes& read, uint64_t fileSize) {
    if (fileSize < kElfHeaderSize) return failed(VersionNeeds::Status::NotElf);
    const auto header = read(0, kElfHeaderSize);
    if (!header) return failed(VersionNeeds::Status::Unreadable);
    const auto& h = *header;
    if (std::memcmp(h.data(), "\x7f" "ELF", 4) != 0) return failed(VersionNeeds::Status::NotElf);
    if (h[4] != 2 || h[5] != 1) return failed(VersionNeeds::Status::NotElf);  // 64-bit, little-endian only
    // These are e_shoff, e_shentsize and e_shnum of the ELF64 header.
    const uint64_t tableOffset = littleEndian(h, 0x28, 8);
    const uint64_t entrySize = littleEndian(h, 0x3a, 2);
    const uint64_t count = littleEndian(h, 0x3c, 2);
    if (count == 0) return {};
    // tableOffset is checked before fileSize - tableOffset is taken, so the subtraction cannot
    // wrap. count is capped at 65536, so count * 64 cannot overflow.
    if (entrySize != kSectionHeaderSize || count > kMaxSections || tableOffset > fileSize ||
        count * kSectionHeaderSize > fileSize - tableOffset)
        return failed(VersionNeeds::Status::Damaged);
    const auto table = read(tableOffset, count * kSectionHeaderSize);
    if (!table) return failed(VersionNeeds::Status::Unreadable);
    std::vector<Section> sections(count);
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = i * kSectionHeaderSize;
        // Each section header holds sh_type at 4, sh_link at 40, sh_info at 44, sh_offset at 24
        // and sh_size at 32.
        sections[i] = {static_cast<uint32_t>(littleEndian(*table, at + 4, 4)), static_cast<uint32_t>(littleEndian(*table, at + 40, 4)),
                       static_cast<uint32_t>(littleEndian(*table, at + 44, 4)), littleEndian(*table, at + 24, 8),
                       littleEndian(*table, at + 32, 8)};
    }
    auto contents = [&](const Section& s) -> std::optional<std::vector<unsigned char>> {
        // The checks run in the same order as for the table, and a section over 16 MiB is refused
        // unread.
        if (s.size > kMaxSectionBytes || s.offset > fileSize || s.size > fileSize - s.offset) return std::nullopt;
        return read(s.offset, s.size);
    };

    VersionNeeds result;
    for (const Section& section : sections) {
        if (section.type != kVersionNeedSection) continue;
        // sh_link names the string table that holds the records' names. sh_info, used below, is
        // the number of need records.
        if (section.link >= sections.size()) return failed(VersionNeeds::Status::Damaged);
        const auto records = contents(section);
        const auto strings = contents(sections[section.link]);
        if (!records || !strings) return failed(VersionNeeds::Status::Damaged);
        // Each record is visited at most once: the walk ends after as many
        // steps as the section could hold records, whatever the links say.
        uint64_t steps = records->size() / kRecordSize;
        uint64_t at = 0;
        for (uint64_t need = 0; need < section.info; ++need) {
            if (steps-- == 0 || at > records->size() || records->size() - at < kRecordSize)
                return failed(VersionNeeds::Status::Damaged);
            // In Elf64_Verneed, vn_cnt is at 2, vn_file at 4, vn_aux at 8 (counted from this
            // record) and vn_next at 12.
            const uint64_t auxCount = littleEndian(*records, at + 2, 2);
            const auto file = nameAt(*strings, littleEndian(*records, at + 4, 4));
            if (!file) return failed(VersionNeeds::Status::Damaged);
            uint64_t aux = at + littleEndian(*records, at + 8, 4);
            for (uint64_t v = 0; v < auxCount; ++v) {
                if (steps-- == 0 || aux > records->size() || records->size() - aux < kRecordSize)
                    return failed(VersionNeeds::Status::Damaged);
                // In Elf64_Vernaux, vna_name is at 8 and vna_next at 12, counted from this aux
                // record.
                const auto version = nameAt(*strings, littleEndian(*records, aux + 8, 4));
                if (!version) return failed(VersionNeeds::Status::Damaged);
                result.needs.push_back({*file, *version});
                aux += littleEndian(*records, aux + 12, 4);
            }
            const uint64_t next = littleEndian(*records, at + 12, 4);
            // A zero vn_next ends the list even if sh_info promised more records.
            if (next == 0) break;
            at += next;
        }
        break;  // a file has one such section; a forged file's others are not read
    }
    return result;
}

VersionNeeds readVersionNeeds(const std::filesystem::path& file) {
    uint64_t size = 0;
    const FileHandle handle = openRegularFile(file, size);
    if (!handle) return failed(VersionNeeds::Status::Unreadable);
    return parseVersionNeeds(fileReader(fileno(handle.get())), size);
}

std::optional<std::vector<unsigned>> versionNumber(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    std::vector<unsigned> parts;
    unsigned part = 0;
    bool digits = false;
    for (const char c : name.substr(prefix.size())) {
        // Once a part has reached 100000, a further digit fails the name, which keeps part from
        // overflowing. For example, "GLIBC_2.3.4" gives {2,3,4}, while "GLIBC_2..3", "GLIBC_2."
        // and "GLIBC_2.x" give nothing.
        if (c >= '0' && c <= '9' && part < 100000) {
            part = part * 10 + static_cast<unsigned>(c - '0');
            digits = true;
        } else if (c == '.' && digits) {
            parts.push_back(part);
            part = 0;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    parts.push_back(part);
    return parts;
}

VersionFloor versionFloor(std::span<const VersionNeed> needs) {
    VersionFloor floor;
    auto raise = [](std::string& newest, const std::string& version, std::string_view prefix) {
        const auto number = versionNumber(version, prefix);
        if (!number) return;  // GLIBC_PRIVATE and the like are no release
        // newest only ever holds a name that parsed with this prefix, so it always has a number.
        // Vectors compare part by part, so {2,34} beats both {2,4} and {2,3,4}.
        if (newest.empty() || *versionNumber(newest, prefix) < *number) newest = version;
    };
    for (const VersionNeed& need : needs) {
        // Each version is tried against all three prefixes, and only the one it starts with can
        // raise its family. For example, GLIBC_2.17 and GLIBC_2.34 leave glibc at "GLIBC_2.34".
        raise(floor.glibc, need.version, "GLIBC_");
        raise(floor.glibcxx, need.version, "GLIBCXX_");
        raise(floor.cxxabi, need.version, "CXXABI_");
    }
    return floor;
}

}  // namespace qv::medium
