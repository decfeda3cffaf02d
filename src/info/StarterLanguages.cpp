/*
 * Writes extra [Quvaro.ll] and [More.ll] sections for the starter menu, one pair per language
 * named. The Word enum indexes every word list, so the English list and each translation keep the
 * same order. pages() fills both sections from one list. starterLanguagePages splits the comma
 * list, checks each name through languagePageName, and writes each language once.
 */
#include "info/StarterLanguages.h"

#include <array>
#include <set>
#include <string_view>

#include "script/LanguagePage.h"

namespace qv::info {
namespace {

// The starter's words, in the order the pages use them.
enum Word { Title, About, ReadMe, ReadMeInfo, ReadMeStatus, More, MoreInfo, MoreStatus, Quit, QuitInfo, QuitStatus,
            // kWords is the count of words and sizes every list.
            MoreTitle, MoreAbout, Back, BackInfo, kWords };
using Words = std::array<std::string_view, kWords>;

constexpr Words kEnglish{"My product", "My product|Version 1.0", "Read me", "Shows the read-me file", "Opens readme.txt",
                         "More", "Documents and tools", "Shows the second page", "Quit", "Closes this menu", "Goodbye",
                         "My product: more", "More of|My product", "Back", "Back to the first page"};

struct Translation {
    std::string_view language;
    Words words;
};
constexpr Translation kTranslations[] = {
    {"de", {"Mein Produkt", "Mein Produkt|Version 1.0", "Lies mich", "Zeigt die Lies-mich-Datei", "\xc3\x96" "ffnet readme.txt",
            "Mehr", "Dokumente und Werkzeuge", "Zeigt die zweite Seite", "Beenden", "Schlie\xc3\x9f" "t dieses Men\xc3\xbc",
            "Auf Wiedersehen", "Mein Produkt: mehr", "Mehr von|Mein Produkt", "Zur\xc3\xbc" "ck", "Zur\xc3\xbc" "ck zur ersten Seite"}},
    {"fr", {"Mon produit", "Mon produit|Version 1.0", "Lisez-moi", "Affiche le fichier lisez-moi", "Ouvre readme.txt",
            "Plus", "Documents et outils", "Affiche la deuxi\xc3\xa8me page", "Quitter", "Ferme ce menu", "Au revoir",
            "Mon produit : plus", "Plus de|Mon produit", "Retour", "Retour \xc3\xa0 la premi\xc3\xa8re page"}},
    {"es", {"Mi producto", "Mi producto|Versi\xc3\xb3n 1.0", "L\xc3\xa9" "ame", "Muestra el archivo l\xc3\xa9" "ame",
            "Abre readme.txt", "M\xc3\xa1s", "Documentos y herramientas", "Muestra la segunda p\xc3\xa1gina", "Salir",
            "Cierra este men\xc3\xba", "Adi\xc3\xb3s", "Mi producto: m\xc3\xa1s", "M\xc3\xa1s de|Mi producto",
            "Volver", "Volver a la primera p\xc3\xa1gina"}},
};

const Words& wordsFor(const std::string& language, bool& translated) {
    // Only the part before '_' is matched, so pt_BR looks for pt and de_AT gets the German words.
    // Without '_', find gives npos and the whole name is used.
    const std::string_view base = std::string_view(language).substr(0, language.find('_'));
    for (const Translation& t : kTranslations)
        if (t.language == base) {
            translated = true;
            return t.words;
        }
    translated = false;
    return kEnglish;
}

std::string pages(const std::string& language) {
    bool translated = false;
    const Words& w = wordsFor(language, translated);
    const auto s = [](std::string_view v) { return std::string(v); };
    std::string out = "\r\n";
    // An untranslated page begins with a script comment that names the language, and its words
    // stay in English.
    if (!translated) out += "\\\\ Translate these pages' words into " + language + ".\r\n";
    // Items, actions and pictures follow the English pages; only the words and the section suffix
    // change.
    out += "[Quvaro." + language + "]\r\nTITLE=" + s(w[Title]) + "\r\nABOUTTEXT=" + s(w[About]) + "\r\n" +
           "ITEM=" + s(w[ReadMe]) + "|" + s(w[ReadMeInfo]) + "|" + s(w[ReadMeStatus]) +
           "|RUN xdg-open readme.txt|info.bmp|info-big.bmp\r\n" + "ITEM=" + s(w[More]) + "|" + s(w[MoreInfo]) + "|" +
           s(w[MoreStatus]) + "|MENU More|more.bmp|more-big.bmp\r\nITEM=-\r\n" + "ITEM=" + s(w[Quit]) + "|" +
           s(w[QuitInfo]) + "|" + s(w[QuitStatus]) + "|QUIT|quit.bmp|#\r\n\r\n";
    out += "[More." + language + "]\r\nTITLE=" + s(w[MoreTitle]) + "\r\nABOUTTEXT=" + s(w[MoreAbout]) + "\r\n" +
           "ITEM=" + s(w[ReadMe]) + "|" + s(w[ReadMeInfo]) + "|" + s(w[ReadMeStatus]) +
           "|RUN xdg-open readme.txt|info.bmp|info-big.bmp\r\n" + "ITEM=" + s(w[Back]) + "|" + s(w[BackInfo]) +
           "||MENU Quvaro|back.bmp|#\r\n";
    return out;
}

}  // namespace

std::optional<std::string> starterLanguagePages(const std::string& list, std::string& problem) {
    std::string out;
    std::set<std::string> seen;
    for (size_t start = 0; start <= list.size();) {
        // For "de,fr", the first pass takes "de" and moves start to 3. The second finds no comma,
        // ends at 5 and takes "fr", and start becomes 6, which ends the loop. A trailing comma
        // yields one more, empty, name.
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, end - start);
        start = end + 1;
        const auto page = languagePageName("Quvaro." + name);
        if (!page) {
            problem = "--lang takes languages such as de or pt_BR, separated by commas, not '" + name + "'";
            return std::nullopt;
        }
        // The sections are named by the language that languagePageName returns, and a language
        // already written is skipped.
        if (seen.insert(page->language).second) out += pages(page->language);
    }
    return out;
}

}  // namespace qv::info
