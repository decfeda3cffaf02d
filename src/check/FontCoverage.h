#pragma once
// Which characters of a text no font on this machine draws, asked of
// fontconfig (the fonts the menu's Qt finds, fallbacks included). A build
// machine may lack fonts that the users' systems have: the checker says so
// instead of letting a caption turn into boxes unseen.
#include <string>
#include <string_view>
#include <vector>

namespace qv::check {

// The distinct characters of the UTF-8 text that no installed font covers,
// in the order they come (blanks and control bytes never count; bytes that
// are no UTF-8 are passed over). Safe to call from any thread.
std::vector<char32_t> undrawnCharacters(std::string_view text);

// The same, with fonts that go along with the menu (qvzmedium --font)
// counted as installed.
std::vector<char32_t> undrawnCharacters(std::string_view text, const std::vector<std::string>& carriedFonts);

// The finding's words for them: "U+30B9 ス, U+30BF タ" (the first few), and
// the fc-list query that finds fonts for their script, when known.
std::string undrawnWords(const std::vector<char32_t>& characters);

}  // namespace qv::check
