#include "menu/gui/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

#include "platform/FileHandle.h"

namespace qv::menu {
namespace {

constexpr size_t kReadPiece = 1 << 20;

// The file's bytes, read through the regular-file check (a pipe or device
// named as a picture never blocks the menu), a piece at a time so that a
// stop is answered during a long read from a slow medium. A file larger
// than the bounds allow is not read (size tells its length).
std::optional<QByteArray> readPictureFile(const std::filesystem::path& path, uint64_t& size, const StopToken& stop,
                                          bool& stopped) {
    size = 0;
    const FileHandle file = openRegularFile(path, size);
    if (!file || size > PictureBounds::kMaxFileBytes) return std::nullopt;
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(size));
    for (size_t done = 0; done < size;) {
        if ((stopped = stop.requested())) return std::nullopt;
        const size_t n = std::min<size_t>(kReadPiece, static_cast<size_t>(size) - done);
        if (std::fread(bytes.data() + done, 1, n, file.get()) != n) return std::nullopt;
        done += n;
    }
    return bytes;
}

// The file's bytes as the decoder reads them: a read fails once a stop is
// asked, so a stop ends a long decode at its next piece of data.
class StoppableBuffer : public QBuffer {
public:
    StoppableBuffer(QByteArray* bytes, const StopToken& stop) : QBuffer(bytes), stop_(stop) {}

protected:
    qint64 readData(char* data, qint64 size) override { return stop_.requested() ? -1 : QBuffer::readData(data, size); }

private:
    const StopToken& stop_;
};

// What is kept of a picture of this size: the part seen, at the size seen.
QSize keptSize(QSize size, const PictureFit& fit) {
    if (fit.clip.isValid()) size = size.boundedTo(fit.clip);
    if (fit.stretchTo.isValid() && (size.width() > fit.stretchTo.width() || size.height() > fit.stretchTo.height()))
        size = size.boundedTo(fit.stretchTo);
    if (fit.fitWithin.isValid() && (size.width() > fit.fitWithin.width() || size.height() > fit.fitWithin.height()))
        size = size.scaled(fit.fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return size;
}

}  // namespace

std::optional<QPixmap> loadPicture(const std::string& path, const PictureRequest& request) {
    if (path.empty()) {
        if (request.budget) request.budget->release(request.place);
        return QPixmap();
    }
    std::optional<QImage> image = decodePicture(path, nullptr, request);
    if (!image) return std::nullopt;
    return QPixmap::fromImage(std::move(*image));  // converted where it lies, not copied first
}

std::optional<QImage> decodePicture(const std::string& path, std::string* problem, const PictureRequest& request) {
    PictureBudget* const budget = request.budget;
    const int place = request.place;
    if (budget) budget->release(place);
    if (path.empty()) return QImage();
    const std::filesystem::path file(path);
    uint64_t fileBytes = 0;
    bool stopped = false;
    std::optional<QByteArray> bytes = readPictureFile(file, fileBytes, request.stop, stopped);
    const auto refuse = [&](PictureVerdict verdict, std::optional<PictureSize> size) -> std::optional<QImage> {
        if (problem) *problem = PictureBounds::reason(verdict, fileBytes, size);
        return std::nullopt;
    };
    if (!bytes) {
        if (fileBytes > PictureBounds::kMaxFileBytes) return refuse(PictureVerdict::FileTooLarge, std::nullopt);
        if (problem) *problem = stopped ? "its reading was stopped" : "it cannot be read";
        return std::nullopt;
    }
    // Qt's own limit on one image's memory, held to the bounds: it also
    // covers a format whose header gives no size.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(static_cast<int>(PictureBounds::kMaxImageBytes >> 20));
        return true;
    }();
    (void)limited;
    // Told by the content first (a picture saved under another extension
    // still loads), then by the extension for formats without a signature.
    for (const QByteArray& format : {QByteArray(), QByteArray::fromStdString(file.extension().string()).mid(1).toLower()}) {
        StoppableBuffer buffer(&*bytes, request.stop);
        QImageReader reader(&buffer, format);
        if (!reader.canRead()) continue;
        // Sides by their magnitude: a BMP stored top down says its height
        // is negative, and decodes to as many rows.
        const QSize declared(std::abs(reader.size().width()), std::abs(reader.size().height()));
        std::optional<PictureSize> size;
        if (!declared.isEmpty())
            size = PictureSize{static_cast<uint64_t>(declared.width()), static_cast<uint64_t>(declared.height())};
        if (const PictureVerdict verdict = PictureBounds::judge(fileBytes, size); verdict != PictureVerdict::Fits)
            return refuse(verdict, size);
        // Decoded to what is seen of it: the reader scales or clips while
        // decoding where its format allows, else right after.
        if (size) {
            const QSize kept = keptSize(declared, request.fit);
            if (request.fit.clip.isValid() && kept != declared) reader.setClipRect(QRect(QPoint(0, 0), kept));
            else if (kept != declared) reader.setScaledSize(kept);
        }
        // The budget bounds the work of decoding a page: the pixels decoded,
        // not only those kept. A picture whose header gives no size is
        // small (judged above) and held to Qt's limit while it decodes;
        // it counts by what it decoded to.
        if (budget && size && !budget->take(place, size->width * size->height)) return refuse(PictureVerdict::PageFull, size);
        QImage image;
        if (reader.read(&image)) {
            const uint64_t decoded = static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height());
            if (budget && !size && !budget->take(place, decoded)) return refuse(PictureVerdict::PageFull, size);
            return image;
        }
        if (budget) budget->release(place);
        if (request.stop.requested()) {
            if (problem) *problem = "its reading was stopped";
            return std::nullopt;
        }
    }
    if (problem) *problem = "it is not a picture the menu decodes";
    return std::nullopt;
}

}  // namespace qv::menu
