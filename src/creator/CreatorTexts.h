/*
 * Holds the fixed strings of the creator's window caption, log lines, labels and buttons. It also
 * holds the numbers that errorLine shows as "Error (n)". Several entries are fragments, not whole
 * lines. The Prefix, Suffix and Infix texts are joined with a file or package name by the run, for
 * example kErrorCreatingPrefix followed by the package file. Every ErrorNumber has an explicit
 * value, so the number shown never depends on enumerator order.
 */
#pragma once
// Fixed texts of the package creator's window and log.
#include <string_view>

namespace qv::creator {

inline constexpr std::string_view kWindowCaption = "qvZPack 1.0 beta 2, part of the Quvaro menu kit";
inline constexpr std::string_view kBannerLine = "Quvaro Package Creator Version 1.00 beta 2";
inline constexpr std::string_view kNoticeLine = "Packs a menu script and every file it names into one package";
inline constexpr std::string_view kUsageLine = "Usage: qvZPack <scriptfile> [<packagefile>] [/S]";
inline constexpr std::string_view kUsageSelfRunningLine = "         /S will create a executable";
// Logged after the package name when the command line substituted it.
inline constexpr std::string_view kAutorunSuffix = " is 'autorun.exe'";
// Follows the refused package name on the second usage line.
inline constexpr std::string_view kMustNotSuffix = " must not be 'quvaro.exe' or 'qvzpack.exe'";

inline constexpr std::string_view kLabelDone = "done";
inline constexpr std::string_view kLabelCopying = "Copying executable header";
inline constexpr std::string_view kLabelScanning = "Reading scipt / creating filelist...";
inline constexpr std::string_view kLabelCompressing = "Compressing files";
inline constexpr std::string_view kLabelWritingToc = "Writing TOC";

inline constexpr std::string_view kButtonAbort = "Abort";
inline constexpr std::string_view kButtonClose = "Close";

inline constexpr std::string_view kHeaderCopied = "Executable header copied";
inline constexpr std::string_view kPackageCreated = "Package created.";
inline constexpr std::string_view kNotFoundSuffix = " not found";
// Joined with the package file to form the run's stored creating error.
inline constexpr std::string_view kErrorCreatingPrefix = "Error creating ";
inline constexpr std::string_view kErrorOpeningMenuProgram = "Error opening 'quvaro.exe'";
inline constexpr std::string_view kErrorUsingZlib = "Error using 'zlib.dll'";
// Followed by the file's path as the script names it.
inline constexpr std::string_view kErrorReadingFilePrefix = "Error reading file: ";
inline constexpr std::string_view kFileNotFoundPrefix = "File not found: ";
inline constexpr std::string_view kFileTooLargePrefix = "File to large (64k): ";
// A file whose name the menu program would refuse to unpack.
inline constexpr std::string_view kNameNotAllowedPrefix = "File name not allowed in a package: ";
inline constexpr std::string_view kNameTakenPrefix = "File left out, another file has its name in the package: ";
// "Error creating <packagefile>" + this + the input it would overwrite.
inline constexpr std::string_view kWouldReplaceInfix = ": it would replace ";
inline constexpr std::string_view kTheMenuProgram = "the menu program";

// Numbers shown in "Error (n)" lines, one per kind of failure.
enum class ErrorNumber : int {
    // Each value is printed as written, so renumbering changes the text users see.
    NameTooLong = 5,
    SizeOverflow = 6,
    OutOfMemory = 7,
    TooManyEntries = 9,
    InputOutput = 57,
};

}  // namespace qv::creator
