#pragma once
// The sound libraries the menu opens itself, by the names the dynamic
// loader knows them by: SDL2 (the output and the rate converter),
// libsndfile (streams) and libopenmpt (modules). They are not linked to the
// program, so that starting it does not wait for them and the dozens of
// libraries they bring; whatever carries the menu elsewhere carries these.
#include <array>
#include <string_view>

namespace qv::music {

inline constexpr std::string_view kSdlLibrary = "libSDL2-2.0.so.0";
inline constexpr std::string_view kSndfileLibrary = "libsndfile.so.1";
inline constexpr std::string_view kOpenmptLibrary = "libopenmpt.so.0";
inline constexpr std::array<std::string_view, 3> kSoundLibraryNames{kSdlLibrary, kSndfileLibrary, kOpenmptLibrary};
// ALSA, which SDL opens: the system's (a base library), only told to keep quiet.
inline constexpr std::string_view kAlsaLibrary = "libasound.so.2";

}  // namespace qv::music
