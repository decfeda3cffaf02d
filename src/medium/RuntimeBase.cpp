#include "medium/RuntimeBase.h"

#include <array>

namespace qv::medium {
namespace {

constexpr std::string_view kC = "part of the C library (libc6): must be the system's own";
constexpr std::string_view kX11 = "X11 client library that every X11 or XWayland desktop has";
constexpr std::string_view kGl = "OpenGL dispatch (libgl1, libegl1, libopengl0): must match the system's graphics drivers";
constexpr std::string_view kGlib = "GLib (libglib2.0-0), shared with the system's desktop libraries";
constexpr std::string_view kByGlib = "loaded by the system's GLib";
constexpr std::string_view kPulse = "the PulseAudio client (libpulse0): must match the system's sound server";
constexpr std::string_view kBySystemd = "loaded by the system's libdbus and libpulse (through libsystemd)";
constexpr std::string_view kByFreetype = "loaded by the system's freetype; shared with the rest of the system";

constexpr std::array kBase{
    BaseLibrary{"ld-linux-x86-64.so.2", "the dynamic loader (libc6): must be the system's own"},
    BaseLibrary{"libc.so.6", kC},
    BaseLibrary{"libm.so.6", kC},
    BaseLibrary{"libpthread.so.0", kC},
    BaseLibrary{"libdl.so.2", kC},
    BaseLibrary{"librt.so.1", kC},
    BaseLibrary{"libresolv.so.2", kC},
    BaseLibrary{"libutil.so.1", kC},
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
    BaseLibrary{"libgbm.so.1", "the graphics driver's buffer manager, loaded by the system's EGL"},
    BaseLibrary{"libwayland-server.so.0", "loaded by the system's libgbm"},
    BaseLibrary{"libdrm.so.2", "the kernel's graphics interface (libdrm2): must match the system's drivers"},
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
    BaseLibrary{"libdbus-1.so.3", "the D-Bus client (libdbus-1-3): must match the system's bus"},
    BaseLibrary{"libsystemd.so.0", kBySystemd},
    BaseLibrary{"libcap.so.2", kBySystemd},
    BaseLibrary{"libgcrypt.so.20", kBySystemd},
    BaseLibrary{"libgpg-error.so.0", kBySystemd},
    BaseLibrary{"liblz4.so.1", kBySystemd},
    BaseLibrary{"liblzma.so.5", kBySystemd},
    BaseLibrary{"libzstd.so.1", kBySystemd},
};

bool matches(std::string_view pattern, std::string_view soname) {
    if (!pattern.empty() && pattern.back() == '*') return soname.starts_with(pattern.substr(0, pattern.size() - 1));
    return pattern == soname;
}

}  // namespace

std::span<const BaseLibrary> runtimeBase() { return kBase; }

std::string_view baseReason(std::string_view soname) {
    for (const BaseLibrary& entry : kBase)
        if (matches(entry.soname, soname)) return entry.reason;
    return {};
}

bool inRuntimeBase(std::string_view soname) { return !baseReason(soname).empty(); }

std::string_view runtimeBasePackages() {
    return "libc6 libgcc-s1 libstdc++6 libx11-6 libx11-xcb1 libxcb1 libxext6 libxrender1 libgl1 libegl1 "
           "libopengl0 libdrm2 libfontconfig1 libfreetype6 libglib2.0-0 libasound2 libpulse0 libdbus-1-3";
}

}  // namespace qv::medium
