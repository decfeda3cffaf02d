#pragma once
// The libraries a medium does not carry: those every Linux desktop has, or
// that must be the system's own (the C library, the graphics, Wayland and
// sound stacks tied to its drivers and servers). Each comes with its reason.
// The rule: every library that one of the base packages below installs, or
// that they depend on in turn, comes from the system; the table is that
// closure as Debian 12 installs it (a test computes the closure with dpkg
// and holds the medium to it). Base packages, in Debian's names:
// libc6 libgcc-s1 libstdc++6 libx11-6 libx11-xcb1 libxcb1 libxext6
// libxrender1 libgl1 libegl1 libopengl0 libdrm2 libfontconfig1 libfreetype6
// libglib2.0-0 libasound2 libpulse0 libdbus-1-3 libwayland-client0
// libwayland-cursor0 libwayland-egl1. Everything else the menu loads goes
// on the medium, and so do the few exceptions listed with their reason.
#include <span>
#include <string_view>

namespace qv::medium {

struct BaseLibrary {
    std::string_view soname;  // a trailing '*' matches any rest
    std::string_view reason;
};

std::span<const BaseLibrary> runtimeBase();
// Libraries of the closure that the medium carries all the same.
std::span<const BaseLibrary> carriedExceptions();

// Whether a library (by its file name as the loader found it) is in the base.
bool inRuntimeBase(std::string_view soname);
// Why it is in the base; empty when it is not.
std::string_view baseReason(std::string_view soname);

// The Debian packages that make up the base, for the medium's own text.
std::string_view runtimeBasePackages();

}  // namespace qv::medium
