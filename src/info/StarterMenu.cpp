/*
 * Creates the starter menu folder for the new command, with every file built in memory. The script
 * and read-me are fixed text, the pictures are 24-bit BMPs drawn pixel by pixel through small
 * shape functions, and the music is a generated WAV. newCommand checks the language list and makes
 * a folder or accepts an empty one. It writes each file as new through FolderWriter, and on a
 * failure removes what it wrote and the folders it made.
 */
#include "info/StarterMenu.h"

#include <fcntl.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "info/OpenedPackage.h"
#include "info/StarterLanguages.h"
#include "package/FolderWriter.h"
#include "platform/AsciiText.h"
#include "platform/Failure.h"

namespace qv::info {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Lines end in CR LF, like the language sections appended after it; the files it names are the
// ones starterFiles writes.
constexpr char kScript[] =
    "\\\\ A starter menu, made by qvzinfo new. Change its words, pictures and\r\n"
    "\\\\ music, then check it (qvzinfo check menu.def), watch it while you\r\n"
    "\\\\ write (quvaro --preview menu.def) and pack it (qvzpack menu.def /S).\r\n"
    "\\\\ Every key is described in quvaro-script(5): man quvaro-script.\r\n"
    "[Default]\r\n"
    "BACKCOLOR=#F4F1EA\r\n"
    "ITEMCOLOR=#1E3A5F\r\n"
    "ABOUTCOLOR=#1E3A5F\r\n"
    "INFOBACKCOLOR=#1E3A5F\r\n"
    "INFOFORECOLOR=white\r\n"
    "STATUSTEXT=My product 1.0\r\n"
    "CROSSFADE=1\r\n"
    "MUSIC=theme.wav\r\n"
    "\r\n"
    "[Quvaro]\r\n"
    "TITLE=My product\r\n"
    "ABOUTTEXT=My product|Version 1.0\r\n"
    "NOPREVIEW=welcome.bmp\r\n"
    "ITEM=Read me|Shows the read-me file|Opens readme.txt|RUN xdg-open readme.txt|info.bmp|info-big.bmp\r\n"
    "ITEM=More|Documents and tools|Shows the second page|MENU More|more.bmp|more-big.bmp\r\n"
    "ITEM=-\r\n"
    "ITEM=Quit|Closes this menu|Goodbye|QUIT|quit.bmp|#\r\n"
    "\r\n"
    "[More]\r\n"
    "TITLE=My product: more\r\n"
    "ABOUTTEXT=More of|My product\r\n"
    "ITEM=Read me|Shows the read-me file|Opens readme.txt|RUN xdg-open readme.txt|info.bmp|info-big.bmp\r\n"
    "ITEM=Back|Back to the first page||MENU Quvaro|back.bmp|#\r\n";

constexpr char kReadMe[] =
    "My product 1.0\n\nThis is the read-me file that the starter menu's first item opens.\n";

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kNavy{0x1E, 0x3A, 0x5F}, kAmber{0xF0, 0xA0, 0x30}, kPaper{0xF4, 0xF1, 0xEA}, kSky{0x70, 0x90, 0xB0};

// Values are written little-endian, low byte first; put32 writes the low half first.
void put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 24-bit BMP; pixel(x, y) with y from the top.
Bytes bitmap(int width, int height, const std::function<Colour(int, int)>& pixel) {
    // Rows are padded to a multiple of four bytes: width 32 gives 96 bytes with no padding, and
    // width 1 gives 3 bytes padded to 4.
    const uint32_t row = static_cast<uint32_t>(width * 3 + 3) & ~3u;
    const uint32_t data = row * static_cast<uint32_t>(height);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    // The 14 bytes of file header plus the 40-byte info header put the pixels at offset 54.
    put32(out, 54 + data);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    for (uint32_t v : {0u, data, 2835u, 2835u, 0u, 0u}) put32(out, v);
    // The height is positive, so rows run bottom-up and the picture's last row is written first.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = pixel(x, y);
            out.insert(out.end(), {c.b, c.g, c.r});
        }
        out.resize(out.size() + (row - static_cast<uint32_t>(width) * 3), 0);
    }
    return out;
}

// A 32 x 32 icon: an amber sign on a navy tile.
Bytes icon(const std::function<bool(int, int)>& sign) {
    return bitmap(32, 32, [&](int x, int y) {
        // The tile leaves a one-pixel paper border; inside it, the sign picks amber or navy.
        const bool tile = x >= 1 && x <= 30 && y >= 1 && y <= 30;
        return !tile ? kPaper : sign(x, y) ? kAmber : kNavy;
    });
}

// A 240 x 180 preview: a sky gradient with a sun at (cx, cy).
Bytes preview(int cx, int cy, Colour sun) {
    return bitmap(240, 180, [&](int x, int y) {
        const int dx = x - cx, dy = y - cy;
        // Points closer than 30 pixels to the sun's centre (30 squared is 900) take the sun's
        // colour.
        if (dx * dx + dy * dy < 900) return sun;
        // An integer blend from sky on the top row (y 0) to paper on the bottom row (y 179).
        const auto blend = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * y / 179); };
        return Colour{blend(kSky.r, kPaper.r), blend(kSky.g, kPaper.g), blend(kSky.b, kPaper.b)};
    });
}

