/*
 * Holds autorun.sh's messages as a constant table, one row per language, and hands it out as a
 * read-only span. Each row is an AutorunWords filled by position, so its strings follow the
 * struct's field order. The script fills each %s in order, so every translation of a field must
 * keep the same number of %s, in the same order, as the English row. A literal percent sign in a
 * sentence would have to be written %%.
 */
#include "medium/AutorunWords.h"

namespace qv::medium {
namespace {

// Aggregate initialisation is positional. A row that leaves out a field still compiles, but its
// last fields become empty string_views. Two swapped strings put a sentence in the wrong place. So
// a new language needs all thirteen strings in the struct's order. Letters outside ASCII are
// written as \x byte escapes, and a \x escape takes every hex digit that follows it. That is why
// literals such as "besch\xc3\xa4" "digt" and "r\xc3\xa9" "cente" are split in two: joined, the
// next letter (d, c, e) would be read as part of the escape. Keep such splits when editing.
constexpr AutorunWords kLanguages[] = {
    {"en", "%s cannot start on this system: it needs %s; this system has the GNU C library %s and %s.",
     "the GNU C library %s or later", " and a C++ library (libstdc++) with %s", " and ",
     "a C++ library with GLIBCXX_3.4.%s and CXXABI_1.3.%s", "no C++ library (libstdc++)", "of unknown version",
     "%s cannot start: this user may not read %s on this medium (its permissions). Make the medium's files readable to "
     "every user (chmod -R a+rX on a copy of it) or build the medium again, and start autorun.sh again.",
     "%s stopped because this medium is damaged: %s is not the file that was written to it. Copy the medium again from "
     "its source.",
     "%s cannot start from here: the medium's file system does not allow running programs. Copy the medium into a "
     "folder on a disk, or mount it with permission to run programs, and start autorun.sh again.",
     "%s cannot start from here: the system refused to run it. Copy the medium into a folder on a disk and start "
     "autorun.sh again.",
     "%s cannot start from here: the system's loader could not load it. Copy the medium again from its source, into a "
     "folder on a disk, and start autorun.sh again."},
    {"de", "%s kann auf diesem System nicht starten: es braucht %s; dieses System hat die GNU-C-Bibliothek %s und %s.",
     "die GNU-C-Bibliothek %s oder neuer", " und eine C++-Bibliothek (libstdc++) mit %s", " und ",
     "eine C++-Bibliothek mit GLIBCXX_3.4.%s und CXXABI_1.3.%s", "keine C++-Bibliothek (libstdc++)", "unbekannter Version",
     "%s kann nicht starten: dieser Benutzer darf %s auf diesem Medium nicht lesen (seine Rechte). Machen Sie die "
     "Dateien des Mediums f\xc3\xbcr alle Benutzer lesbar (chmod -R a+rX auf einer Kopie) oder erstellen Sie das Medium "
     "neu, und starten Sie autorun.sh erneut.",
     "%s wurde beendet, weil dieses Medium besch\xc3\xa4" "digt ist: %s ist nicht die Datei, die darauf geschrieben "
     "wurde. Kopieren Sie das Medium erneut von seiner Quelle.",
     "%s kann von hier nicht starten: das Dateisystem des Mediums erlaubt keine Programme. Kopieren Sie das Medium in "
     "einen Ordner auf einer Festplatte oder h\xc3\xa4ngen Sie es mit Erlaubnis f\xc3\xbcr Programme ein, und starten "
     "Sie autorun.sh erneut.",
     "%s kann von hier nicht starten: das System hat den Start verweigert. Kopieren Sie das Medium in einen Ordner auf "
     "einer Festplatte und starten Sie autorun.sh erneut.",
     "%s kann von hier nicht starten: der Lader des Systems konnte es nicht laden. Kopieren Sie das Medium erneut von "
     "seiner Quelle in einen Ordner auf einer Festplatte und starten Sie autorun.sh erneut."},
    {"fr", "%s ne peut pas d\xc3\xa9marrer sur ce syst\xc3\xa8me : il lui faut %s ; ce syst\xc3\xa8me a la "
           "biblioth\xc3\xa8que C GNU %s et %s.",
     "la biblioth\xc3\xa8que C GNU %s ou plus r\xc3\xa9" "cente", " et une biblioth\xc3\xa8que C++ (libstdc++) avec %s", " et ",
     "une biblioth\xc3\xa8que C++ avec GLIBCXX_3.4.%s et CXXABI_1.3.%s", "aucune biblioth\xc3\xa8que C++ (libstdc++)",
     "de version inconnue",
     "%s ne peut pas d\xc3\xa9marrer : cet utilisateur ne peut pas lire %s sur ce support (ses droits). Rendez les "
     "fichiers du support lisibles par tous (chmod -R a+rX sur une copie) ou refaites le support, puis relancez "
     "autorun.sh.",
     "%s s'est arr\xc3\xaat\xc3\xa9 car ce support est endommag\xc3\xa9 : %s n'est pas le fichier qui y a \xc3\xa9t\xc3\xa9 "
     "\xc3\xa9" "crit. Copiez \xc3\xa0 nouveau le support depuis sa source.",
     "%s ne peut pas d\xc3\xa9marrer d'ici : le syst\xc3\xa8me de fichiers du support n'autorise pas les programmes. "
     "Copiez le support dans un dossier sur un disque, ou montez-le avec le droit d'ex\xc3\xa9" "cuter des programmes, "
     "puis relancez autorun.sh.",
     "%s ne peut pas d\xc3\xa9marrer d'ici : le syst\xc3\xa8me a refus\xc3\xa9 de le lancer. Copiez le support dans un "
     "dossier sur un disque et relancez autorun.sh.",
     "%s ne peut pas d\xc3\xa9marrer d'ici : le chargeur du syst\xc3\xa8me n'a pas pu le charger. Copiez \xc3\xa0 nouveau "
     "le support depuis sa source dans un dossier sur un disque, puis relancez autorun.sh."},
    {"es", "%s no puede iniciarse en este sistema: necesita %s; este sistema tiene la biblioteca C de GNU %s y %s.",
     "la biblioteca C de GNU %s o posterior", " y una biblioteca C++ (libstdc++) con %s", " y ",
     "una biblioteca C++ con GLIBCXX_3.4.%s y CXXABI_1.3.%s", "ninguna biblioteca C++ (libstdc++)", "de versi\xc3\xb3n desconocida",
     "%s no puede iniciarse: este usuario no puede leer %s en este medio (sus permisos). Haga legibles para todos los "
     "archivos del medio (chmod -R a+rX en una copia) o vuelva a crear el medio, y ejecute autorun.sh de nuevo.",
     "%s se detuvo porque este medio est\xc3\xa1 da\xc3\xb1" "ado: %s no es el archivo que se escribi\xc3\xb3 en \xc3\xa9l. "
     "Copie el medio de nuevo desde su origen.",
     "%s no puede iniciarse desde aqu\xc3\xad: el sistema de archivos del medio no permite ejecutar programas. Copie el "
     "medio en una carpeta de un disco, o m\xc3\xb3ntelo con permiso para ejecutar programas, y ejecute autorun.sh de nuevo.",
     "%s no puede iniciarse desde aqu\xc3\xad: el sistema se neg\xc3\xb3 a ejecutarlo. Copie el medio en una carpeta de "
     "un disco y ejecute autorun.sh de nuevo.",
     "%s no puede iniciarse desde aqu\xc3\xad: el cargador del sistema no pudo cargarlo. Copie el medio de nuevo desde "
     "su origen en una carpeta de un disco y ejecute autorun.sh de nuevo."},
};

}  // namespace

// Returns a span over the static array, so the span stays valid for the whole run. Its size
// follows the table's row count by itself (four rows now). The rows keep their written order, so
// index 0 is English.
std::span<const AutorunWords> autorunLanguages() { return kLanguages; }

}  // namespace qv::medium
