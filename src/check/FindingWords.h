#pragma once
// The words findings are made of: a value quoted (bounded, control bytes
// escaped), a near miss offered, the lists of keys and colours.
#include <string>
#include <string_view>
#include <vector>

namespace qv::check {

// A value quoted in a finding: its first kQuotedBytes at most, whatever its length.
inline constexpr size_t kQuotedBytes = 200;
std::string inQuotes(std::string_view text);

// "; did you mean X?" when a candidate is a slip away; else nothing.
std::string didYouMean(std::string_view word, const std::vector<std::string_view>& candidates, std::string_view before = "",
                       std::string_view after = "");

std::vector<std::string_view> keyNames();
std::string colourList();

}  // namespace qv::check
