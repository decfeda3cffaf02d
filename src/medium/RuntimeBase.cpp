/*
 * Holds the table of libraries a medium leaves to the system, each with the sentence that gives
 * its reason, and answers lookups against it. matches compares names, with a trailing '*' standing
 * for any rest. baseReason walks kBase in order and returns the first match's reason, and
 * inRuntimeBase is just a non-empty reason. The ICU exception sits in a separate table that these
 * lookups never search, so its libraries count as carried.
 */
#include "medium/RuntimeBase.h"

#include <array>

namespace qv::medium {
namespace {

// Shared reason sentences: entries of one stack point at the same text, so a change here reaches
// every entry that uses it.
constexpr std::string_view kC = "part of the C library (libc6): must be the system's own";
constexpr std::string_view kX11 = "X11 client library (libx11-6, libxcb1 and kin) that every X11 or XWayland desktop has";
constexpr std::string_view kGl = "OpenGL dispatch (libgl1, libegl1, libopengl0): must match the system's graphics drivers";
constexpr std::string_view kMesa = "loaded by the system's Mesa (libegl1, libgl1): must be the copy that Mesa was built with";
constexpr std::string_view kWayland =
    "Wayland client library (libwayland-client0, -cursor0, -egl1): the system's Mesa needs its own, newer copy";
constexpr std::string_view kGlib = "GLib (libglib2.0-0), shared with the system's desktop libraries";
constexpr std::string_view kByGlib = "loaded by the system's GLib";
constexpr std::string_view kPulse = "the PulseAudio client (libpulse0): must match the system's sound server";
constexpr std::string_view kByPulse = "loaded by the system's libpulse (through libsndfile)";
constexpr std::string_view kBySystemd = "loaded by the system's libdbus and libpulse (through libsystemd)";
constexpr std::string_view kByFreetype = "loaded by the system's freetype; shared with the rest of the system";

// Every reason here is non-empty, and inRuntimeBase depends on that, since an empty reason reads
// as not in the base. Only the x86-64 loader's name is listed. An entry ending in '*' covers a
// family: libdrm_* takes libdrm_amdgpu.so.1 but not libdrm.so.2, which has its own entry, and
// libFLAC.so.* takes any release of libFLAC.
constexpr std::array kBase{
    BaseLibrary{"ld-linux-x86-64.so.2", "the dynamic loader (libc6): must be the system's own"},
    BaseLibrary{"libc.so.6", kC},
    BaseLibrary{"libm.so.6", kC},
    BaseLibrary{"libmvec.so.1", kC},
    BaseLibrary{"libpthread.so.0", kC},
    BaseLibrary{"libdl.so.2", kC},
    BaseLibrary{"librt.so.1", kC},
    BaseLibrary{"libresolv.so.2", kC},
    BaseLibrary{"libutil.so.1", kC},
    BaseLibrary{"libanl.so.1", kC},
    BaseLibrary{"libgcc_s.so.1", "the compiler's support library (libgcc-s1), present on every system"},
    BaseLibrary{"libstdc++.so.6", "the C++ library (libstdc++6); a newer system's copy serves older programs"},
    BaseLibrary{"libX11.so.6", kX11},
    BaseLibrary{"libX11-xcb.so.1", kX11},
    BaseLibrary{"libxcb.so.1", kX11},
    BaseLibrary{"libXext.so.6", kX11},
    BaseLibrary{"libXrender.so.1", kX11},
    BaseLibrary{"libXau.so.6", "loaded by the system's libxcb (X11 authorisation)"},
    BaseLibrary{"libXdmcp.so.6", "loaded by the system's libxcb (display manager protocol)"},
    BaseLibrary{"libbsd.so.0", "loaded by the system's libXdmcp"},
    BaseLibrary{"libmd.so.0", "loaded by the system's libbsd"},
    BaseLibrary{"libGL.so.1", kGl},
    BaseLibrary{"libEGL.so.1", kGl},
    BaseLibrary{"libOpenGL.so.0", kGl},
    BaseLibrary{"libGLX.so.0", kGl},
    BaseLibrary{"libGLdispatch.so.0", kGl},
    BaseLibrary{"libEGL_mesa.so.0", kMesa},
    BaseLibrary{"libGLX_mesa.so.0", kMesa},
    BaseLibrary{"libglapi.so.0", kMesa},
    BaseLibrary{"libgbm.so.1", "the graphics driver's buffer manager, loaded by the system's EGL"},
    BaseLibrary{"libwayland-client.so.0", kWayland},
    BaseLibrary{"libwayland-cursor.so.0", kWayland},
    BaseLibrary{"libwayland-egl.so.1", kWayland},
    BaseLibrary{"libwayland-server.so.0", "loaded by the system's libgbm"},
    BaseLibrary{"libxcb-dri2.so.0", kMesa},
    BaseLibrary{"libxcb-dri3.so.0", kMesa},
    BaseLibrary{"libxcb-glx.so.0", kMesa},
    BaseLibrary{"libxcb-present.so.0", kMesa},
    BaseLibrary{"libxcb-randr.so.0", kMesa},
    BaseLibrary{"libxcb-shm.so.0", kMesa},
    BaseLibrary{"libxcb-sync.so.1", kMesa},
    BaseLibrary{"libxcb-xfixes.so.0", kMesa},
    BaseLibrary{"libxshmfence.so.1", kMesa},
    BaseLibrary{"libXfixes.so.3", kMesa},
    BaseLibrary{"libXxf86vm.so.1", kMesa},
    BaseLibrary{"libdrm.so.2", "the kernel's graphics interface (libdrm2): must match the system's drivers"},
    BaseLibrary{"libdrm_*", "loaded by the system's Mesa (libdrm's drivers): must match the kernel's"},
    BaseLibrary{"libfontconfig.so.1", "font configuration (libfontconfig1): reads the system's own font set-up"},
    BaseLibrary{"libfreetype.so.6", "font rendering (libfreetype6), shared with the system's fontconfig"},
    BaseLibrary{"libexpat.so.1", "loaded by the system's fontconfig"},
    BaseLibrary{"libpng16.so.16", kByFreetype},
    BaseLibrary{"libz.so.1", kByFreetype},
    BaseLibrary{"libbrotlidec.so.1", kByFreetype},
    BaseLibrary{"libbrotlicommon.so.1", kByFreetype},
    BaseLibrary{"libglib-2.0.so.0", kGlib},
    BaseLibrary{"libgobject-2.0.so.0", kGlib},
    BaseLibrary{"libgio-2.0.so.0", kGlib},
    BaseLibrary{"libgmodule-2.0.so.0", kGlib},
    BaseLibrary{"libgthread-2.0.so.0", kGlib},
    BaseLibrary{"libpcre2-8.so.0", kByGlib},
    BaseLibrary{"libffi.so.8", kByGlib},
    BaseLibrary{"libmount.so.1", kByGlib},
    BaseLibrary{"libblkid.so.1", kByGlib},
    BaseLibrary{"libselinux.so.1", kByGlib},
    BaseLibrary{"libasound.so.2", "ALSA (libasound2): must match the system's sound set-up"},
    BaseLibrary{"libpulse.so.0", kPulse},
    BaseLibrary{"libpulse-simple.so.0", kPulse},
    BaseLibrary{"libpulsecommon-*", kPulse},
    BaseLibrary{"libasyncns.so.0", "loaded by the system's libpulse"},
    BaseLibrary{"libsndfile.so.1", "sound files (libsndfile1), loaded by the system's libpulse: one copy for both"},
    BaseLibrary{"libFLAC.so.*", kByPulse},
    BaseLibrary{"libogg.so.0", kByPulse},
    BaseLibrary{"libvorbis.so.0", kByPulse},
    BaseLibrary{"libvorbisenc.so.2", kByPulse},
    BaseLibrary{"libopus.so.0", kByPulse},
    BaseLibrary{"libmpg123.so.0", kByPulse},
    BaseLibrary{"libmp3lame.so.0", kByPulse},
    BaseLibrary{"libdbus-1.so.3", "the D-Bus client (libdbus-1-3): must match the system's bus"},
    BaseLibrary{"libsystemd.so.0", kBySystemd},
    BaseLibrary{"libcap.so.2", kBySystemd},
    BaseLibrary{"libgcrypt.so.20", kBySystemd},
    BaseLibrary{"libgpg-error.so.0", kBySystemd},
    BaseLibrary{"liblz4.so.1", kBySystemd},
    BaseLibrary{"liblzma.so.5", kBySystemd},
    BaseLibrary{"libzstd.so.1", kBySystemd},
};

// Loaded by base libraries too, but carried: their names carry their
// release (another release of the system has libicuuc.so.76, not .72),
// so the system may lack the one the menu needs; their symbols carry the
// release as well, so the medium's copy and the system's never clash.
constexpr std::array kCarriedExceptions{
    BaseLibrary{"libicu*", "ICU (libicu72, loaded by the system's libxml2 through Mesa): named by its release"},
};

// A '*' counts only as the last character; anywhere else it is compared literally.
// libpulsecommon-* matches libpulsecommon-16.1.so by its prefix. An empty pattern matches only an
// empty name.
bool matches(std::string_view pattern, std::string_view soname) {
    if (!pattern.empty() && pattern.back() == '*') return soname.starts_with(pattern.substr(0, pattern.size() - 1));
    return pattern == soname;
}

}  // namespace

// Both spans view static arrays, so they stay valid for the whole run.
std::span<const BaseLibrary> runtimeBase() { return kBase; }
std::span<const BaseLibrary> carriedExceptions() { return kCarriedExceptions; }

std::string_view baseReason(std::string_view soname) {
    for (const BaseLibrary& entry : kBase)
        if (matches(entry.soname, soname)) return entry.reason;
    return {};
}

bool inRuntimeBase(std::string_view soname) { return !baseReason(soname).empty(); }

// Adjacent literals join into one string, and the space that ends each piece keeps the names
// apart. The list is written out separately from kBase, so the two change together.
std::string_view runtimeBasePackages() {
    return "libc6 libgcc-s1 libstdc++6 libx11-6 libx11-xcb1 libxcb1 libxext6 libxrender1 libgl1 libegl1 "
           "libopengl0 libdrm2 libfontconfig1 libfreetype6 libglib2.0-0 libasound2 libpulse0 libdbus-1-3 "
           "libwayland-client0 libwayland-cursor0 libwayland-egl1";
}

}  // namespace qv::medium
