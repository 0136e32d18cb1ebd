<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv" sourcelanguage="en">
<context>
    <name>Dialog_ErrorConsole</name>
    <message>
        <source>Kavel Error Console</source>
        <translation>Kavels felkonsol</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Rensa</translation>
    </message>
    <message>
        <source>Copy all to Clipboard</source>
        <translation>Kopiera allt till Urklipp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
</context>
<context>
    <name>json</name>
    <message>
        <source>Positive number %1 too big to store in JSON format</source>
        <translation>Det positiva talet %1 är för stort för att sparas i JSON-format</translation>
    </message>
    <message>
        <source>Cannot store a number that is not finite in JSON format</source>
        <translation>Ett tal som inte är ändligt kan inte sparas i JSON-format</translation>
    </message>
    <message>
        <source>Cannot store text that is not valid UTF-8 in JSON format</source>
        <translation>Text som inte är giltig UTF-8 kan inte sparas i JSON-format</translation>
    </message>
    <message>
        <source>Expected an object for node %1</source>
        <translation>Förväntade ett objekt för noden %1</translation>
    </message>
    <message>
        <source>Expected an array for node %1</source>
        <translation>Förväntade en vektor för noden %1</translation>
    </message>
    <message>
        <source>Expected a boolean for node %1</source>
        <translation>Förväntade ett booleskt värde för noden %1</translation>
    </message>
    <message>
        <source>Expected an integer for node %1</source>
        <translation>Förväntade ett heltal för noden %1</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too small)</source>
        <translation>Förväntade ett 32-bitars heltal för noden %1 (för litet)</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too big)</source>
        <translation>Förväntade ett 32-bitars heltal för noden %1 (för stort)</translation>
    </message>
    <message>
        <source>Expected a positive integer for node %1</source>
        <translation>Förväntade ett positivt heltal för noden %1</translation>
    </message>
    <message>
        <source>Expected a real number for node %1</source>
        <translation>Förväntade ett reellt tal för noden %1</translation>
    </message>
    <message>
        <source>Expected text for node %1</source>
        <translation>Förväntade text för noden %1</translation>
    </message>
    <message>
        <source>Expected to find %1</source>
        <translation>Förväntade att hitta %1</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: Cannot attach node more than once</source>
        <translation>RAPPORTERA TILL BRENN: en nod kan inte fästas mer än en gång</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach a node inside itself</source>
        <translation>RAPPORTERA TILL PROGRAMMERAREN: en nod kan inte fästas inuti sig själv</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach an empty node</source>
        <translation>RAPPORTERA TILL PROGRAMMERAREN: en tom nod kan inte fästas</translation>
    </message>
    <message>
        <source>Repeated key %1</source>
        <translation>Upprepad nyckel %1</translation>
    </message>
    <message>
        <source>Cannot store the key %1 in JSON format, it is not valid UTF-8</source>
        <translation>Nyckeln %1 kan inte sparas i JSON-format, den är inte giltig UTF-8</translation>
    </message>
    <message>
        <source>Expected to find %1[%2]</source>
        <translation>Förväntade att hitta %1[%2]</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: child not found</source>
        <translation>RAPPORTERA TILL BRENN: barnnoden hittades inte</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: array entry not found</source>
        <translation>RAPPORTERA TILL PROGRAMMERAREN: vektorelementet hittades inte</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Invalid parent node</source>
        <translation>RAPPORTERA TILL PROGRAMMERAREN: ogiltig föräldernod</translation>
    </message>
    <message>
        <source>Error encoding JSON - must be an Object or an Array</source>
        <translation>Fel vid kodning av JSON – måste vara ett objekt eller en vektor</translation>
    </message>
    <message>
        <source>Error writing out to string</source>
        <translation>Fel vid skrivning till sträng</translation>
    </message>
    <message>
        <source>Error writing out to stream</source>
        <translation>Fel vid skrivning till ström</translation>
    </message>
    <message>
        <source>Error parsing file, line %1 column %2, message: %3</source>
        <translation>Fel vid tolkning av filen, rad %1, kolumn %2, meddelande: %3</translation>
    </message>
    <message>
        <source>Unsupported version %1 on node %2, max version supported is %3</source>
        <translation>Version %1 i noden %2 stöds inte, högsta version som stöds är %3</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration value %1 has no name</source>
        <translation>RAPPORTERA TILL PROGRAMMERAREN: uppräkningsvärdet %1 saknar namn</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration without names</source>
        <translation>RAPPORTERA TILL PROGRAMMERAREN: uppräkning utan namn</translation>
    </message>
    <message>
        <source>Could not open file %1</source>
        <translation>Det gick inte att öppna filen %1</translation>
    </message>
    <message>
        <source>%1 : detected timestamp change.
