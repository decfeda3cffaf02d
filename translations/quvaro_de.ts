<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>quvaro</name>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="21"/>
        <source>Quvaro</source>
        <translation>Quvaro</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="22"/>
        <source>Preparing package</source>
        <translation>Paket wird vorbereitet</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="23"/>
        <source>Quvaro: Error...</source>
        <translation>Quvaro: Fehler...</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="24"/>
        <source>No package found</source>
        <translation>Kein Paket gefunden</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="25"/>
        <source>Error detecting temp file path</source>
        <translation>Fehler beim Ermitteln des Ordners für temporäre Dateien</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="26"/>
        <source>Error extracting package</source>
        <translation>Fehler beim Entpacken des Pakets</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="27"/>
        <source>Package is damaged</source>
        <translation>Das Paket ist beschädigt</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="28"/>
        <source>Error loading menu</source>
        <translation>Fehler beim Laden des Menüs</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="32"/>
        <source>Could not start %1</source>
        <translation>Konnte nicht starten: %1</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="36"/>
        <source>cannot open the display</source>
        <translation>kann die Anzeige nicht öffnen</translation>
    </message>
</context>
</TS>
