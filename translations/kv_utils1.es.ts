<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Dialog_ErrorConsole</name>
    <message>
        <source>Kavel Error Console</source>
        <translation>Consola de errores de Kavel</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Copy all to Clipboard</source>
        <translation>Copiar todo al portapapeles</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>json</name>
    <message>
        <source>Positive number %1 too big to store in JSON format</source>
        <translation>El número positivo %1 es demasiado grande para guardarlo en formato JSON</translation>
    </message>
    <message>
        <source>Cannot store a number that is not finite in JSON format</source>
        <translation>No se puede guardar un número no finito en formato JSON</translation>
    </message>
    <message>
        <source>Cannot store text that is not valid UTF-8 in JSON format</source>
        <translation>No se puede guardar texto que no es UTF-8 válido en formato JSON</translation>
    </message>
    <message>
        <source>Expected an object for node %1</source>
        <translation>Se esperaba un objeto en el nodo %1</translation>
    </message>
    <message>
        <source>Expected an array for node %1</source>
        <translation>Se esperaba un arreglo en el nodo %1</translation>
    </message>
    <message>
        <source>Expected a boolean for node %1</source>
        <translation>Se esperaba un valor booleano en el nodo %1</translation>
    </message>
    <message>
        <source>Expected an integer for node %1</source>
        <translation>Se esperaba un número entero en el nodo %1</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too small)</source>
        <translation>Se esperaba un entero de 32 bits en el nodo %1 (demasiado pequeño)</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too big)</source>
        <translation>Se esperaba un entero de 32 bits en el nodo %1 (demasiado grande)</translation>
    </message>
    <message>
        <source>Expected a positive integer for node %1</source>
        <translation>Se esperaba un entero positivo en el nodo %1</translation>
    </message>
    <message>
        <source>Expected a real number for node %1</source>
        <translation>Se esperaba un número real en el nodo %1</translation>
    </message>
    <message>
        <source>Expected text for node %1</source>
        <translation>Se esperaba texto en el nodo %1</translation>
    </message>
    <message>
        <source>Expected to find %1</source>
        <translation>Se esperaba encontrar %1</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: Cannot attach node more than once</source>
        <translation>INFORMAR A BRENN: no se puede adjuntar un nodo más de una vez</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach a node inside itself</source>
        <translation>INFORMAR AL PROGRAMADOR: no se puede adjuntar un nodo dentro de sí mismo</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach an empty node</source>
        <translation>INFORMAR AL PROGRAMADOR: no se puede adjuntar un nodo vacío</translation>
    </message>
    <message>
        <source>Repeated key %1</source>
        <translation>Clave repetida %1</translation>
    </message>
    <message>
        <source>Cannot store the key %1 in JSON format, it is not valid UTF-8</source>
        <translation>No se puede guardar la clave %1 en formato JSON: no es UTF-8 válido</translation>
    </message>
    <message>
        <source>Expected to find %1[%2]</source>
        <translation>Se esperaba encontrar %1[%2]</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: child not found</source>
        <translation>INFORMAR A BRENN: no se encontró el hijo</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: array entry not found</source>
        <translation>INFORMAR AL PROGRAMADOR: no se encontró el elemento del arreglo</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Invalid parent node</source>
        <translation>INFORMAR AL PROGRAMADOR: nodo padre no válido</translation>
    </message>
    <message>
        <source>Error encoding JSON - must be an Object or an Array</source>
        <translation>Error al codificar JSON: debe ser un objeto o un arreglo</translation>
    </message>
    <message>
        <source>Error writing out to string</source>
        <translation>Error al escribir en la cadena</translation>
    </message>
    <message>
        <source>Error writing out to stream</source>
        <translation>Error al escribir en el flujo</translation>
    </message>
    <message>
        <source>Error parsing file, line %1 column %2, message: %3</source>
        <translation>Error al analizar el archivo, línea %1, columna %2, mensaje: %3</translation>
    </message>
    <message>
        <source>Unsupported version %1 on node %2, max version supported is %3</source>
        <translation>Versión %1 no compatible en el nodo %2; la versión máxima compatible es %3</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration value %1 has no name</source>
        <translation>INFORMAR AL PROGRAMADOR: el valor de enumeración %1 no tiene nombre</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration without names</source>
        <translation>INFORMAR AL PROGRAMADOR: enumeración sin nombres</translation>
    </message>
    <message>
        <source>Could not open file %1</source>
        <translation>No se pudo abrir el archivo %1</translation>
    </message>
    <message>
        <source>%1 : detected timestamp change.