Will not save.</source>
        <translation>%1: ändrad tidsstämpel upptäcktes.
Sparar inte.</translation>
    </message>
    <message>
        <source>%1 did exist but has been deleted.
Will not update, reloading blank file from disk instead.</source>
        <translation>%1 fanns men har tagits bort.
Uppdaterar inte, läser i stället in en tom fil från disken.</translation>
    </message>
    <message>
        <source>%1 has changed.
Will not update, reloading from disk instead.</source>
        <translation>%1 har ändrats.
Uppdaterar inte, läser i stället in den från disken.</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Data source</source>
        <translation>Datakälla</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Drivrutin</translation>
    </message>
    <message>
        <source>Select Data Source</source>
        <translation>Välj datakälla</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Namn</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beskrivning</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Nyckelord</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Värde</translation>
    </message>
    <message>
        <source>Add Keyword</source>
        <translation>Lägg till nyckelord</translation>
    </message>
    <message>
        <source>Remove Keyword</source>
        <translation>Ta bort nyckelord</translation>
    </message>
    <message>
        <source>User ID:</source>
        <translation>Användar-ID:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Lösenord:</translation>
    </message>
    <message>
        <source>Other keywords:</source>
        <translation>Andra nyckelord:</translation>
    </message>
    <message>
        <source>List data sources</source>
        <translation>Visa datakällor</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Anslut</translation>
    </message>
    <message>
        <source>
Filename: %1</source>
        <translation>
Filnamn: %1</translation>
    </message>
    <message>
        <source>Could not allocate %1 MB of memory</source>
        <translation>Det gick inte att allokera %1 MB minne</translation>
    </message>
    <message>
        <source>Could not allocate enough memory</source>
        <translation>Det gick inte att allokera tillräckligt med minne</translation>
    </message>
    <message>
        <source>
This could be caused by the long-path limit.
Please adjust your Registry settings, as described in the message in the Error Console</source>
        <translation>
Orsaken kan vara gränsen för långa sökvägar.
Ändra inställningarna i registret enligt meddelandet i felkonsolen</translation>
    </message>
    <message>
        <source>

File system Error:
%1</source>
        <translation>

Filsystemsfel:
%1</translation>
    </message>
    <message>
        <source>
File system Error:
%1</source>
        <translation>
Filsystemsfel:
%1</translation>
    </message>
    <message>
        <source>

Error:
%1</source>
        <translation>

Fel:
%1</translation>
    </message>
    <message>
        <source>
Error:
%1</source>
        <translation>
Fel:
%1</translation>
    </message>
    <message>
        <source>

ODBC Error:
%1</source>
        <translation>

ODBC-fel:
%1</translation>
    </message>
    <message>
        <source>
ODBC Error:
%1</source>
        <translation>
ODBC-fel:
%1</translation>
    </message>
    <message>
        <source>

Runtime Error:
%1</source>
        <translation>

Körningsfel:
%1</translation>
    </message>
    <message>
        <source>
Runtime Error:
%1</source>
        <translation>
Körningsfel:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Logic Error:
%1</source>
        <translation>

RAPPORTERA TILL BRENN: logikfel:
%1</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Logic Error:
%1</source>
        <translation>
RAPPORTERA TILL BRENN: logikfel:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Unknown Error</source>
        <translation>

RAPPORTERA TILL BRENN: okänt fel</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Unknown Error</source>
        <translation>
RAPPORTERA TILL BRENN: okänt fel</translation>
    </message>
    <message>
        <source>This is an old Windows platform that doesn&apos;t
properly support timezones.
This program CANNOT run without a workaround:
You need to copy some files across from an up to date Windows 10 or 11 computer:
* Copy the file: C:\Windows\System32\icu.dll 
* Copy the folder: C:\Windows\Globalization\ICU</source>
        <translation>Detta är en gammal Windows-plattform som inte har
