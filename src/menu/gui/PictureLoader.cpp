#include "menu/gui/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <limits>

#include "platform/FileHandle.h"

namespace qv::menu {
namespace {

// The file's bytes, read through the regular-file check (a pipe or device
// named as a picture never blocks the menu).
std::optional<QByteArray> readPictureFile(const std::filesystem::path& path) {
    uint64_t size = 0;
    const FileHandle file = openRegularFile(path, size);
    if (!file || size > static_cast<uint64_t>(std::numeric_limits<qsizetype>::max())) return std::nullopt;
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(size));
    if (size > 0 && std::fread(bytes.data(), 1, static_cast<size_t>(size), file.get()) != size) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<QPixmap> loadPicture(const std::string& path) {
    if (path.empty()) return QPixmap();
    std::optional<QImage> image = decodePicture(path);
    if (!image) return std::nullopt;
    return QPixmap::fromImage(std::move(*image));  // converted where it lies, not copied first
}

std::optional<QImage> decodePicture(const std::string& path) {
    if (path.empty()) return QImage();
    const std::filesystem::path file(path);
    std::optional<QByteArray> bytes = readPictureFile(file);
    if (!bytes) return std::nullopt;
    // Told by the content first (a picture saved under another extension
    // still loads), then by the extension for formats without a signature.
    QImage image;
    for (const QByteArray& format : {QByteArray(), QByteArray::fromStdString(file.extension().string()).mid(1).toLower()}) {
        QBuffer buffer(&*bytes);
        if (QImageReader(&buffer, format).read(&image)) return image;
    }
    return std::nullopt;
}


}  // namespace qv::menu