Will not save.</source>
        <translation>%1: se detectó un cambio en la marca de tiempo.
No se guardará.</translation>
    </message>
    <message>
        <source>%1 did exist but has been deleted.
Will not update, reloading blank file from disk instead.</source>
        <translation>%1 existía, pero se eliminó.
No se actualizará; en su lugar se vuelve a cargar un archivo en blanco desde el disco.</translation>
    </message>
    <message>
        <source>%1 has changed.
Will not update, reloading from disk instead.</source>
        <translation>%1 cambió.
No se actualizará; en su lugar se vuelve a cargar desde el disco.</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Data source</source>
        <translation>Origen de datos</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Controlador</translation>
    </message>
    <message>
        <source>Select Data Source</source>
        <translation>Seleccionar origen de datos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Palabra clave</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Add Keyword</source>
        <translation>Agregar palabra clave</translation>
    </message>
    <message>
        <source>Remove Keyword</source>
        <translation>Quitar palabra clave</translation>
    </message>
    <message>
        <source>User ID:</source>
        <translation>ID de usuario:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Other keywords:</source>
        <translation>Otras palabras clave:</translation>
    </message>
    <message>
        <source>List data sources</source>
        <translation>Listar orígenes de datos</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>
Filename: %1</source>
        <translation>
Nombre de archivo: %1</translation>
    </message>
    <message>
        <source>Could not allocate %1 MB of memory</source>
        <translation>No se pudieron reservar %1 MB de memoria</translation>
    </message>
    <message>
        <source>Could not allocate enough memory</source>
        <translation>No se pudo reservar suficiente memoria</translation>
    </message>
    <message>
        <source>
This could be caused by the long-path limit.
Please adjust your Registry settings, as described in the message in the Error Console</source>
        <translation>
La causa puede ser el límite de rutas largas.
Ajuste la configuración del Registro como se describe en el mensaje de la consola de errores</translation>
    </message>
    <message>
        <source>

File system Error:
%1</source>
        <translation>

Error del sistema de archivos:
%1</translation>
    </message>
    <message>
        <source>
File system Error:
%1</source>
        <translation>
Error del sistema de archivos:
%1</translation>
    </message>
    <message>
        <source>

Error:
%1</source>
        <translation>

Error:
%1</translation>
    </message>
    <message>
        <source>
Error:
%1</source>
        <translation>
Error:
%1</translation>
    </message>
    <message>
        <source>

ODBC Error:
%1</source>
        <translation>

Error ODBC:
%1</translation>
    </message>
    <message>
        <source>
ODBC Error:
%1</source>
        <translation>
Error ODBC:
%1</translation>
    </message>
    <message>
        <source>

Runtime Error:
%1</source>
        <translation>

Error en tiempo de ejecución:
%1</translation>
    </message>
    <message>
        <source>
Runtime Error:
%1</source>
        <translation>
Error en tiempo de ejecución:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Logic Error:
%1</source>
        <translation>

INFORMAR A BRENN: error lógico:
%1</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Logic Error:
%1</source>
        <translation>
INFORMAR A BRENN: error lógico:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Unknown Error</source>
        <translation>

INFORMAR A BRENN: error desconocido</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Unknown Error</source>
        <translation>
INFORMAR A BRENN: error desconocido</translation>
    </message>
    <message>
        <source>This is an old Windows platform that doesn&apos;t
properly support timezones.
This program CANNOT run without a workaround:
You need to copy some files across from an up to date Windows 10 or 11 computer:
* Copy the file: C:\Windows\System32\icu.dll 
* Copy the folder: C:\Windows\Globalization\ICU</source>
        <translation>Esta es una plataforma Windows antigua que no admite
correctamente las zonas horarias.
Este programa NO PUEDE ejecutarse sin una solución alternativa:
debe copiar algunos archivos desde un computador con Windows 10 u 11 actualizado:
* Copie el archivo: C:\Windows\System32\icu.dll 
* Copie la carpeta: C:\Windows\Globalization\ICU</translation>
    </message>
    <message>
        <source>
Please e-mail support@kavel.example for assistance.</source>
        <translation>
Para obtener ayuda, escriba a support@kavel.example.</translation>
    </message>
    <message>
        <source>Detected that this older Windows version does not fully support UTF-8.

This new feature was added in Windows 10 v1903 (ie March 2019).
It is also partially available in Windows 10 v1803 (Windows Server 2019).

Older operating systems such as Windows Server 2016 and Windows 7 are problematic.

