// The one extraction engine: its plan (last of each name, refused names, chosen names), each caller's policy decided before writing and told in one set of words, unpacking under names, into temporaries committed or not, and nowhere.
#include <atomic>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "package/PackageLocator.h"
#include "package/PackageUnpacker.h"
#include "platform/FileHandle.h"
#include "platform/FileIdentity.h"
#include "support/CompressedPackage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace qv::package;
using qv::test::Bytes;

// The fixture's five entries are packed and planned by open(); each test then unpacks through
// `folder`, which is opened on the "out" folder, and reads the result back with listing() and
// content().
class PackageUnpackerTest : public testing::Test {
protected:
    // "a" twice (the second one kept), "B" large enough to stream, an
    // unsafe name, and "c".
    void SetUp() override {
        // The checks below rely on this order: the plan keeps index 2 over index 0, refuses index
        // 3, and "B" holds 3 MiB plus 7, that is 3145735 bytes.
        entries = {{"a", qv::test::noiseBytes(100, 1)},
                   {"B", qv::test::noiseBytes((3 << 20) + 7, 2)},
                   {"a", qv::test::noiseBytes(200, 3)},
                   {"x/y", qv::test::noiseBytes(10, 4)},
                   {"c", Bytes(5000, 'c')}};
        fs::create_directories(dir.path() / "out");
        ASSERT_TRUE(folder.open(dir.path() / "out"));
    }
    // Writes the package (with one byte of entry `damaged` flipped) and plans it.
    void open(std::optional<size_t> damaged = std::nullopt) {
        // The undamaged package is planned first only to find where entry `damaged` lies. One byte
        // in the middle of its stored bytes (offset plus storedSize/2; for storedSize 9, the fifth
        // byte) is then flipped, and the file is written and planned again. This leaves `file` and
        // `plan` both describing the damaged copy, whose header and TOC are unchanged.
        Bytes bytes = qv::test::compressedPackage(entries);
        file = qv::openRegularFile(dir.write("p.qvz", bytes));
        // A fatal assertion inside this helper returns only from open(); the test body still runs
        // afterwards.
        ASSERT_TRUE(plan_(*this));
        if (damaged) {
            const EntrySpan& span = plan.spans[*damaged];
            bytes[span.offset + span.storedSize / 2] ^= 0x55;
            file = qv::openRegularFile(dir.write("p.qvz", bytes));
            ASSERT_TRUE(plan_(*this));
        }
    }
    // Locating, opening the reader and planning are chained with &&, so the first step that fails
    // ends the chain and false is returned. The reader lives only for this call, while the plan
    // stays in the fixture.
    static bool plan_(PackageUnpackerTest& t) {
        const LocateResult found = locatePackage(t.file.get());
        PackageReader reader;
        return found.status == LocateStatus::Found && reader.open(t.file.get(), found.location) == ReadStatus::Ok &&
               planUnpack(reader, t.plan) == ReadStatus::Ok;
    }
    std::set<std::string> listing() const {
        std::set<std::string> names;
        // Only file names are gathered, into a set, so comparisons ignore the order in which the
        // folder yields them.
        for (const auto& item : fs::directory_iterator(dir.path() / "out")) names.insert(item.path().filename());
        return names;
    }
    Bytes content(const std::string& name) const { return qv::test::readFile(dir.path() / "out" / name); }

    qv::test::TempDir dir;
    std::vector<qv::test::NamedContent> entries;
    qv::FileHandle file;
    UnpackPlan plan;
    // Passed to the unpacker by pointer; tests that unpack nowhere pass nullptr instead.
    FolderWriter folder;
};