fullt stöd för tidszoner.
Programmet KAN INTE köras utan en nödlösning:
Du behöver kopiera några filer från en uppdaterad dator med Windows 10 eller 11:
* Kopiera filen: C:\Windows\System32\icu.dll 
* Kopiera mappen: C:\Windows\Globalization\ICU</translation>
    </message>
    <message>
        <source>
Please e-mail support@kavel.example for assistance.</source>
        <translation>
Kontakta support@kavel.example via e-post för hjälp.</translation>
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
        <translation>Den här äldre Windows-versionen har inte fullt stöd för UTF-8.

Funktionen lades till i Windows 10 v1903 (dvs. mars 2019).
Den finns också delvis i Windows 10 v1803 (Windows Server 2019).

Äldre operativsystem som Windows Server 2016 och Windows 7 är problematiska.

Programmet förutsätter att operativsystemet stöder UTF-8
och fungerar inte korrekt på den här datorn OM det finns filnamn med
tecken utanför ASCII (dvs. annat än de vanliga bokstäverna A–Z).

Uppgradera operativsystemet eller undvik alla tecken med accenter.

Kontakta supporten för mer information.</translation>
    </message>
    <message>
        <source>Long Paths have not been enabled on this computer.
This can lead to problems when filenames and directories get very long.

Ask your IT department to set this Registry Key to (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

More information here:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

If you can&apos;t enable this option, contact Kavel support about disabling this message.</source>
        <translation>Långa sökvägar är inte aktiverade på den här datorn.
Det kan orsaka problem när fil- och mappnamn blir mycket långa.

Be IT-avdelningen att sätta den här registernyckeln till (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

Mer information finns här:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

Om du inte kan aktivera alternativet kan du kontakta Kavels support om att stänga av meddelandet.</translation>
    </message>
    <message>
        <source>Error closing file</source>
        <translation>Fel när filen stängdes</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>Fel vid läsning från filen</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>Fel vid skrivning till filen</translation>
    </message>
    <message>
        <source>Error seeking file</source>
        <translation>Fel vid positionering i filen</translation>
    </message>
    <message>
        <source>Could not create file</source>
        <translation>Det gick inte att skapa filen</translation>
    </message>
    <message>
        <source>Unable to close file stream</source>
        <translation>Det gick inte att stänga filströmmen</translation>
    </message>
    <message>
        <source>Unable to create temporary file</source>
        <translation>Det gick inte att skapa den tillfälliga filen</translation>
    </message>
    <message>
        <source>a part of the path contains invalid characters: %1</source>
        <translation>en del av sökvägen innehåller ogiltiga tecken: %1</translation>
    </message>
    <message>
        <source>a part of the path starts with space: %1</source>
        <translation>en del av sökvägen börjar med mellanslag: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with space: %1</source>
        <translation>en del av sökvägen slutar med mellanslag: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with period: %1</source>
        <translation>en del av sökvägen slutar med punkt: %1</translation>
    </message>
    <message>
        <source>%1

Error occurred while migrating the settings
from the old location to the new location:

%2

Old location: %3
New location: %4</source>
        <translation>%1

Ett fel uppstod när inställningarna flyttades
från den gamla platsen till den nya:

%2

Gammal plats: %3
Ny plats: %4</translation>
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

Fel: Det finns inställningsfiler på BÅDE den gamla och den nya platsen.
Om du är klar med flytten från version 5 och allt fungerar som det ska
kan du ta bort den GAMLA inställningsmappen, som finns här:
%2

OBS! Den nya inställningsmappen finns här:
%3
Den bör innehålla rätt inställningar framöver.</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>slut på minne</translation>
    </message>
    <message>
        <source>Error decrypting data (bad base64).</source>
        <translation>Fel vid dekryptering av data (ogiltig base64).</translation>
    </message>
    <message>
        <source>could not decrypt</source>
        <translation>kunde inte dekryptera</translation>
    </message>
    <message>
        <source>Error decrypting data: %1</source>
        <translation>Fel vid dekryptering av data: %1</translation>
    </message>
    <message>
        <source>Unknown error decrypting data.</source>
        <translation>Okänt fel vid dekryptering av data.</translation>
    </message>
    <message>
        <source>Ctrl+Enter = OK</source>
        <translation>Ctrl+Retur = OK</translation>
    </message>
    <message>
        <source>Error : %1</source>
        <translation>Fel: %1</translation>
    </message>
</context>
</TS>
