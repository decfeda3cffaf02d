#pragma once
// The menu program's string table. The texts it shows in its own boxes are
// marked for Qt's lupdate (QV_TEXT, an alias of QT_TRANSLATE_NOOP given to
// lupdate): their translations live in translations/quvaro_LL.ts, and the
// window shows the user's language's (KitTranslation). English as written
// here is the default.
#include <string_view>

#define QV_TEXT(context, text) text

#include "platform/ProductVersion.h"

namespace qv::menu {

inline constexpr std::string_view kText100Caption = "Quvaro - Software installer & autorun menu";
inline constexpr std::string_view kText110About = "Quvaro $, free menu kit";
inline constexpr std::string_view kText111AboutBeta = "Quvaro $ [beta %], free menu kit";
inline constexpr std::string_view kText112Contact1 = "Quvaro menu kit";
inline constexpr std::string_view kText113Contact2 = "Menus are packed with qvzpack";
inline constexpr std::string_view kText114Credit = "Built with Qt and zlib";
inline constexpr std::string_view kText120InitCaption = QV_TEXT("quvaro", "Quvaro");
inline constexpr std::string_view kText121Preparing = QV_TEXT("quvaro", "Preparing package");
inline constexpr std::string_view kText140ErrorTitle = QV_TEXT("quvaro", "Quvaro: Error...");
inline constexpr std::string_view kText141NoPackage = QV_TEXT("quvaro", "No package found");
inline constexpr std::string_view kText142TempPath = QV_TEXT("quvaro", "Error detecting temp file path");
inline constexpr std::string_view kText143Extracting = QV_TEXT("quvaro", "Error extracting package");
inline constexpr std::string_view kText144Damaged = QV_TEXT("quvaro", "Package is damaged");
inline constexpr std::string_view kText145LoadingMenu = QV_TEXT("quvaro", "Error loading menu");

// The frame of a failed start in the status line: "Could not start " and
// what follows (the program and the reason, in the system's words).
inline constexpr std::string_view kStartFailed = QV_TEXT("quvaro", "Could not start %1");

// The no-display line's words ("quvaro: cannot open the display (DISPLAY
// ..., WAYLAND_DISPLAY ...)").
inline constexpr std::string_view kCannotOpenDisplay = QV_TEXT("quvaro", "cannot open the display");

struct ProgramVersion {
    int major, minor, revision;
};
inline constexpr ProgramVersion kVersion{kVersionMajor, kVersionMinor, kVersionPatch};

}  // namespace qv::menu