TEST_F(PackageUnpackerTest, ThePlanKeepsTheLastOfEachNameAndRefusesUnsafeNames) {
    open();
    // Entry 0 is hidden by the later "a" and entry 3 is refused. bytes sums the kept sizes, 200 +
    // 3145735 + 5000 = 3150935, the figure that appears again in the too_little_room case.
    EXPECT_EQ(plan.written, (std::vector<bool>{false, true, true, false, true}));
    EXPECT_EQ(plan.refused, std::vector<size_t>{3});
    EXPECT_EQ(plan.bytes, 200u + (3u << 20) + 7u + 5000u);
    // chooseEntries only clears flags. "x/y" passes the filter but stays unwritten because it is
    // refused, and of the two "a" entries only index 2 was written to begin with, so bytes drops
    // to 200.
    chooseEntries(plan, [](const std::string& name) { return name == "a" || name == "x/y"; });
    EXPECT_EQ(plan.written, (std::vector<bool>{false, false, true, false, false})) << "a refused name is never chosen";
    EXPECT_EQ(plan.bytes, 200u);
}

TEST_F(PackageUnpackerTest, UnderTheirNamesWithProgressToTheEnd) {
    open();
    uint64_t last = 0;
    bool rising = true;
    PackageUnpacker::Options options;
    // rising latches false at the first report lower than the one before, and last keeps the final
    // report for the total check.
    options.progress = [&](uint64_t consumed) {
        rising = rising && consumed >= last;
        last = consumed;
    };
    // The unpacker reads through the raw descriptor of `file`, so that handle must stay open while
    // the unpacker is used.
    PackageUnpacker unpacker(plan, &folder, fileno(file.get()));
    EXPECT_EQ(unpacker.unpack(options).status, UnpackStatus::Ok);
    EXPECT_EQ(listing(), (std::set<std::string>{"a", "B", "c"}));
    // The kept "a" has index 2's content, not index 0's.
    EXPECT_EQ(content("a"), entries[2].second);
    EXPECT_EQ(content("B"), entries[1].second);
    EXPECT_TRUE(rising);
    EXPECT_EQ(last + kCompanionTrailerSize, plan.totalBytes) << "everything but the trailer accounted for";
}

TEST_F(PackageUnpackerTest, TemporariesAreNamedOnlyByACommitAndGoWithoutOne) {
    open();
    PackageUnpacker::Options options;
    options.into = PackageUnpacker::Into::Temporaries;
    {
        // Scoped so that this unpacker is destroyed without a commit before the listing after the
        // block is checked.
        PackageUnpacker unpacker(plan, &folder, fileno(file.get()));
        ASSERT_EQ(unpacker.unpack(options).status, UnpackStatus::Ok);
        // Three temporaries are present, one for each written entry, and none of them is yet under
        // an entry's name.
        EXPECT_EQ(listing().size(), 3u);
        EXPECT_EQ(listing().count("a"), 0u) << "no name before the commit";
    }
    EXPECT_TRUE(listing().empty()) << "temporaries not committed are removed";
    PackageUnpacker unpacker(plan, &folder, fileno(file.get()));
    ASSERT_EQ(unpacker.unpack(options).status, UnpackStatus::Ok);
    // commit() gives a value that is true on failure, so false means every temporary was moved to
    // its name.
    ASSERT_FALSE(unpacker.commit());  // no failure
    // The written entries in package order are index 1 (B), index 2 (a) and index 4 (c).
    EXPECT_EQ(unpacker.moved(), (std::vector<std::string>{"B", "a", "c"})) << "in package order";
    EXPECT_EQ(listing(), (std::set<std::string>{"a", "B", "c"}));
    EXPECT_EQ(content("c"), entries[4].second);
}

TEST_F(PackageUnpackerTest, ACommitThatFailsSaysWhatItMovedAndLeavesNoTemporary) {
    open();
    PackageUnpacker::Options options;
    options.into = PackageUnpacker::Into::Temporaries;
    {
        PackageUnpacker unpacker(plan, &folder, fileno(file.get()));
        ASSERT_EQ(unpacker.unpack(options).status, UnpackStatus::Ok);
        // A non-empty folder now holds the name "a". Moving a's temporary onto it fails after B,
        // the first in package order, has been moved, and c is never reached.
        fs::create_directories(dir.path() / "out" / "a" / "full");  // a folder in the second name's way
        EXPECT_TRUE(unpacker.commit());  // a failure
        EXPECT_EQ(unpacker.moved(), std::vector<std::string>{"B"});
        EXPECT_EQ(unpacker.failedName(), "a");
    }
    // Here "a" is the planted folder, not a file; the temporaries left for a and c went when the
    // unpacker was destroyed.
    EXPECT_EQ(listing(), (std::set<std::string>{"a", "B"}));
    EXPECT_TRUE(fs::is_directory(dir.path() / "out" / "a"));
}

