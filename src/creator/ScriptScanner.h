#pragma once
// Reads the menu script once and collects every file it names into the file
// list: item icons and previews, background, title icon, no-preview picture
// and music, from every section alike.
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "creator/CreatorSink.h"
#include "creator/CreatorTexts.h"
#include "creator/FileList.h"
#include "platform/CaseBlindPath.h"
#include "platform/StopToken.h"

namespace qv::creator {

struct ScanResult {
    enum class Status { Done, Failed, Aborted };
    Status status = Status::Done;
    ErrorNumber error = ErrorNumber::InputOutput;  // with Failed
    FileList files;
    bool anyMissing = false;
    bool anyTooLarge = false;
    bool anyRefused = false;  // names the menu program would not unpack
    bool anyNameTaken = false;  // another file holds the stored name
};

class ScriptScanner {
public:
    explicit ScriptScanner(CreatorSink& sink, StopToken stop = {}) : sink_(sink), stop_(std::move(stop)) {}

    // script: the open script; scriptEntry: its path as named, the file it
    // is and its size (the stored name is filled in here).
    ScanResult scan(std::FILE* script, FileEntry scriptEntry);

    // Whether a stored name may go into a package: the menu program unpacks
    // only plain file names (no control characters, ":" and the like).
    static bool storableName(std::string_view storedName);

private:
    // path: the name as stored and logged (upper case); written: as the
    // script spells it, the file opened (as the menu opens it). False when
    // the run must stop (aborted or the list is full).
    bool takeIn(const std::string& path, ScanResult& result, std::string_view written = {});

    // Lets the window's events through; false once the scan is to stop.
    bool goOn() { return sink_.letEventsThrough() && !stop_.requested(); }

    CreatorSink& sink_;
    StopToken stop_;
    // Stored name -> the entry that holds it.
    std::unordered_map<std::string, size_t> storedNames_;
    CaseBlindResolver resolver_;  // each folder read once per run
    std::unordered_set<std::string> missingNames_;  // reported once each, refused names too
};

}  // namespace qv::creator
