/*
 * Decodes bytes as UTF-8, falling back to Latin-1 for the whole input on any decoding error, then
 * turns carriage returns into newlines.
 */
#include "platform/gui/DisplayText.h"

#include <QByteArray>
#include <QStringDecoder>

namespace qv {

QString displayText(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // "\r\n" is replaced first so that a Windows line ending becomes one break rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace qv
