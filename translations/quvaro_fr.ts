<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
        <translation>Préparation du paquet</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="23"/>
        <source>Quvaro: Error...</source>
        <translation>Quvaro : Erreur...</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="24"/>
        <source>No package found</source>
        <translation>Aucun paquet trouvé</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="25"/>
        <source>Error detecting temp file path</source>
        <translation>Erreur en cherchant le dossier des fichiers temporaires</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="26"/>
        <source>Error extracting package</source>
        <translation>Erreur en extrayant le paquet</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="27"/>
        <source>Package is damaged</source>
        <translation>Le paquet est endommagé</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="28"/>
        <source>Error loading menu</source>
        <translation>Erreur en chargeant le menu</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="32"/>
        <source>Could not start %1</source>
        <translation>Impossible de démarrer %1</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="36"/>
        <source>cannot open the display</source>
        <translation>impossible d'ouvrir l'affichage</translation>
    </message>
</context>
</TS>