// A damaged entry fails with its index in every destination and leaves no
// file of its own; the files in the folder are whole ones only.
TEST_F(PackageUnpackerTest, ADamagedEntryIsNamedAndLeavesNoFile) {
    // Entry 1, "B", is damaged in each round; for Nowhere the unpacker gets no folder at all.
    for (const auto into : {PackageUnpacker::Into::Names, PackageUnpacker::Into::Temporaries, PackageUnpacker::Into::Nowhere}) {
        SCOPED_TRACE(static_cast<int>(into));
        // Each round rebuilds and replans the package, so the damage is made afresh against the
        // same layout.
        open(size_t{1});
        PackageUnpacker::Options options;
        options.into = into;
        {
            PackageUnpacker unpacker(plan, into == PackageUnpacker::Into::Nowhere ? nullptr : &folder, fileno(file.get()));
            const PackageUnpacker::Outcome outcome = unpacker.unpack(options);
            EXPECT_EQ(outcome.status, UnpackStatus::Damaged);
            EXPECT_EQ(outcome.failedIndex, 1u);
        }
        // Under Names, other entries may already stand whole under their names when the damage is
        // met, so "a" or "c" may be listed, but each must match the kept content. The other two
        // destinations must leave the folder empty.
        EXPECT_EQ(listing().count("B"), 0u);
        if (into != PackageUnpacker::Into::Names) {
            EXPECT_TRUE(listing().empty());
        }
        for (const std::string& name : listing()) EXPECT_EQ(content(name), entries[name == "a" ? 2 : 4].second);
        // The folder is recreated and the writer is opened on it again, so the next round starts
        // from an empty folder.
        fs::remove_all(dir.path() / "out");
        fs::create_directories(dir.path() / "out");
        ASSERT_TRUE(folder.open(dir.path() / "out"));
    }
}

TEST_F(PackageUnpackerTest, AStopEndsBeforeTheNextEntry) {
    open();
    PackageUnpacker::Options options;
    std::atomic<int> asked{0};
    // The callback answers false on its first asking and true from the second on, so at most the
    // entry begun before the second asking can reach the folder. The counter is atomic so that
    // askers on different threads each get their own count.
    options.stop = qv::StopToken::when([&] { return ++asked > 1; });
    PackageUnpacker unpacker(plan, &folder, fileno(file.get()));
    EXPECT_EQ(unpacker.unpack(options).status, UnpackStatus::Stopped);
    EXPECT_LE(listing().size(), 1u);
}

// The policy a caller chooses, decided before a byte is written: what each
// refuses, in the one set of words, and that nothing is written then.
struct PolicyCase {
    // Suffix of the test's name, and what PrintTo shows.
    const char* name;
    // Sets the options and may plant files in the out folder before anything is unpacked.
    void (*configure)(PackageUnpacker::Options& options, const fs::path& out);
    std::vector<std::string> told;  // empty: unpacked
};

// Lets gtest print a case by its name instead of by its raw bytes.
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

// Every case runs on the fixture's package and out folder.
class UnpackPolicyTest : public PackageUnpackerTest, public testing::WithParamInterface<PolicyCase> {};

