/*
 * Provides ASCII-only case helpers and two aids for showing text. escapeControls walks the bytes
 * and uses utf8Sequence to tell whether bytes of 0x80 and above form a C1 control, which it
 * renders in octal. closestWord ranks candidates by an edit distance that counts a swap of
 * neighbouring characters as one edit.
 */
#include "platform/AsciiText.h"

#include <algorithm>
#include <cstdint>

namespace qv {
namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Writes three octal digits from the top two bits down: 0x1B (27) gives 0, 3, 3, so "\033".
void appendOctal(std::string& shown, unsigned char byte) {
    const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                          static_cast<char>('0' + (byte & 7)), '\0'};
    shown += octal;
}

// The length of the well-formed UTF-8 sequence at text[i] (2 to 4 bytes),
// and its code point; 0 when the bytes there are not one.
size_t utf8Sequence(std::string_view text, size_t i, uint32_t& codePoint) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    size_t length = 0;
    uint32_t minimum = 0;
    // 0xC0 and 0xC1 are not accepted as lead bytes because they could only start overlong forms of
    // ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, minimum = 0x80, codePoint = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, minimum = 0x800, codePoint = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, minimum = 0x10000, codePoint = lead & 0x07u;
    else return 0;
    // A sequence cut off by the end of text does not count as one, so no byte past the end is
    // read.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (at(i + k) & 0x3Fu);
    }
    // minimum rejects overlong encodings, the 0x10FFFF bound limits F4 leads, and surrogates are
    // not code points.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}
}  // namespace

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string_view trimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    // Empty text or text of only spaces gives an empty view; any other result views text and is
    // valid only as long as text is.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string escapeControls(std::string_view text, bool escapeBackslash) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            uint32_t codePoint = 0;
            const size_t length = utf8Sequence(text, i, codePoint);
            // A byte that starts no valid sequence is shown in octal only in the C1 range 0x80 to
            // 0x9F; bytes 0xA0 to 0xFF pass unchanged.
            if (length == 0) {
                if (byte <= 0x9F) appendOctal(shown, byte);
                else shown += c;
                continue;
            }
            for (size_t k = 0; k < length; ++k) {
                // Every byte of a C1 sequence is escaped: C2 9B decodes to 0x9B and is shown as
                // "\302\233".
                if (codePoint <= 0x9F) appendOctal(shown, static_cast<unsigned char>(text[i + k]));
                else shown += text[i + k];
            }
            // Skips the continuation bytes; the loop's own increment supplies the last step.
            i += length - 1;
            continue;
        }
        switch (c) {
            case '\\':
                shown += escapeBackslash ? "\\\\" : "\\";
                continue;
            case '\a': shown += "\\a"; continue;
            case '\b': shown += "\\b"; continue;
            case '\f': shown += "\\f"; continue;
            case '\n': shown += "\\n"; continue;
            case '\r': shown += "\\r"; continue;
            case '\t': shown += "\\t"; continue;
            case '\v': shown += "\\v"; continue;
            default: break;
        }
        // Controls that have no letter escape, such as ESC, go to octal.
        if (byte < 0x20 || byte == 0x7f) appendOctal(shown, byte);
        else shown += c;
    }
    return shown;
}

namespace {

// Edits to turn a into b: a character inserted, removed, changed, or two
// neighbours swapped (the slips of typing), ASCII case ignored.
size_t editDistance(std::string_view a, std::string_view b) {
    const size_t width = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * width);
    const auto at = [&](size_t i, size_t j) -> size_t& { return d[i * width + j]; };
    for (size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = upper(a[i - 1]) == upper(b[j - 1]) ? 0 : 1;
            // Takes the cheapest of deletion, insertion and substitution from the three
            // neighbouring cells, with case folded by upper.
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Swapping two neighbouring characters costs one edit counted from two rows and two
            // columns back, so "teh" to "the" costs 1 rather than 2.
            if (i > 1 && j > 1 && upper(a[i - 1]) == upper(b[j - 2]) && upper(a[i - 2]) == upper(b[j - 1]))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(a.size(), b.size());
}

}  // namespace

std::string_view closestWord(std::string_view word, const std::vector<std::string_view>& candidates) {
    // Long words are no slips of a short one; this also bounds the work.
    constexpr size_t kLongest = 64;
    if (word.empty() || word.size() > kLongest) return {};
    // One edit is allowed per four characters, and at least one: a 7-letter word allows 1 and a
    // 12-letter word allows 3.
    const size_t allowed = std::max<size_t>(1, word.size() / 4);
    std::string_view best;
    size_t bestDistance = allowed + 1;
    for (std::string_view candidate : candidates) {
        // The distance is at least the difference in length, so candidates that differ by more
        // than allowed are skipped without building a table.
        if (candidate.size() > word.size() + allowed || candidate.size() + allowed < word.size()) continue;
        const size_t distance = editDistance(word, candidate);
        // A distance of zero means the word itself up to case; the strict comparison keeps the
        // earliest candidate among equal distances.
        if (distance > 0 && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace qv
