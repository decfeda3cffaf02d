// Fuzzes the menu's picture loading within its bounds: any bytes as a
// picture file are judged from the header and decoded only when they fit,
// never to more pixels than a picture may have, and a header the bounds
// refuse is never decoded.
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "menu/PictureBounds.h"
#include "menu/gui/PictureLoader.h"

namespace {

namespace fs = std::filesystem;
using qv::menu::PictureBounds;

// The file each input is written to, in the process's own folder.
const fs::path& pictureFile() {
    static const fs::path file = fuzz::workFolder("qvzpic") / "picture.bmp";
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& file = pictureFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string problem;
    const auto image = qv::menu::decodePicture(file.string(), &problem);
    FUZZ_CHECK(image.has_value() == problem.empty());
    if (!image) return 0;
    const uint64_t pixels = static_cast<uint64_t>(image->width()) * static_cast<uint64_t>(image->height());
    FUZZ_CHECK(pixels <= PictureBounds::kMaxPixels);
    // What the header said (read from the content, as the menu reads it
    // first) passed the bounds.
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    if (reader.canRead()) {
        const QSize declared = reader.size();
        if (declared.isValid()) {
            const qv::menu::PictureSize said{static_cast<uint64_t>(declared.width()),
                                             static_cast<uint64_t>(declared.height())};
            FUZZ_CHECK(PictureBounds::judge(size, said) == qv::menu::PictureVerdict::Fits);
        }
    }
    return 0;
}
