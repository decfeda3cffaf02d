#include "menu/gui/PictureLoader.h"

#include <QImage>
#include <QStringDecoder>

#include "platform/CaseBlindPath.h"

namespace qv::menu {

std::optional<QPixmap> loadPicture(const std::string& path) {
    if (path.empty()) return QPixmap();
    const auto resolved = resolveExisting(path);
    if (!resolved) return std::nullopt;
    QImage image;
    if (!image.load(QString::fromStdString(resolved->string()))) return std::nullopt;
    return QPixmap::fromImage(image);
}

QString scriptText(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArray::fromStdString(bytes));
    if (decoder.hasError()) text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace qv::menu
