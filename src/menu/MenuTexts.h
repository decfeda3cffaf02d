#pragma once
// The menu program's string table.
#include <string_view>

#include "platform/ProductVersion.h"

namespace qv::menu {

inline constexpr std::string_view kText100Caption = "Quvaro - Software installer & autorun menu";
inline constexpr std::string_view kText110About = "Quvaro $, free menu kit";
inline constexpr std::string_view kText111AboutBeta = "Quvaro $ [beta %], free menu kit";
inline constexpr std::string_view kText112Contact1 = "Quvaro menu kit";
inline constexpr std::string_view kText113Contact2 = "Menus are packed with qvzpack";
inline constexpr std::string_view kText114Credit = "Built with Qt and zlib";
inline constexpr std::string_view kText120InitCaption = "Quvaro";
inline constexpr std::string_view kText121Preparing = "Preparing package";
inline constexpr std::string_view kText140ErrorTitle = "Quvaro: Error...";
inline constexpr std::string_view kText141NoPackage = "No package found";
inline constexpr std::string_view kText142TempPath = "Error detecting temp file path";
inline constexpr std::string_view kText143Extracting = "Error extracting package";
inline constexpr std::string_view kText144Damaged = "Package is damaged";
inline constexpr std::string_view kText145LoadingMenu = "Error loading menu";

struct ProgramVersion {
    int major, minor, revision;
};
inline constexpr ProgramVersion kVersion{kVersionMajor, kVersionMinor, kVersionPatch};

}  // namespace qv::menu