// Four seconds of a soft chord, mono 16-bit at 22,050 Hz, that loops
// without a click (every tone a whole number of periods).
Bytes theme() {
    constexpr int kRate = 22050, kSeconds = 4;
    constexpr int kFrames = kRate * kSeconds;
    Bytes out{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after its own field: 36 header bytes plus 176,400 sample
    // bytes (88,200 frames of 2 bytes).
    put32(out, 36 + kFrames * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, kFrames * 2);
    const double tones[] = {220.0, 277.0, 330.0};  // whole numbers of hertz over whole seconds
    for (int i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (double f : tones) v += std::sin(2.0 * M_PI * f * t);
        // A slow swell, the same at both ends.
        v *= 0.12 * (1.0 - 0.5 * std::cos(2.0 * M_PI * t / kSeconds));
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
    return out;
}

// menu.def comes first and gets the language sections appended. The icon lambdas draw a bar under
// a dot, three bars, a cross, and a left-pointing arrow.
std::vector<std::pair<std::string, Bytes>> starterFiles(const std::string& languagePages) {
    const auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    return {
        {"menu.def", text(std::string(kScript) + languagePages)},
        {"readme.txt", text(kReadMe)},
        {"info.bmp", icon([](int x, int y) { return (x >= 14 && x <= 17) && ((y >= 7 && y <= 10) || (y >= 13 && y <= 24)); })},
        {"more.bmp", icon([](int x, int y) { return x >= 7 && x <= 24 && (y % 7 == 2 || y % 7 == 3) && y >= 8 && y <= 24; })},
        {"quit.bmp", icon([](int x, int y) { return x >= 7 && x <= 24 && y >= 7 && y <= 24 && (std::abs(x - y) <= 1 || std::abs(x + y - 31) <= 1); })},
        {"back.bmp", icon([](int x, int y) { return x >= 9 && x <= 22 && std::abs(y - 15) <= (x - 9); })},
        {"welcome.bmp", preview(120, 70, kAmber)},
        {"info-big.bmp", preview(60, 60, Colour{0xFF, 0xFF, 0xFF})},
        {"more-big.bmp", preview(180, 120, kNavy)},
        {"theme.wav", theme()},
    };
}

}  // namespace

int newCommand(const std::string& dir, std::ostream& out, std::ostream& err, const std::string& languages) {
    std::string problem;
    const std::optional<std::string> languagePages =
        languages.empty() ? std::optional<std::string>(std::string()) : starterLanguagePages(languages, problem);
    if (!languagePages) {
        err << "qvzinfo: " << escapeControls(problem) << "\n";
        return kUsage;
    }
    std::error_code ec;
    const fs::path folder(dir);
    // The folders this run makes, deepest first: a failure removes them
    // again (those left empty), however deep the name went.
    std::vector<fs::path> made;
    const auto removeMade = [&] {
        for (const fs::path& path : made) fs::remove(path, ec);
    };
    // symlink_status counts a link as existing even when it points nowhere; an existing name
    // passes only as an empty folder.
    if (fs::exists(fs::symlink_status(folder, ec))) {
        if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)) {
            err << "qvzinfo: " << escapeControls(dir) << ": exists and is not an empty folder; name a new one\n";
            return kUsage;
        }
    } else {
        // Walks up from the folder until a part exists, recording each missing part deepest first.
        // The root is its own parent, so the check on it ends the walk.
        for (fs::path path = folder.lexically_normal(); !path.empty() && !fs::exists(fs::symlink_status(path, ec));
             path = path.parent_path()) {
            made.push_back(path);
            if (path == path.parent_path()) break;
        }
        fs::create_directories(folder, ec);
        if (ec) {
            err << "qvzinfo: " << escapeControls(dir) << ": cannot be made: " << Failure::ofError(ec.value()).reason() << "\n";
            removeMade();
            return kUsage;
        }
    }
    package::FolderWriter writer;
    // If the writer cannot open the folder, the failure is set before the first file, so no file
    // is written.
    Failure failure = writer.open(folder) ? Failure() : Failure::ofErrno();
    std::vector<std::string> written;
    for (const auto& [name, bytes] : starterFiles(*languagePages)) {
        if (failure) break;
        if (!writer.writeNew(name, bytes.data(), bytes.size())) {
            failure = Failure::ofErrno();
            err << "qvzinfo: " << escapeControls((folder / name).string()) << ": cannot be written: " << failure.reason()
                << "\n";
            break;
        }
        written.push_back(name);
    }
    if (failure) {
        // Only the files this run wrote are removed, then the folders it made; a folder that
        // already existed stays.
        for (const std::string& name : written) writer.remove(name);
        removeMade();
        return kUsage;
    }
    out << "A starter menu is in " << escapeControls(dir) << ": menu.def and its files.\n"
        << "  qvzinfo check menu.def      what the menu would miss\n"
        << "  quvaro --preview menu.def   the menu, shown again on every save\n"
        << "  qvzpack menu.def /S         MENU.EXE, the menu packed to run by itself\n";
    return kSound;
}

}  // namespace qv::info
