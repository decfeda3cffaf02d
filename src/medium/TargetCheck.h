#pragma once
// What stands in the way of writing a medium at its target, before a byte
// is written: a target of the wrong kind, a folder holding other files
// (without --force) or something in the way of the medium's files, and an
// input that the medium would replace.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "medium/MediumCommandLine.h"
#include "platform/FileIdentity.h"

namespace qv::medium {

// outputs: the medium's files, relative to its root. The problem in words,
// or nothing.
std::optional<std::string> targetProblem(const MediumCommandLine& line, const std::set<std::filesystem::path>& outputs);

// inputs: every file read to make the medium.
std::optional<std::string> replacedInput(const MediumCommandLine& line, const std::set<std::filesystem::path>& outputs,
                                         const std::vector<FileIdentity>& inputs);

}  // namespace qv::medium
