#pragma once
// autorun.sh's sentences in the languages the kit speaks: English as
// written first, then German, French and Spanish. Each is a printf format
// for the shell (its %s filled in order, as each field says); the script
// chooses the user's language as every GNU/Linux program does (LANGUAGE
// unless the locale is C, else LC_ALL, LC_MESSAGES, LANG) and falls back
// to English.
#include <span>
#include <string_view>

namespace qv::medium {

struct AutorunWords {
    std::string_view language;        // "en", "de", ...
    std::string_view tooOld;          // menu, what it needs, the C library's version, the C++ library
    std::string_view needC;           // the C library's release
    std::string_view needCxx;         // the C++ library's symbol versions ("GLIBCXX_3.4.30 and CXXABI_1.3.13")
    std::string_view both;            // joins two versions: " and "
    std::string_view hasCxx;          // GLIBCXX_3.4.'s and CXXABI_1.3.'s last numbers
    std::string_view noCxx;           // no C++ library found
    std::string_view unknownVersion;  // a C library whose version was not read
    std::string_view unreadable;      // menu, the file
    std::string_view damaged;         // menu, the file
    std::string_view noexec;          // menu
    std::string_view refused;         // menu
    std::string_view loader;          // menu
};

// English first.
std::span<const AutorunWords> autorunLanguages();

}  // namespace qv::medium
