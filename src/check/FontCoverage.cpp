/*
 * Finds which characters of UTF-8 text no font covers. The text is decoded one character at a
 * time, and each visible character is tested against a single set merged from every fontconfig
 * font, built the first time it is needed. Misses are kept once each, in order. The carried-fonts
 * overload then drops any miss that some face of a given font file covers. undrawnWords turns the
 * misses into a finding's words, naming three and picking an fc-list language from a fixed table
 * of ranges.
 */
#include "check/FontCoverage.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace qv::check {
namespace {

// The union of every installed font's characters, made once.
const FcCharSet* installedCharacters() {
    static FcCharSet* all = nullptr;
    static std::once_flag once;
    // call_once builds the set once across threads; if FcInit fails, all stays null and callers
    // take that as nothing known.
    std::call_once(once, [] {
        if (!FcInit()) return;
        all = FcCharSetCreate();
        FcPattern* pattern = FcPatternCreate();
        // Only the charset property is listed, as nothing else is read.
        FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < fonts->nfont; ++i) {
                FcCharSet* set = nullptr;
                // Merging adds the font's characters into all, so the font set can be destroyed
                // afterwards.
                if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &set) == FcResultMatch) FcCharSetMerge(all, set, nullptr);
            }
            FcFontSetDestroy(fonts);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    });
    return all;
}

// The next character of UTF-8 text from at (moved past it); none for a byte
// that starts no well-formed sequence (passed over).
bool nextCharacter(std::string_view text, size_t& at, char32_t& c) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4 bytes; a continuation byte or one
    // from 0xF8 up gives 0.
    size_t length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return false;
    }
    // 0x7F >> length keeps the lead byte's payload: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
    c = length == 1 ? first : first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            // Only the lead byte is passed over, so the next byte is tried as a fresh start.
            ++at;
            return false;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return true;
}

std::string utf8(char32_t c) {
    std::string out;
    // E.g. U+30B9 takes the three-byte branch and comes out as E3 82 B9.
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else if (c < 0x10000)
        out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    else
        out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    return out;
}

// The language fc-list asks for, for the scripts users most often miss.
const char* languageOf(char32_t c) {
    struct Range {
        char32_t first, last;
        const char* language;
    };
    static constexpr Range kRanges[] = {
        {0x3040, 0x30FF, "ja"}, {0x31F0, 0x31FF, "ja"}, {0xAC00, 0xD7AF, "ko"}, {0x1100, 0x11FF, "ko"},
        {0x4E00, 0x9FFF, "zh-cn"}, {0x0590, 0x05FF, "he"}, {0x0600, 0x06FF, "ar"}, {0x0E00, 0x0E7F, "th"},
        {0x0900, 0x097F, "hi"}, {0x0400, 0x04FF, "ru"}, {0x0370, 0x03FF, "el"}, {0x10A0, 0x10FF, "ka"},
        {0x0530, 0x058F, "hy"}, {0x0980, 0x09FF, "bn"}, {0x0B80, 0x0BFF, "ta"}};
    for (const Range& r : kRanges)
        if (c >= r.first && c <= r.last) return r.language;
    return nullptr;
}

}  // namespace

std::vector<char32_t> undrawnCharacters(std::string_view text) {
    std::vector<char32_t> missing;
    const FcCharSet* installed = nullptr;
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        // Blanks, control bytes and DEL are skipped before fontconfig is touched, so text made
        // only of them never builds the set.
        if (!nextCharacter(text, at, c) || c <= 0x20 || c == 0x7F) continue;
        if (!installed && !(installed = installedCharacters())) return missing;  // no fontconfig: nothing known
        // A linear search keeps the misses distinct and in first-seen order.
        if (!FcCharSetHasChar(installed, c) && std::find(missing.begin(), missing.end(), c) == missing.end())
            missing.push_back(c);
    }
    return missing;
}

std::vector<char32_t> undrawnCharacters(std::string_view text, const std::vector<std::string>& carriedFonts) {
    std::vector<char32_t> missing = undrawnCharacters(text);
    for (const std::string& font : carriedFonts) {
        // Font files stop being read once every character is covered.
        if (missing.empty()) break;
        int count = 0;
        // Every face of the file (a collection holds several).
        for (int face = 0; face == 0 || face < count; ++face) {
            FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(font.c_str()), face, nullptr, &count);
            // A file fontconfig cannot read ends its loop without a finding.
            if (!pattern) break;
            FcCharSet* set = nullptr;
            if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &set) == FcResultMatch)
                std::erase_if(missing, [&](char32_t c) { return FcCharSetHasChar(set, c); });
            FcPatternDestroy(pattern);
        }
    }
    return missing;
}

std::string undrawnWords(const std::vector<char32_t>& characters) {
    constexpr size_t kNamed = 3;
    std::string words;
    const char* language = nullptr;
    for (size_t i = 0; i < characters.size(); ++i) {
        // Kana make Han characters Japanese.
        if (const char* own = languageOf(characters[i]); own && (!language || std::string_view(own) == "ja")) language = own;
        // Past the third character, only the language is still looked for.
        if (i >= kNamed) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(characters[i]));
        words += (i ? ", " : "") + std::string(code) + utf8(characters[i]);
    }
    // E.g. five characters name three, then add " and 2 more".
    if (characters.size() > kNamed) words += " and " + std::to_string(characters.size() - kNamed) + " more";
    words += "): the menu draws them as boxes on systems without such a font";
    if (language) words += std::string(" (fc-list :lang=") + language + " lists the fonts for them)";
    return words;
}

}  // namespace qv::check
