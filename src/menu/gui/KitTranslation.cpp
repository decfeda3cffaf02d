/*
 * Looks up the program's texts in catalogues built into the resources, one per language, under the
 * context "quvaro". installKitTranslation installs the first loadable catalogue of the given
 * languages through one shared translator, replacing any earlier one. kitTextIn reads a single
 * text from such a catalogue without installing anything. kitText translates through whatever is
 * installed.
 */
#include "menu/gui/KitTranslation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include "menu/MenuTexts.h"

namespace qv::menu {

namespace {
constexpr char kContext[] = "quvaro";

// The program's catalogue for a language, built in by lrelease.
QString catalogueFile(const std::string& language) {
    return QStringLiteral(":/i18n/quvaro_%1.qm").arg(QString::fromStdString(language));
}

QTranslator& translator() {
    // A single static translator, so install and remove always refer to the same object.
    static QTranslator one;  // lives as long as the application uses it
    return one;
}
}  // namespace

std::string installKitTranslation(const std::vector<std::string>& languages) {
    // Removed first, so that when no catalogue is found no earlier language stays installed.
    removeKitTranslation();
    for (const std::string& language : languages) {
        const QString file = catalogueFile(language);
        if (!QFile::exists(file) || !translator().load(file)) continue;
        QCoreApplication::installTranslator(&translator());
        return language;
    }
    // An empty string means that none of the languages has a catalogue.
    return {};
}

void removeKitTranslation() { QCoreApplication::removeTranslator(&translator()); }

std::string kitTextIn(const std::vector<std::string>& languages, std::string_view english) {
    const std::string text(english);
    for (const std::string& language : languages) {
        // A translator of its own, so nothing is installed on the application.
        QTranslator catalogue;
        const QString file = catalogueFile(language);
        if (!QFile::exists(file) || !catalogue.load(file)) continue;
        const QString translated = catalogue.translate(kContext, text.c_str());
        // The first catalogue found decides: a text missing from it falls back to English, not to
        // the next language.
        return translated.isEmpty() ? text : translated.toStdString();
    }
    return text;
}

std::string kitText(std::string_view english) {
    const std::string text(english);
    constexpr std::string_view kFramePrefix = "Could not start ";
    // "Could not start X" is translated as the kStartFailed frame, with X put in through
    // QString::arg and left untranslated.
    if (text.starts_with(kFramePrefix)) {
        const QString frame = QCoreApplication::translate(kContext, std::string(kStartFailed).c_str());
        return frame.arg(QString::fromStdString(text.substr(kFramePrefix.size()))).toStdString();
    }
    return QCoreApplication::translate(kContext, text.c_str()).toStdString();
}

}  // namespace qv::menu
