/*
 * Builds, as strings, the texts a medium carries. autorunScript puts the start script together
 * from three parts: shell variables for the menu name and the version floor, a language block
 * generated from autorunLanguages(), and a fixed raw-string body that reads those variables. Every
 * value placed in the script goes through shellQuoted, so it stays one literal shell word.
 * floorWords fills a language's printf-style sentences with the floor's versions, and its result
 * feeds both the script's "needed" texts and baseNote's English note. licenceNote, megabytes and
 * counted give the licence note and the size and count wording for messages.
 */
#include "medium/MediumTexts.h"

#include <initializer_list>
#include <iomanip>
#include <utility>
#include <vector>
#include <sstream>

#include "medium/AutorunWords.h"
#include "medium/RuntimeBase.h"
#include "platform/RuntimeFolder.h"

namespace qv::medium {
namespace {

// 'text' for the shell, with any ' in it closed, escaped and reopened.
std::string shellQuoted(std::string_view text) {
    // The opening quote starts a literal word. In the loop each ' becomes '\'' (close, an escaped
    // quote, reopen), so "it's" comes out as 'it'\''s'. Inside single quotes the shell expands
    // nothing, so $, backquotes and newlines in the text pass through unchanged.
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string afterPrefix(const std::string& version, std::string_view prefix) {
    // Removes the prefix only where it is there. "GLIBC_2.35" with "GLIBC_" gives "2.35"; an empty
    // version stays empty, and a version without the prefix is returned whole.
    return version.starts_with(prefix) ? version.substr(prefix.size()) : version;
}

// A printf format's %s filled in order.
std::string filled(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    auto value = values.begin();
    // Each "%s" takes the next value in order. Once the values run out, any further %s is copied
    // as it stands, as is every other character ("%d", "%%"). For example, "needs %s and %s" with
    // {"2.35"} gives "needs 2.35 and %s".
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%s") == 0 && value != values.end()) {
            out += *value++;
            // Steps past the 's' of the pair that was just replaced, so it is not copied as well.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The floor in words: "the GNU C library 2.35 or later and a C++ library
// with GLIBCXX_3.4.30 and CXXABI_1.3.13" (in English unless words say).
std::string floorWords(const VersionFloor& floor, const AutorunWords& words = autorunLanguages().front()) {
    // The C library part is always there, because glibcRelease never returns an empty release.
    std::string text = filled(words.needC, {glibcRelease(floor)});
    // The C++ part is added only when at least one of the two versions is known. With both, they
    // are joined by words.both; with one, that one stands alone. The versions keep their full
    // symbol names, such as GLIBCXX_3.4.30.
    if (!floor.glibcxx.empty() || !floor.cxxabi.empty())
        text += filled(words.needCxx, {floor.glibcxx.empty()   ? floor.cxxabi
                                       : floor.cxxabi.empty() ? floor.glibcxx
                                                              : floor.glibcxx + std::string(words.both) + floor.cxxabi});
    return text;
}

// The script's choice of language and its sentences in it: the user's
// language as every GNU/Linux program takes it, English where the kit has
// none.
std::string languageBlock(const VersionFloor& floor) {
    // The shell takes the locale from LC_ALL, then LC_MESSAGES, then LANG, and ${locale%%[.@]*}
    // cuts off the encoding and modifier. An empty, C or POSIX locale leaves English. Otherwise
    // the colon-separated LANGUAGE list (or the locale alone) is tried in order, each entry cut at
    // "_" ("de_AT" gives "de"), and the first language the kit has wins.
    std::string block =
        "lang=en\n"
        "locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}\n"
        "case ${locale%%[.@]*} in\n"
        "  ''|C|POSIX) ;;\n"
        "  *) for l in $(printf '%s' \"${LANGUAGE:-${locale%%[.@]*}}\" | tr ':' ' '); do\n"
        "       case ${l%%_*} in";
    // Builds the pattern of the inner case. The "en" entry gets a space after "in" and every other
    // entry adds "|name", so with English first a kit of English and German reads "in en|de)".
    for (const AutorunWords& words : autorunLanguages()) block += std::string(words.language == "en" ? " " : "|") + std::string(words.language);
    // A match sets lang to the cut language and breaks out of the loop, so an earlier entry in
    // LANGUAGE beats a later one.
    block += ") lang=${l%%_*}; break ;; esac\n"
             "     done ;;\n"
             "esac\n"
             "case $lang in\n";
    // English, the * branch, goes last.
    std::vector<AutorunWords> ordered(autorunLanguages().begin() + 1, autorunLanguages().end());
    // English goes last because its branch is written as "*)", which matches anything, "en"
    // included. Placed earlier, it would shadow the branches after it.
    ordered.push_back(autorunLanguages().front());
    for (const AutorunWords& w : ordered) {
        block += "  " + std::string(w.language == "en" ? "*" : w.language) + ")\n";
        // Each branch sets the same ten variables. The body uses the t_ texts as printf formats,
        // so their %s slots are filled there; t_too_old, for instance, takes the menu, the needed
        // sentence, the C version and the C++ sentence. "needed" itself is filled here, in this
        // branch's language.
        const std::pair<const char*, std::string> texts[] = {
            {"needed", floorWords(floor, w)},        {"t_too_old", std::string(w.tooOld)},
            {"t_has_cxx", std::string(w.hasCxx)},    {"t_no_cxx", std::string(w.noCxx)},
            {"t_unknown", std::string(w.unknownVersion)}, {"t_unreadable", std::string(w.unreadable)},
            {"t_damaged", std::string(w.damaged)},  {"t_noexec", std::string(w.noexec)},
            {"t_refused", std::string(w.refused)},  {"t_loader", std::string(w.loader)}};
        // Quoting keeps an apostrophe, $ or backquote in a translated sentence from ending the
        // assignment or being expanded.
        for (const auto& [name, text] : texts) block += "    " + std::string(name) + "=" + shellQuoted(text) + "\n";
        block += "    ;;\n";
    }
    return block + "esac\n";
}

}  // namespace

std::string glibcRelease(const VersionFloor& floor) {
    // An empty glibc version gives the fixed release 2.2.5. So need_c, the "needed" sentence and
    // the base note never lack a C library version.
    return floor.glibc.empty() ? std::string("2.2.5") : afterPrefix(floor.glibc, "GLIBC_");
}

std::string autorunScript(std::string_view menuName, const VersionFloor& floor) {
    // Quoted once and used as $menu throughout the script: as the file that is run, as the dialog
    // title, and in the SHA256SUMS pass that checks the menu first.
    const std::string menu = shellQuoted(menuName);
    // The cd to the script's own folder comes first, so that ./$menu, SHA256SUMS and
    // quvaro-runtime/ resolve on the medium whatever the caller's folder was. need_cxx and
    // need_abi are empty when the floor names no C++ version, and the body then skips that check.
    // For example, "GLIBCXX_3.4.30" gives need_cxx=3.4.30, which is compared with "3.4." plus the
    // newest suffix found in the system's libstdc++.
    return "#!/bin/sh\n"
           "# Starts the menu on this medium from the medium's own folder. Desktops\n"
           "# offer to run this file when the medium is mounted; \"sh autorun.sh\"\n"
           "# works too where the medium's files lost their execute permission.\n"
           "# A relative folder is named from ./, so that no name (\"-\", \"-P\") reads as\n"
           "# an option of cd.\n"
           "case \"$0\" in\n"
           "  /*) here=${0%/*}; cd -- \"${here:-/}\" || exit 1 ;;\n"
           "  */*) cd -- \"./${0%/*}\" || exit 1 ;;\n"
           "esac\n"
           "menu=" + menu + "\n"
           "need_c=" + shellQuoted(glibcRelease(floor)) + "\n"
           "need_cxx=" + shellQuoted(afterPrefix(floor.glibcxx, "GLIBCXX_")) + "\n"
           "need_abi=" + shellQuoted(afterPrefix(floor.cxxabi, "CXXABI_")) + "\n"
           + languageBlock(floor) +
           R"SH(
# A child runs in the background and is waited for, so that a stop signal
# reaches this script at once: its traps end the child (and wait for it, so
# that nothing of this script outlives it), and then the script. A signal
# that comes while a child is being started, before its number is known,
# is kept and acted on as soon as the number is there.
child= starting= stopping=
end_child() {
  [ -n "$child" ] || return 0
  kill -TERM "$child" 2>/dev/null
  wait "$child" 2>/dev/null
}
on_stop() {
  if [ -n "$starting" ]; then stopping=$1; return 0; fi
  end_child
  exit "$1"
}
trap 'on_stop 143' TERM
trap 'on_stop 129' HUP
trap 'on_stop 130' INT
# Its input is this shell's (a background job's would be /dev/null).
in_background() {
  exec 3<&0
  starting=1
  "$@" 0<&3 3<&- &
  child=$!
  starting=
  exec 3<&-
  [ -z "$stopping" ] || on_stop "$stopping"
  wait "$child"
  waited=$?
  child=
  return "$waited"
}

# Says why the menu cannot start: on standard error and, since a double
# click shows no terminal, in a dialog with whatever the desktop has.
tell() {
  printf '%s\n' "$1" >&2
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || return 0
  if command -v zenity >/dev/null 2>&1; then
    in_background zenity --error --no-wrap --title="$menu" --text="$1" >/dev/null 2>&1
  elif command -v kdialog >/dev/null 2>&1; then
    in_background kdialog --title "$menu" --error "$1" >/dev/null 2>&1
  elif command -v xmessage >/dev/null 2>&1; then
    in_background xmessage -center "$1" >/dev/null 2>&1
  fi
  return 0
}

# Whether the dotted version $1 is older than $2 (missing parts count 0).
older() {
  a=$1 b=$2
  while [ -n "$a$b" ]; do
    x=${a%%.*} y=${b%%.*}
    if [ "$x" = "$a" ]; then a=; else a=${a#*.}; fi
    if [ "$y" = "$b" ]; then b=; else b=${b#*.}; fi
    case "${x:-0}${y:-0}" in *[!0-9]*) return 1 ;; esac
    # A part longer than the shell's numbers hold was not read right: unknown.
    [ ${#x} -le 9 ] && [ ${#y} -le 9 ] || return 1
    [ "${x:-0}" -lt "${y:-0}" ] && return 0
    [ "${x:-0}" -gt "${y:-0}" ] && return 1
  done
  return 1
}

# The newest version of a family ("GLIBCXX_3.4.") a library defines.
newest() {
  grep -ao "$1[0-9]*" "$2" 2>/dev/null | sed "s/^$1//" | sort -t. -k1,1n -k2,2n -k3,3n | tail -n 1
}

have_c=$(getconf GNU_LIBC_VERSION 2>/dev/null)
have_c=${have_c#glibc }
cxx_lib=
for f in $( { /sbin/ldconfig -p || ldconfig -p; } 2>/dev/null |
            sed -n 's/^[[:space:]]*libstdc++\.so\.6 (libc6,x86-64[^)]*) => //p') \
         /usr/lib/x86_64-linux-gnu/libstdc++.so.6 /usr/lib64/libstdc++.so.6 /usr/lib/libstdc++.so.6; do
  if [ -r "$f" ]; then cxx_lib=$f; break; fi
done
have_cxx= have_abi=
if [ -n "$cxx_lib" ]; then
  have_cxx=$(newest 'GLIBCXX_3\.4\.' "$cxx_lib")
  have_abi=$(newest 'CXXABI_1\.3\.' "$cxx_lib")
fi
# Only a version that was read and is older stops the menu: where one of
# these tools is missing or fails, nothing is known, and the menu starts.
too_old=
if [ -n "$have_c" ] && older "$have_c" "$need_c"; then too_old=1; fi
if [ -n "$need_cxx" ] && [ -n "$have_cxx" ] && older "3.4.$have_cxx" "$need_cxx"; then too_old=1; fi
if [ -n "$need_abi" ] && [ -n "$have_abi" ] && older "1.3.$have_abi" "$need_abi"; then too_old=1; fi
if [ -n "$too_old" ]; then
  if [ -n "$cxx_lib" ]; then has_cxx=$(printf "$t_has_cxx" "${have_cxx:-0}" "${have_abi:-0}")
  else has_cxx=$t_no_cxx; fi
  tell "$(printf "$t_too_old" "$menu" "$needed" "${have_c:-$t_unknown}" "$has_cxx")"
  exit 1
fi

# Checks the files SHA256SUMS names against it, the menu and its runtime
# first, then the rest, stopping at the first that fails and at a time
# bound. It trusts nothing in the list: only plain files under the medium's
# root are read (a line naming an absolute path, "..", a link, a device or
# a folder that leads elsewhere is passed over), and the list itself must
# be a plain file of a sane size. Sets bad (the name) and bad_kind
# (unreadable or damaged).
verify_sums() {
  bad= bad_kind=
  [ -f SHA256SUMS ] && [ ! -L SHA256SUMS ] && [ -r SHA256SUMS ] || return 0
  command -v sha256sum >/dev/null 2>&1 || return 0
  size=$(wc -c < SHA256SUMS 2>/dev/null) || return 0
  [ "${size:-0}" -le 4194304 ] 2>/dev/null || return 0
  root=$(pwd -P) || return 0
  deadline=$(( $(date +%s) + 20 ))
  for pass in menu rest; do
    while IFS= read -r line; do
      sum=${line%%  *} name=${line#*  }
      [ "$sum" != "$line" ] && [ ${#sum} -eq 64 ] || continue
      case $sum in *[!0-9a-f]*) continue ;; esac
      case $name in
        "$menu"|quvaro-runtime/*) [ "$pass" = menu ] || continue ;;
        *) [ "$pass" = rest ] || continue ;;
      esac
      case /$name/ in //*|*/../*|*/./*) continue ;; esac
      [ -f "./$name" ] && [ ! -L "./$name" ] || continue
      case $name in
        */*) real=$(cd -P -- "./${name%/*}" 2>/dev/null && pwd -P) || continue ;;
        *) real=$root ;;
      esac
      case $real/ in "$root"/*) ;; *) continue ;; esac
      if [ ! -r "./$name" ]; then bad=$name bad_kind=unreadable; return 0; fi
      left=$(( deadline - $(date +%s) ))
      [ "$left" -gt 0 ] || return 0
      bound=
      if command -v timeout >/dev/null 2>&1; then bound="timeout $left"; fi
      # Not a pipeline: the check is this shell's own child, which its
      # traps end on a stop signal.
      in_background $bound sha256sum -c --status - >/dev/null 2>&1 <<SUM
$sum  ./$name
SUM
      case $? in
        0) ;;
        1) bad=$name bad_kind=damaged; return 0 ;;
        *) return 0 ;;
      esac
    done < SHA256SUMS
  done
}

# Whether the file system the medium is on is mounted without permission
# to run programs (the mount point that holds this folder says noexec).
mounted_noexec() {
  [ -r /proc/self/mountinfo ] || return 1
  awk -v here="$(pwd -P)/" '
    { at = $5; gsub(/\\040/, " ", at); if (at != "/") at = at "/"
      if (index(here, at) == 1 && length(at) >= length(best)) { best = at; options = $6 } }
    END { exit (options ~ /(^|,)noexec(,|$)/) ? 0 : 1 }' /proc/self/mountinfo 2>/dev/null
}

# Says, in one sentence and a dialog, why the menu did not start or why it
# stopped: a file this user may not read, a damaged file, a file system
# that runs no programs ($1: the menu's status, or "loader" when it could
# not be started at all). A crash with none of these found says nothing.
explain() {
  if [ -e "./$menu" ] && [ ! -r "./$menu" ]; then
    bad=$menu bad_kind=unreadable
  else
    verify_sums
  fi
  case $bad_kind in
    unreadable)
      tell "$(printf "$t_unreadable" "$menu" "$bad")"
      return 0 ;;
    damaged)
      tell "$(printf "$t_damaged" "$menu" "$bad")"
      return 0 ;;
  esac
  if mounted_noexec; then
    tell "$(printf "$t_noexec" "$menu")"
  elif [ "$1" = 126 ]; then
    tell "$(printf "$t_refused" "$menu")"
  elif [ "$1" = loader ]; then
    tell "$(printf "$t_loader" "$menu")"
  fi
  return 0
}

# The menu runs as a child, so that a menu killed by a damaged file of the
# medium (a library cut short ends in SIGBUS, a lost one in the loader's
# error) can be told apart: this script's stop signals go on to the menu.
run_menu() {
  # The traps come first: a signal while the menu starts is passed on too.
  pid= stop=
  trap 'stop=TERM; [ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null' TERM HUP
  trap 'stop=INT; [ -z "$pid" ] || kill -INT "$pid" 2>/dev/null' INT
  "$@" &
  pid=$!
  [ -z "$stop" ] || kill -"$stop" "$pid" 2>/dev/null
  while :; do
    wait "$pid"
    status=$?
    kill -0 "$pid" 2>/dev/null || break
  done
  trap 'on_stop 143' TERM
  trap 'on_stop 129' HUP
  trap 'on_stop 130' INT
  if [ -z "$stop" ]; then
    case $status in
      126|127|132|134|135|136|139) explain "$status" ;;
    esac
  fi
  exit "$status"
}

if [ -x "./$menu" ] && [ -r "./$menu" ]; then run_menu "./$menu" "$@"; fi
# Without execute permission (a copy from a FAT stick, a zip) the dynamic
# loader starts the menu, as long as the file system allows running
# programs at all.
loader=/lib64/ld-linux-x86-64.so.2
if [ -r "./$menu" ] && "$loader" --list "./$menu" >/dev/null 2>&1; then run_menu "$loader" "./$menu" "$@"; fi
explain loader
exit 1
)SH";
}

std::string baseNote(const VersionFloor& floor, std::span<const std::string> baseLibraries) {
    // floorWords is called with its default words, so this note is always in English, whichever
    // languages the script carries.
    std::string note = "This menu starts on 64-bit x86 Linux with " + floorWords(floor) +
                       ".\n"
                       "These are the newest versions that the menu and the libraries in " +
                       std::string(kRuntimeFolderName) +
                       "\n"
                       "ask for; autorun.sh checks them and says so when a system is older.\n"
                       "The folder " + std::string(kRuntimeFolderName) +
                       " holds every library it needs except a base that every\n"
                       "Linux desktop has; in Debian's names, the packages\n"
                       "  " + std::string(runtimeBasePackages()) + "\n"
                       "and what they depend on. From that base the menu uses:\n";
    // One line per base library, with baseReason's text for its soname. An empty span leaves the
    // sentence ending in "uses:" with no lines after it.
    for (const std::string& soname : baseLibraries) note += "  " + soname + ": " + std::string(baseReason(soname)) + "\n";
    // Names the licence folder by joining the runtime folder's name and kLicenceFolderName, the
    // same names the note's reader finds on the medium.
    note += "The libraries, plugins and font carried here come with their licences in\n" +
            std::string(kRuntimeFolderName) + "/" + std::string(kLicenceFolderName) +
            "; whoever passes the medium on keeps that folder with it.\n";
    return note;
}

std::string licenceNote() {
    // Fixed English text that depends on nothing; it goes beside the licence files as
    // kLicenceNoteName.
    return "The licences of what this medium carries: one file per package that\n"
           "the runtime's libraries, plugins and font came from (the package's\n"
           "copyright file, named after the package), and the menu program's own\n"
           "(quvaro). Whoever copies or passes on the medium keeps this folder\n"
           "with it; the terms of these licences ask for that.\n";
}

std::string megabytes(uint64_t bytes) {
    std::ostringstream text;
    // Decimal megabytes (1e6 bytes), fixed to one place, so 12,345,678 bytes give "12.3 MB" and 0
    // gives "0.0 MB".
    text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / 1e6 << " MB";
    return text.str();
}

std::string counted(size_t count, std::string_view one, std::string_view many) {
    // Only a count of exactly 1 takes the singular: 0 gives "0 files" and 3 gives "3 files".
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace qv::medium
