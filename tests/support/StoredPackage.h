/*
 * A stored package is laid out as the magic qvZ and a two-byte big-endian entry count. Next comes
 * one header per entry, holding a name-length byte and a three-byte big-endian size. All names and
 * contents follow, in entry order. asCompanion ends the body with the bare magic. asAppended puts
 * the body after an executable and ends with the magic plus the body's three-byte offset.
 */
#pragma once
// Builds packages byte by byte for reader tests: the stored layout (which no
// program of ours writes) and trailers for either placement.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

using Bytes = std::vector<uint8_t>;
using NamedContent = std::pair<std::string, Bytes>;

inline Bytes storedBody(const std::vector<NamedContent>& entries) {
    Bytes out{'q', 'v', 'Z', static_cast<uint8_t>(entries.size() >> 8), static_cast<uint8_t>(entries.size())};
    for (const auto& [name, content] : entries) {
        const size_t s = content.size();
        // Only the low byte of the name length and the low 24 bits of the size are kept.
        out.insert(out.end(), {static_cast<uint8_t>(name.size()), static_cast<uint8_t>(s >> 16),
                               static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s)});
    }
    for (const auto& [name, content] : entries) {
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), content.begin(), content.end());
    }
    return out;
}

inline Bytes asCompanion(Bytes body) {
    body.insert(body.end(), {'q', 'v', 'Z'});
    return body;
}

inline Bytes asAppended(const Bytes& executable, const Bytes& body) {
    Bytes out = executable;
    out.insert(out.end(), body.begin(), body.end());
    // The offset is the executable's size; a 70000-byte executable gives the trailer qvZ 01 11 70.
    const size_t p = executable.size();
    out.insert(out.end(), {'q', 'v', 'Z', static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                           static_cast<uint8_t>(p)});
    return out;
}

}  // namespace qv::test
