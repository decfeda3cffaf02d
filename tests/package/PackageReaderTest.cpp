// Finding and reading packages: both layouts, both placements, and damaged, truncated or padded files.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "support/CompressedPackage.h"
#include "support/TempDir.h"
#include "platform/FileHandle.h"

namespace {

using namespace qv::package;
using qv::test::Bytes;
using qv::test::NamedContent;
using qv::test::compressedPackage;
using qv::FileHandle;

// Writes the bytes to an anonymous temporary file and flushes, so reads through the same handle
// see them; the position is left after the last byte written.
FileHandle fileWith(const Bytes& bytes) {
    FileHandle f(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::fflush(f.get());
    return f;
}

// The defaults matter. When the locator does not answer Found, status stays Ok and entries stays
// empty, so callers must check locate before status.
struct ReadOutcome {
    LocateStatus locate = LocateStatus::NotPresent;
    ReadStatus status = ReadStatus::Ok;
    Layout layout = Layout::Stored;
    std::vector<NamedContent> entries;
};

// Walks the whole reading path: locate, open at the found location, then next until it stops.
// Entries read before a failure are kept, which is how the damage tests can show that nothing was
// yielded.
ReadOutcome readAll(const Bytes& bytes) {
    ReadOutcome out;
    FileHandle f = fileWith(bytes);
    const LocateResult located = locatePackage(f.get());
    out.locate = located.status;
    if (located.status != LocateStatus::Found) return out;
    PackageReader reader;
    out.status = reader.open(f.get(), located.location);
    if (out.status != ReadStatus::Ok) return out;
    out.layout = reader.layout();
    // One entry object is reused for every call to next; content() is copied out each time.
    PackageEntry entry;
    while ((out.status = reader.next(entry)) == ReadStatus::Ok) out.entries.emplace_back(entry.name, entry.content());
    // End is the normal finish, so Ok here means every entry was read without error.
    if (out.status == ReadStatus::End) out.status = ReadStatus::Ok;
    return out;
}

// Short text, an empty entry, incompressible noise and a long run of zeros.
const std::vector<NamedContent> kEntries{
    {"MENU.DEF", Bytes{'[', 'Q', 'u', 'v', 'a', 'r', 'o', ']'}},
    {"EMPTY.TXT", Bytes{}},
    {"NOISE.BIN", qv::test::noiseBytes(3000)},
    {"ZEROS.BIN", Bytes(5000, 0)},
};

// Each placement and layout must give back the same entries, in the same order.
TEST(PackageReaderTest, ReadsEveryPlacementAndLayout) {
    const Bytes executable = qv::test::noiseBytes(777, 9);
    struct Case {
        const char* what;
        Bytes file;
        Layout layout;
    } cases[] = {
        {"compressed companion", compressedPackage(kEntries), Layout::Compressed},
        {"compressed appended", compressedPackage(kEntries, executable), Layout::Compressed},
        {"stored companion", qv::test::asCompanion(qv::test::storedBody(kEntries)), Layout::Stored},
        {"stored appended", qv::test::asAppended(executable, qv::test::storedBody(kEntries)), Layout::Stored},
    };
    // A failed ASSERT ends the loop at that case, naming it through c.what.
    for (const Case& c : cases) {
        const ReadOutcome out = readAll(c.file);
        ASSERT_EQ(out.locate, LocateStatus::Found) << c.what;
        ASSERT_EQ(out.status, ReadStatus::Ok) << c.what;
        EXPECT_EQ(out.layout, c.layout) << c.what;
        EXPECT_EQ(out.entries, kEntries) << c.what;
    }
}

TEST(PackageReaderTest, EmptyEntriesReadAsEmptyIntoAFreshEntry) {
    // An empty first entry meets an entry whose buffer was never allocated.
    const std::vector<NamedContent> entries{{"EMPTY.DEF", Bytes{}}, {"ALSO.TXT", Bytes{}}};
    // Both layouts are tried: compressed and stored.
    for (const Bytes& file : {compressedPackage(entries), qv::test::asCompanion(qv::test::storedBody(entries))}) {
        const ReadOutcome out = readAll(file);
        ASSERT_EQ(out.status, ReadStatus::Ok);
        EXPECT_EQ(out.entries, entries);
    }
    // An empty entry inflates into a null, zero-length destination with Ok.
    const Bytes stream = compressEntry({}).bytes;
    EXPECT_EQ(EntryInflater().inflate(stream.data(), stream.size(), nullptr, 0), InflateStatus::Ok);
}

TEST(PackageReaderTest, StoredPackagesThatLookCompressedAtFirstGlance) {
    // Eight bytes: no entries at all.
    const Bytes none = qv::test::asCompanion(qv::test::storedBody({}));
    // A stored companion with no entries is exactly eight bytes long, and it still reads as Ok.
    ASSERT_EQ(none.size(), 8u);
    const ReadOutcome empty = readAll(none);
    EXPECT_EQ(empty.status, ReadStatus::Ok);
    EXPECT_TRUE(empty.entries.empty());

    // One stored entry begins "qvZ" 0x00 0x01, like every compressed package.
    const std::vector<NamedContent> one{{"A.DEF", Bytes{1, 2, 3, 4, 5, 6, 7}}};
    // The reader must look past the shared first bytes: this package is Stored and gives back its
    // entry.
    const ReadOutcome single = readAll(qv::test::asCompanion(qv::test::storedBody(one)));
    EXPECT_EQ(single.status, ReadStatus::Ok);
    EXPECT_EQ(single.layout, Layout::Stored);
    EXPECT_EQ(single.entries, one);
}

TEST(PackageReaderTest, TruncatedPaddedAndUnfinishedPackagesAreDamaged) {
    const Bytes good = compressedPackage(kEntries);
    Bytes truncated = good;
    // Erases the single byte just before the last three, so the end of the file keeps its form but
    // the body is one byte short.
    truncated.erase(truncated.end() - 4);  // one byte short, trailer kept
    Bytes padded = good;
    // Inserts one zero byte at the same place, making the body one byte too long.
    padded.insert(padded.end() - 3, 0x00);
    Bytes unfinished = good;  // a run cut short leaves blanks where header and TOC go
    // Blanks the first 7 + 7 * 4 = 35 bytes, then restores the leading signature.
    std::fill(unfinished.begin(), unfinished.begin() + 7 + 7 * 4, 0x20);
    unfinished[0] = 'q', unfinished[1] = 'v', unfinished[2] = 'Z';
    Bytes storedShort = qv::test::asCompanion(qv::test::storedBody(kEntries));
    // Cuts seven bytes that end three bytes before the end of the stored package.
    storedShort.erase(storedShort.end() - 10, storedShort.end() - 3);

    // Each file is still found, but it is reported Damaged before any entry is yielded.
    for (const Bytes& file : {truncated, padded, unfinished, storedShort}) {
        const ReadOutcome out = readAll(file);
        EXPECT_EQ(out.locate, LocateStatus::Found);
        EXPECT_EQ(out.status, ReadStatus::Damaged);
        EXPECT_TRUE(out.entries.empty());
    }
}

TEST(PackageReaderTest, LocatorTellsMissingFromDamaged) {
    const Bytes body = qv::test::storedBody(kEntries);
    Bytes blankStart = qv::test::asCompanion(body);
    blankStart[0] = ' ';
    Bytes wrongOffset = qv::test::asAppended(Bytes(100, 'x'), body);
    wrongOffset[wrongOffset.size() - 1] = 99;
    const Bytes offsetPastEnd = {'q', 'v', 'Z', 0xFF, 0xFF, 0xFF};
    struct Case {
        const char* what;
        Bytes file;
        LocateStatus appended;
        LocateStatus companion;
    } cases[] = {
        {"plain executable", Bytes(64, 'x'), LocateStatus::NotPresent, LocateStatus::Damaged},
        {"tiny file", Bytes{'q', 'v'}, LocateStatus::NotPresent, LocateStatus::Damaged},
        {"companion without leading signature", blankStart, LocateStatus::NotPresent, LocateStatus::Damaged},
        {"appended, no signature at the offset", wrongOffset, LocateStatus::Damaged, LocateStatus::Damaged},
        {"appended, offset past the end", offsetPastEnd, LocateStatus::Damaged, LocateStatus::Damaged},
    };
    // In these cases the appended search answers NotPresent when nothing marks a package, while
    // the companion search calls any file lacking its leading signature Damaged.
    for (const Case& c : cases) {
        FileHandle f = fileWith(c.file);
        EXPECT_EQ(locateAppended(f.get()).status, c.appended) << c.what;
        EXPECT_EQ(locateCompanion(f.get()).status, c.companion) << c.what;
    }
}

// Flips every bit of every byte in turn, which means eight reads per byte of the package.
TEST(PackageReaderTest, AFlippedBitNeverYieldsWrongContent) {
    const std::vector<NamedContent> entries{{"MENU.DEF", Bytes{'[', 'x', ']', '\r', '\n'}},
                                            {"DATA.BIN", Bytes(40, 'a')}};
    const Bytes good = compressedPackage(entries);
    for (size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[at] ^= static_cast<uint8_t>(1 << bit);
            const ReadOutcome out = readAll(bad);
            // Flips that are rejected pass the test; only reads that are accepted are checked.
            if (out.locate != LocateStatus::Found || out.status != ReadStatus::Ok) continue;
            // Only a changed name can go unnoticed; contents are checked.
            ASSERT_EQ(out.entries.size(), entries.size()) << "byte " << at << " bit " << bit;
            for (size_t i = 0; i < entries.size(); ++i)
                EXPECT_EQ(out.entries[i].second, entries[i].second) << "byte " << at << " bit " << bit;
        }
    }
}

TEST(PackageReaderTest, AStreamMustUseUpEveryByteItIsGiven) {
    Bytes file = compressedPackage({{"A", Bytes(100, 'z')}});
    // One byte more after the stream, recorded in its compressed size.
    const size_t streamEnd = file.size() - 3;
    file.insert(file.begin() + static_cast<long>(streamEnd), 0x00);
    // Raising the recorded compressed size by one keeps the record consistent, so the only fault
    // left is the unused trailing byte.
    file[7 + 6] = static_cast<uint8_t>(file[7 + 6] + 1);
    EXPECT_EQ(readAll(file).status, ReadStatus::Damaged);
}

TEST(PackageReaderTest, InflationMustGiveExactlyTheRecordedSize) {
    Bytes file = compressedPackage({{"A", Bytes(100, 'z')}});
    // One below the true size and one above it must both be caught.
    file[7 + 3] = 99;  // original size 100 recorded as 99
    EXPECT_EQ(readAll(file).status, ReadStatus::Damaged);
    file[7 + 3] = 101;
    EXPECT_EQ(readAll(file).status, ReadStatus::Damaged);
}

}  // namespace