This software assumes the operating system supports UTF-8,
and will not work properly on this computer IF there are filenames with any
non-ASCII characters in them (ie anything apart from the usual A-Z letters).

Please upgrade your operating system, or avoid all accented characters.

Talk to support for more information.</source>
        <translation>Se detectó que esta versión antigua de Windows no admite UTF-8 por completo.

Esta función se incorporó en Windows 10 v1903 (es decir, marzo de 2019).
También está disponible en parte en Windows 10 v1803 (Windows Server 2019).

Los sistemas operativos más antiguos, como Windows Server 2016 y Windows 7, causan problemas.

Este software supone que el sistema operativo admite UTF-8
y no funcionará bien en este computador SI hay nombres de archivo con
caracteres no ASCII (es decir, cualquier cosa aparte de las letras habituales A-Z).

Actualice el sistema operativo o evite todos los caracteres acentuados.

Consulte a soporte para obtener más información.</translation>
    </message>
    <message>
        <source>Long Paths have not been enabled on this computer.
This can lead to problems when filenames and directories get very long.

Ask your IT department to set this Registry Key to (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

More information here:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

If you can&apos;t enable this option, contact Kavel support about disabling this message.</source>
        <translation>Las rutas largas no están habilitadas en este computador.
Esto puede causar problemas cuando los nombres de archivos y carpetas son muy largos.

Pida a su departamento de TI que ponga esta clave del Registro en (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

Más información aquí:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

Si no puede habilitar esta opción, consulte al soporte de Kavel para desactivar este mensaje.</translation>
    </message>
    <message>
        <source>Error closing file</source>
        <translation>Error al cerrar el archivo</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>Error al leer el archivo</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>Error al escribir en el archivo</translation>
    </message>
    <message>
        <source>Error seeking file</source>
        <translation>Error al posicionarse en el archivo</translation>
    </message>
    <message>
        <source>Could not create file</source>
        <translation>No se pudo crear el archivo</translation>
    </message>
    <message>
        <source>Unable to close file stream</source>
        <translation>No se pudo cerrar el flujo del archivo</translation>
    </message>
    <message>
        <source>Unable to create temporary file</source>
        <translation>No se pudo crear el archivo temporal</translation>
    </message>
    <message>
        <source>a part of the path contains invalid characters: %1</source>
        <translation>una parte de la ruta contiene caracteres no válidos: %1</translation>
    </message>
    <message>
        <source>a part of the path starts with space: %1</source>
        <translation>una parte de la ruta comienza con un espacio: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with space: %1</source>
        <translation>una parte de la ruta termina con un espacio: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with period: %1</source>
        <translation>una parte de la ruta termina con un punto: %1</translation>
    </message>
    <message>
        <source>%1

Error occurred while migrating the settings
from the old location to the new location:

%2

Old location: %3
New location: %4</source>
        <translation>%1

Ocurrió un error al migrar la configuración
desde la ubicación antigua a la nueva:

%2

Ubicación antigua: %3
Ubicación nueva: %4</translation>
    </message>
    <message>
        <source>%1

Error: Config files exist in BOTH the old and new locations.
If you have finished migrating from version 5, and everything is working correctly,
please delete the OLD config folder that is located here:
%2

NOTE: The new config folder is located here:
%3
This should contain the correct configuration for the future.</source>
        <translation>%1

Error: hay archivos de configuración en AMBAS ubicaciones, la antigua y la nueva.
Si terminó de migrar desde la versión 5 y todo funciona bien,
elimine la carpeta de configuración ANTIGUA, que está aquí:
%2

NOTA: la carpeta de configuración nueva está aquí:
%3
Esta debería contener la configuración correcta de ahora en adelante.</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>memoria insuficiente</translation>
    </message>
    <message>
        <source>Error decrypting data (bad base64).</source>
        <translation>Error al descifrar los datos (base64 no válido).</translation>
    </message>
    <message>
        <source>could not decrypt</source>
        <translation>no se pudo descifrar</translation>
    </message>
    <message>
        <source>Error decrypting data: %1</source>
        <translation>Error al descifrar los datos: %1</translation>
    </message>
    <message>
        <source>Unknown error decrypting data.</source>
        <translation>Error desconocido al descifrar los datos.</translation>
    </message>
    <message>
        <source>Ctrl+Enter = OK</source>
        <translation>Ctrl+Intro = Aceptar</translation>
    </message>
    <message>
        <source>Error : %1</source>
        <translation>Error: %1</translation>
    </message>
</context>
</TS>
