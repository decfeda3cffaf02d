<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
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
        <translation>Preparando el paquete</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="23"/>
        <source>Quvaro: Error...</source>
        <translation>Quvaro: Error...</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="24"/>
        <source>No package found</source>
        <translation>No se encontró ningún paquete</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="25"/>
        <source>Error detecting temp file path</source>
        <translation>Error al buscar la carpeta de archivos temporales</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="26"/>
        <source>Error extracting package</source>
        <translation>Error al extraer el paquete</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="27"/>
        <source>Package is damaged</source>
        <translation>El paquete está dañado</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="28"/>
        <source>Error loading menu</source>
        <translation>Error al cargar el menú</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="32"/>
        <source>Could not start %1</source>
        <translation>No se pudo iniciar %1</translation>
    </message>
    <message>
        <location filename="../src/menu/MenuTexts.h" line="36"/>
        <source>cannot open the display</source>
        <translation>no se puede abrir la pantalla</translation>
    </message>
</context>
</TS>