TEST_P(UnpackPolicyTest, RefusesBeforeWritingAndSaysWhy) {
    open();
    const PolicyCase& c = GetParam();
    PackageUnpacker::Options options;
    // Files planted by configure are already in `before`, so after a refusal the check is that
    // unpacking added or removed nothing.
    c.configure(options, dir.path() / "out");
    const std::set<std::string> before = listing();
    PackageUnpacker unpacker(plan, &folder, fileno(file.get()));
    const PackageUnpacker::Outcome outcome = unpacker.unpack(options);
    // "out" is the folder as it is shown in the words, and the last argument is the hint added to
    // an exists message, as in "out/c: exists (--force replaces it)".
    EXPECT_EQ(describeOutcome(outcome, plan, "out", "--force replaces it"), c.told);
    if (c.told.empty()) {
        EXPECT_EQ(outcome.status, UnpackStatus::Ok);
    } else {
        EXPECT_EQ(outcome.status, UnpackStatus::Refused);
        EXPECT_EQ(listing(), before) << "nothing written";
    }
}

using Options = PackageUnpacker::Options;
// In these expected words, "A" is not reported missing even though the package holds only "a";
// "x/y" counts as no entry because it is refused; and 3150935 is plan.bytes from the first test.
INSTANTIATE_TEST_SUITE_P(
    Policies, UnpackPolicyTest,
    testing::Values(
        PolicyCase{"refused_names_left_out", [](Options&, const fs::path&) {}, {}},
        PolicyCase{"refused_names_refuse_all",
                   [](Options& o, const fs::path&) { o.refusedNames = Options::RefusedNames::RefuseAll; },
                   {"entry 3 (x/y): not a plain file name"}},
        PolicyCase{"named_entries_must_be_there",
                   [](Options& o, const fs::path&) { o.wanted = {"A", "gone", "x/y"}; },
                   {"gone: no such entry", "x/y: no such entry"}},
        PolicyCase{"a_file_in_the_way",
                   [](Options&, const fs::path& out) { qv::test::TempDir::writeTo(out / "c", {'x'}); },
                   {"out/c: exists (--force replaces it)"}},
        PolicyCase{"a_file_in_the_way_replaced",
                   [](Options& o, const fs::path& out) {
                       qv::test::TempDir::writeTo(out / "c", {'x'});
                       // With ReplaceFiles and unpacking into temporaries, the planted c gives way
                       // and the outcome is Ok.
                       o.existing = Options::Existing::ReplaceFiles;
                       o.into = PackageUnpacker::Into::Temporaries;
                   },
                   {}},
        PolicyCase{"a_folder_or_the_package_never_replaced",
                   [](Options& o, const fs::path& out) {
                       fs::create_directory(out / "a");
                       qv::test::TempDir::writeTo(out / "B", {'p'});
                       // Taking B's identity as keep marks the planted B as the package itself,
                       // which ReplaceFiles still refuses to replace, just as it refuses the
                       // folder planted at "a".
                       o.keep = qv::identityOf(out / "B");
                       o.existing = Options::Existing::ReplaceFiles;
                   },
                   {"out/B: is the package being extracted: it is never replaced",
                    "out/a: is a symbolic link, a folder or a special file: it is never replaced"}},
        PolicyCase{"too_little_room",
                   [](Options& o, const fs::path&) { o.freeSpace = [] { return std::optional<uint64_t>(1000); }; },
                   {"its 3150935 bytes do not fit the 1000 free in out"}}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST_F(PackageUnpackerTest, EveryEntryOfARepeatedNameIsReadWhenAsked) {
    // The default plan never reads entry 0, so the first unpack succeeds and only Repeated::Every
    // meets the damage.
    open(0);  // the first "a", which the last one would hide
    PackageUnpacker unpacker(plan, nullptr, fileno(file.get()));
    PackageUnpacker::Options options;
    options.into = PackageUnpacker::Into::Nowhere;
    EXPECT_EQ(unpacker.unpack(options).status, UnpackStatus::Ok);
    options.repeated = PackageUnpacker::Options::Repeated::Every;
    // The same unpacker is called a second time, with changed options.
    const PackageUnpacker::Outcome outcome = unpacker.unpack(options);
    EXPECT_EQ(describeOutcome(outcome, plan, "."),
              std::vector<std::string>{"damaged: entry 0 (a): its content does not inflate to its size"});
}

}  // namespace
