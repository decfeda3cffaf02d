#include "menu/gui/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/FileHandle.h"

namespace qv::menu {
namespace {

// The file's bytes, read through the regular-file check (a pipe or device
// named as a picture never blocks the menu).
// A file larger than the bounds allow is not read (size tells its length).
std::optional<QByteArray> readPictureFile(const std::filesystem::path& path, uint64_t& size) {
    size = 0;
    const FileHandle file = openRegularFile(path, size);
    if (!file || size > PictureBounds::kMaxFileBytes) return std::nullopt;
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(size));
    if (size > 0 && std::fread(bytes.data(), 1, static_cast<size_t>(size), file.get()) != size) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<QPixmap> loadPicture(const std::string& path, PictureBudget* budget, int place) {
    if (path.empty()) {
        if (budget) budget->release(place);
        return QPixmap();
    }
    std::optional<QImage> image = decodePicture(path, nullptr, budget, place);
    if (!image) return std::nullopt;
    return QPixmap::fromImage(std::move(*image));  // converted where it lies, not copied first
}

std::optional<QImage> decodePicture(const std::string& path, std::string* problem, PictureBudget* budget, int place) {
    if (budget) budget->release(place);
    if (path.empty()) return QImage();
    const std::filesystem::path file(path);
    uint64_t fileBytes = 0;
    std::optional<QByteArray> bytes = readPictureFile(file, fileBytes);
    const auto refuse = [&](PictureVerdict verdict, std::optional<PictureSize> size) -> std::optional<QImage> {
        if (problem) *problem = PictureBounds::reason(verdict, fileBytes, size);
        return std::nullopt;
    };
    if (!bytes) {
        if (fileBytes > PictureBounds::kMaxFileBytes) return refuse(PictureVerdict::FileTooLarge, std::nullopt);
        if (problem) *problem = "it cannot be read";
        return std::nullopt;
    }
    // Qt's own limit on one image's memory, held to the bounds: it also
    // covers a format whose header gives no size.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(static_cast<int>(PictureBounds::kMaxPixels * 4 >> 20));
        return true;
    }();
    (void)limited;
    // Told by the content first (a picture saved under another extension
    // still loads), then by the extension for formats without a signature.
    for (const QByteArray& format : {QByteArray(), QByteArray::fromStdString(file.extension().string()).mid(1).toLower()}) {
        QBuffer buffer(&*bytes);
        QImageReader reader(&buffer, format);
        if (!reader.canRead()) continue;
        const QSize declared = reader.size();
        std::optional<PictureSize> size;
        if (declared.isValid())
            size = PictureSize{static_cast<uint64_t>(declared.width()), static_cast<uint64_t>(declared.height())};
        if (const PictureVerdict verdict = PictureBounds::judge(fileBytes, size); verdict != PictureVerdict::Fits)
            return refuse(verdict, size);
        const uint64_t pixels = size ? size->width * size->height : 0;
        if (budget && !budget->take(place, pixels)) return refuse(PictureVerdict::PageFull, size);
        QImage image;
        if (reader.read(&image)) return image;
        if (budget) budget->release(place);
    }
    if (problem) *problem = "it is not a picture the menu decodes";
    return std::nullopt;
}

}  // namespace qv::menu
