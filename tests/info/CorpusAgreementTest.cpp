// qvzinfo test and the menu agree: every package of the fuzz corpus, and single-byte damage to each, that the test passes the menu unpacks whole, with the same files qvzinfo extract writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "menu/PackageExtractor.h"
#include "package/PackageLocator.h"
#include "support/QvzinfoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Lists only the names directly inside the folder, not below it, so the extractor's folder and
// qvzinfo's folder are compared by name before their contents are.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
    return names;
}

// The corpus files, each as it is and with one byte changed at a few places.
std::vector<std::pair<std::string, Bytes>> cases() {
    // Each corpus file contributes itself plus up to 16 damaged copies.
    std::vector<std::pair<std::string, Bytes>> all;
    for (const char* corpus : {"package_reader", "package_unpacker"})
        for (const auto& item : fs::directory_iterator(fs::path(QV_FUZZ_CORPUS) / corpus)) {
            const Bytes bytes = qv::test::readFile(item.path());
            const std::string name = std::string(corpus) + "/" + item.path().filename().string();
            all.emplace_back(name, bytes);
            // The empty check keeps an empty corpus file from being indexed; it is still added
            // once, undamaged.
            for (size_t step = 1; step <= 16 && !bytes.empty(); ++step) {
                Bytes changed = bytes;
                // step runs to 16 of 17 parts, so at is always below the size: for 34 bytes the
                // positions are 2, 4, … 32; for a 1-byte file every step hits index 0, giving 16
                // identical copies.
                const size_t at = bytes.size() * step / 17;
                changed[at] ^= 0x41;
                all.emplace_back(name + " byte " + std::to_string(at), changed);
            }
        }
    return all;
}

TEST(CorpusAgreementTest, WhatTheTestPassesTheMenuUnpacksAsExtractDoes) {
    size_t passed = 0;
    for (const auto& [name, bytes] : cases()) {
        SCOPED_TRACE(name);
        qv::test::TempDir dir;
        const fs::path package = dir.write("p.qvz", bytes);
        // Agreement is only claimed for what qvzinfo test accepts; rejected inputs are skipped and
        // not counted.
        if (qv::test::qvzinfo({"test", package.string()}).status != 0) continue;
        ++passed;
        fs::create_directories(dir.path() / "tmp");
        std::FILE* file = std::fopen(package.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const auto located = qv::package::locatePackage(file);
        ASSERT_EQ(located.status, qv::package::LocateStatus::Found);
        // The extractor unpacks into the tmp folder, given with a trailing slash; the files are
        // then read from extractor.tempFolder().
        qv::menu::PackageExtractor extractor((dir.path() / "tmp").string() + "/", 0x83D60, {});
        const auto status = extractor.extract(file, located.location);
        std::fclose(file);
        EXPECT_EQ(status, qv::menu::PackageExtractor::Status::Ok);
        fs::create_directories(dir.path() / "extracted");
        EXPECT_EQ(qv::test::qvzinfo({"extract", package.string(), (dir.path() / "extracted").string()}).status, 0);
        const std::set<std::string> unpacked = filesIn(extractor.tempFolder());
        EXPECT_EQ(unpacked, filesIn(dir.path() / "extracted"));
        for (const std::string& file : unpacked)
            EXPECT_EQ(qv::test::readFile(fs::path(extractor.tempFolder()) / file),
                      qv::test::readFile(dir.path() / "extracted" / file));
    }
    // Keeps the test from passing vacuously when every case is rejected, for instance with an
    // empty or unreadable corpus.
    EXPECT_GE(passed, 5u) << "the corpus's sound packages pass";
}

}  // namespace
