<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv" sourcelanguage="en">
<context>
    <name>Dialog_MSSQL_ExportEsg</name>
    <message>
        <source>Configure MS SQL Server</source>
        <translation>Konfigurera MS SQL Server</translation>
    </message>
    <message>
        <source>Note: for more advanced options, use the ODBC option in the menu.</source>
        <translation>Obs! Använd ODBC-alternativet i menyn för fler avancerade inställningar.</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVER\INSTANCE:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVER\INSTANS:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>With Integrated Windows authentication (more secure)</source>
        <translation>Med integrerad Windows-autentisering (säkrare)</translation>
    </message>
    <message>
        <source>SPN (Optional):</source>
        <translation>SPN (valfritt):</translation>
    </message>
    <message>
        <source>With SQL Server authentication using a login ID and password entered by the user</source>
        <translation>Med SQL Server-autentisering med inloggnings-ID och lösenord som användaren anger</translation>
    </message>
    <message>
        <source>Login ID:</source>
        <translation>Inloggnings-ID:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Lösenord:</translation>
    </message>
    <message>
        <source>Minimum driver version</source>
        <translation>Lägsta drivrutinsversion</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To avoid issues with older drivers, please use at least version 18 of the Microsoft ODBC Driver for SQL Server. You can download the latest version from &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, ensure that you select the x64 option.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Undvik problem med äldre drivrutiner genom att använda minst version 18 av Microsoft ODBC Driver for SQL Server. Den senaste versionen kan laddas ned &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;här&lt;/a&gt;; se till att välja x64-alternativet.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Specify driver</source>
        <translation>Ange drivrutin</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Kryptera</translation>
    </message>
    <message>
        <source>Strict</source>
        <translation>Strikt</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nej</translation>
    </message>
    <message>
        <source>Trust Server Certificate (&lt;b&gt;Allow unverified server certificates)</source>
        <translation>Lita på servercertifikat (&lt;b&gt;tillåt overifierade servercertifikat)</translation>
    </message>
    <message>
        <source>Database Name:</source>
        <translation>Databasnamn:</translation>
    </message>
    <message>
        <source>Scan Server</source>
        <translation>Sök igenom server</translation>
    </message>
</context>
<context>
    <name>Window_ExportEsg</name>
    <message>
        <source>Kavel - Export ESG</source>
        <translation>Kavel - ESG-export</translation>
    </message>
    <message>
        <source>Task:</source>
        <translation>Uppgift:</translation>
    </message>
    <message>
        <source>of</source>
        <translation>av</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Export All and Recent Events from Database:</source>
        <translation>Exportera alla och senaste händelser från databasen:</translation>
    </message>
    <message>
        <source>Export as far back as:</source>
        <translation>Exportera så långt tillbaka som:</translation>
    </message>
    <message>
        <source>Use Archive file for older events from the same Database</source>
        <translation>Använd arkivfilen för äldre händelser från samma databas</translation>
    </message>
    <message>
        <source>Export Archive Events from Database (optional):</source>
        <translation>Exportera arkivhändelser från databasen (valfritt):</translation>
    </message>
    <message>
        <source>Export Archive Events until, and All Events after:</source>
        <translation>Exportera arkivhändelser fram till, och alla händelser efter:</translation>
    </message>
    <message>
        <source>to Folder:</source>
        <translation>till mappen:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Öppna mapp</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Kontroller</translation>
    </message>
    <message>
        <source>What File</source>
        <translation>Vilken fil</translation>
    </message>
    <message>
        <source>Auto Update
Schedule</source>
        <translation>Schema för
autouppdatering</translation>
    </message>
    <message>
        <source>Trigger Task Updates
for which tasks...</source>
        <translation>Starta uppdatering
för vilka uppgifter…</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; File:</source>
        <translation>Filen ”Allra senaste”:</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minuter</translation>
    </message>
    <message>
        <source>This Task</source>
        <translation>Denna uppgift</translation>
    </message>
    <message>
        <source>All Tasks</source>
        <translation>Alla uppgifter</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; File:</source>
        <translation>Filen ”Senaste”:</translation>
    </message>
    <message>
        <source>&quot;All&quot; File:</source>
        <translation>Filen ”Alla”:</translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation>TIMMAR</translation>
    </message>
    <message>
        <source>&quot;Archive&quot; File:</source>
        <translation>Filen ”Arkiv”:</translation>
    </message>
    <message>
        <source>Enable Auto Updates</source>
        <translation>Aktivera automatiska uppdateringar</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Sluta uppdatera</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; covers the last</source>
        <translation>”Allra senaste” omfattar de senaste</translation>
    </message>
    <message>
        <source>days</source>
        <translation>dagarna</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; covers approximately the last two months (more precisely, it covers back to the beginning of the calendar month that contains the day six weeks prior to today&apos;s date).</source>
        <translation>”Senaste” omfattar ungefär de två senaste månaderna (närmare bestämt tillbaka till början av den kalendermånad som innehåller dagen för sex veckor sedan).</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in 30 seconds...</source>
        <translation>Startexport (alla uppgifter) om 30 sekunder…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation>Fel:</translation>
    </message>
    <message>
        <source>Clear Errors</source>
        <translation>Rensa fel</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arkiv</translation>
    </message>
    <message>
        <source>Set All/Recent Database Source</source>
        <translation>Ange databas för Alla/Senaste</translation>
    </message>
    <message>
        <source>Set Archive Database Source</source>
        <translation>Ange databas för arkivet</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancerat</translation>
    </message>
    <message>
        <source>Add Index to Database</source>
        <translation>Lägg till index i databasen</translation>
    </message>
    <message>
        <source>Remove Index from Database</source>
        <translation>Ta bort index från databasen</translation>
    </message>
    <message>
        <source>Import from MS Access</source>
        <translation>Importera från MS Access</translation>
    </message>
    <message>
        <source>Import from MS SQL Server</source>
        <translation>Importera från MS SQL Server</translation>
    </message>
    <message>
        <source>Import from custom ODBC source</source>
        <translation>Importera från egen ODBC-källa</translation>
    </message>
    <message>
        <source>Import from custom ODBC connection string</source>
        <translation>Importera från egen ODBC-anslutningssträng</translation>
    </message>
    <message>
        <source>Clear Primary Database Source</source>
        <translation>Rensa primär databas</translation>
    </message>
    <message>
        <source>Clear Archive Database Source</source>
        <translation>Rensa arkivdatabas</translation>
    </message>
    <message>
        <source>Set Start Date for Export</source>
        <translation>Ange startdatum för export</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Ange brytdatum Arkiv/Alla</translation>
    </message>
    <message>
        <source>Set Output Folder</source>
        <translation>Ange utdatamapp</translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation>Lägg till uppgift</translation>
    </message>
    <message>
        <source>Remove Current Task</source>
        <translation>Ta bort aktuell uppgift</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>A&amp;vsluta</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Visa inställningsfilen</translation>
    </message>
    <message>
        <source>Add to Primary</source>
        <translation>Lägg till i primär</translation>
    </message>
    <message>
        <source>Add to Archive</source>
        <translation>Lägg till i arkiv</translation>
    </message>
    <message>
        <source>Remove from Primary</source>
        <translation>Ta bort från primär</translation>
    </message>
    <message>
        <source>Remove from Archive</source>
        <translation>Ta bort från arkiv</translation>
    </message>
    <message>
        <source>SQLite database file</source>
        <translation>SQLite-databasfil</translation>
    </message>
</context>
<context>
    <name>export_esg</name>
    <message>
        <source>Saving config</source>
        <translation>Sparar inställningarna</translation>
    </message>
    <message>
        <source>Loading Config</source>
        <translation>Läser in inställningarna</translation>
    </message>
    <message>
        <source>ODBC: %1</source>
        <translation>ODBC: %1</translation>
    </message>
    <message>
        <source>%1 --&gt; %2</source>
        <translation>%1 --&gt; %2</translation>
    </message>
    <message>
        <source>Not configured</source>
        <translation>Inte konfigurerad</translation>
    </message>
    <message>
        <source>Error saving password: %1</source>
        <translation>Det gick inte att spara lösenordet: %1</translation>
    </message>
    <message>
        <source>
Please check if the database file %1 is in the folder.</source>
        <translation>
Kontrollera att databasfilen %1 finns i mappen.</translation>
    </message>
    <message>
        <source>
Please check if the database file is in the folder.</source>
        <translation>
Kontrollera att databasfilen finns i mappen.</translation>
    </message>
    <message>
        <source>
NOTE: this error can occur when the required ODBC drivers for SQL are not available. Please ensure that the latest drivers (x64 version) are installed from </source>
        <translation>
OBS! Felet kan uppstå när de ODBC-drivrutiner för SQL som krävs saknas. Se till att de senaste drivrutinerna (x64-versionen) är installerade från </translation>
    </message>
    <message>
        <source>Could not write to progress file: %1
Detail: %2</source>
        <translation>Det gick inte att skriva till förloppsfilen: %1
Detalj: %2</translation>
    </message>
    <message>
        <source>Querying database</source>
        <translation>Frågar databasen</translation>
    </message>
    <message>
        <source>Fetching data (%1 rows)</source>
        <translation>Hämtar data (%1 rader)</translation>
    </message>
    <message>
        <source>Disconnecting from database</source>
        <translation>Kopplar från databasen</translation>
    </message>
    <message>
        <source>Testing if file has changed</source>
        <translation>Kontrollerar om filen har ändrats</translation>
    </message>
    <message>
        <source>Could not check the content of the original file: %1
against: %2
Detail: %3</source>
        <translation>Det gick inte att jämföra innehållet i originalfilen: %1
med: %2
Detalj: %3</translation>
    </message>
    <message>
        <source>Must set Archive/All changeover date (in File menu)</source>
        <translation>Brytdatum Arkiv/Alla måste anges (i menyn Arkiv)</translation>
    </message>
    <message>
        <source>Requires output folder</source>
        <translation>Kräver en utdatamapp</translation>
    </message>
    <message>
        <source>Task setup is incomplete: %1</source>
        <translation>Uppgiften är inte färdigkonfigurerad: %1</translation>
    </message>
    <message>
        <source>Output folder does not exist, you must manually create it first:
%1</source>
        <translation>Utdatamappen finns inte, du måste först skapa den själv:
%1</translation>
    </message>
    <message>
        <source>Connecting to database</source>
        <translation>Ansluter till databasen</translation>
    </message>
    <message>
        <source>Check if data timestamps have changed</source>
        <translation>Kontrollerar om datats tidsstämplar har ändrats</translation>
    </message>
    <message>
        <source>Finished successfully</source>
        <translation>Klart utan fel</translation>
    </message>
    <message>
        <source>Opening temporary file</source>
        <translation>Öppnar tillfällig fil</translation>
    </message>
    <message>
        <source>Replacing file</source>
        <translation>Ersätter filen</translation>
    </message>
    <message>
        <source>Discarding file, has not changed</source>
        <translation>Kastar filen, den har inte ändrats</translation>
    </message>
    <message>
        <source>Could not write to temporary file: %1
Detail: %2</source>
        <translation>Det gick inte att skriva till den tillfälliga filen: %1
Detalj: %2</translation>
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
        <source>Triggering task %1 (%2)</source>
        <translation>Startar uppgift %1 (%2)</translation>
    </message>
    <message>
        <source>Update CANCELLED</source>
        <translation>Uppdateringen AVBRÖTS</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Avbruten</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fel</translation>
    </message>
    <message>
        <source>Writing current errors file for task %1</source>
        <translation>Skriver filen med aktuella fel för uppgift %1</translation>
    </message>
    <message>
        <source>Export run failed</source>
        <translation>Exporten misslyckades</translation>
    </message>
    <message>
        <source>Was not able to query sys.databases table (wrong number of returned columns)</source>
        <translation>Det gick inte att fråga tabellen sys.databases (fel antal returnerade kolumner)</translation>
    </message>
    <message>
        <source>Scan drivers</source>
        <translation>Sök efter drivrutiner</translation>
    </message>
    <message>
        <source>Scan Server for Databases</source>
        <translation>Sök efter databaser på servern</translation>
    </message>
    <message>
        <source>Configure ODBC</source>
        <translation>Konfigurera ODBC</translation>
    </message>
    <message>
        <source>Success!
Found %1 databases on server.
(They have been loaded in the Database Name list)</source>
        <translation>Klart!
Hittade %1 databaser på servern.
(De har lagts in i listan Databasnamn)</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>Klart!</translation>
    </message>
    <message>
        <source>Add Index</source>
        <translation>Lägg till index</translation>
    </message>
    <message>
        <source>Database not configured</source>
        <translation>Databasen är inte konfigurerad</translation>
    </message>
    <message>
        <source>Add Index to the database?
This will speed up the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index already exists.</source>
        <translation>Lägga till index i databasen?
Det gör exportfrågorna snabbare.

Obs! Det kan ta en minut innan det är klart.

Obs! Ett felmeddelande visas om indexet redan finns.</translation>
    </message>
    <message>
        <source>Remove Index</source>
        <translation>Ta bort index</translation>
    </message>
    <message>
        <source>Remove Index from the database?
This will slow down the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index does not exist.</source>
        <translation>Ta bort index från databasen?
Det gör exportfrågorna långsammare.

Obs! Det kan ta en minut innan det är klart.

Obs! Ett felmeddelande visas om indexet inte finns.</translation>
    </message>
    <message>
        <source>Test failed.
Do you want to use this database anyway?</source>
        <translation>Testet misslyckades.
Vill du använda databasen ändå?</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;Warning: you are using an outdated version of the Microsoft ODBC Driver for SQL Server. Please upgrade to the newest version, available &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, and ensure that you select the x64 version.</source>
        <translation>&lt;br&gt;&lt;br&gt;Varning! Du använder en föråldrad version av Microsoft ODBC Driver for SQL Server. Uppgradera till den senaste versionen, som finns &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;här&lt;/a&gt;, och se till att välja x64-versionen.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (wrong number of returned columns)</source>
        <translation>Det gick inte att fråga tabellen Source (fel antal returnerade kolumner)</translation>
    </message>
    <message>
        <source>Was not able to query Source table (could not fetch)</source>
        <translation>Det gick inte att fråga tabellen Source (raderna kunde inte hämtas)</translation>
    </message>
    <message numerus="yes">
        <source>&lt;html&gt;&lt;body&gt;Success!&lt;br&gt;Found %n event(s) in database.</source>
        <translation>
            <numerusform>&lt;html&gt;&lt;body&gt;Klart!&lt;br&gt;Hittade %n händelse i databasen.</numerusform>
            <numerusform>&lt;html&gt;&lt;body&gt;Klart!&lt;br&gt;Hittade %n händelser i databasen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose ESG Database for %1</source>
        <translation>Välj ESG-databas för %1</translation>
    </message>
    <message>
        <source>MS Access Databases (*.mdb *.accdb);;All Files (*.*)</source>
        <translation>MS Access-databaser (*.mdb *.accdb);;Alla filer (*.*)</translation>
    </message>
    <message>
        <source>Configure MS Access for %1</source>
        <translation>Konfigurera MS Access för %1</translation>
    </message>
    <message>
        <source>Configure MS SQL Server for %1</source>
        <translation>Konfigurera MS SQL Server för %1</translation>
    </message>
    <message>
        <source>Configure ODBC for %1</source>
        <translation>Konfigurera ODBC för %1</translation>
    </message>
    <message>
        <source>Set ODBC Connection String</source>
        <translation>Ange ODBC-anslutningssträng</translation>
    </message>
    <message>
        <source>ODBC Connection String</source>
        <translation>ODBC-anslutningssträng</translation>
    </message>
    <message>
        <source>Kavel Export ESG %1</source>
        <translation>Kavel Export ESG %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Visa</translation>
    </message>
    <message>
        <source>Enable Auto-Update</source>
        <translation>Aktivera automatisk uppdatering</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Sluta uppdatera</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Avsluta</translation>
    </message>
    <message>
        <source>Kavel Export ESG</source>
        <translation>Kavel Export ESG</translation>
    </message>
    <message>
        <source>NOT YET SET</source>
        <translation>INTE ANGIVET ÄN</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in %1 seconds...</source>
        <translation>Startexport (alla uppgifter) om %1 sekunder…</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Ta bort uppgift</translation>
    </message>
    <message>
        <source>Are you sure you want to DELETE the currently displayed task?</source>
        <translation>Vill du verkligen TA BORT uppgiften som visas?</translation>
    </message>
    <message>
        <source>Invalid date, please try again.</source>
        <translation>Ogiltigt datum, försök igen.</translation>
    </message>
    <message>
        <source>Date must be later than %1</source>
        <translation>Datumet måste vara senare än %1</translation>
    </message>
    <message>
        <source>Export Start Date</source>
        <translation>Startdatum för export</translation>
    </message>
    <message>
        <source>Type the earliest date to export
Format: YYYY-MM-DD</source>
        <translation>Skriv det tidigaste datum som ska exporteras
Format: ÅÅÅÅ-MM-DD</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Ange brytdatum Arkiv/Alla</translation>
    </message>
    <message>
        <source>Export &quot;Archive&quot; events from BEFORE this date,
and export &quot;All&quot; events starting from AFTER this date.

You can use this setting to help limit the volume of data normally imported into Kavel.

Set the &quot;Archive&quot; database to the same as the usual database,
and set this date to the start of the usual period of interest (e.g. a few years ago).
Then the &quot;Archive&quot; will contain all prior events, which can optionally be loaded for extended analysis.

Format: YYYY-MM-DD</source>
        <translation>Exportera ”Arkiv”-händelser från FÖRE detta datum
och ”Alla”-händelser från och med EFTER detta datum.

Inställningen hjälper till att begränsa mängden data som normalt importeras till Kavel.

Ange samma databas för ”Arkiv” som den vanliga databasen
och sätt datumet till början av den period som vanligtvis är intressant (t.ex. för några år sedan).
Då innehåller ”Arkiv” alla tidigare händelser, som vid behov kan läsas in för fördjupad analys.

Format: ÅÅÅÅ-MM-DD</translation>
    </message>
    <message>
        <source>Choose new Output Folder</source>
        <translation>Välj ny utdatamapp</translation>
    </message>
    <message>
        <source>Invalid option</source>
        <translation>Ogiltigt val</translation>
    </message>
    <message>
        <source>Can&apos;t set Archive database when using Archive file as older events from primary database.</source>
        <translation>Det går inte att ange en arkivdatabas när arkivfilen används för äldre händelser från den primära databasen.</translation>
    </message>
    <message>
        <source>Archive DB</source>
        <translation>Arkivdatabas</translation>
    </message>
    <message>
        <source>Primary DB</source>
        <translation>Primär databas</translation>
    </message>
    <message>
        <source>Clear Archive DB Setting</source>
        <translation>Rensa inställningen för arkivdatabas</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Archive DB setting?</source>
        <translation>Vill du verkligen rensa inställningen för arkivdatabasen?</translation>
    </message>
    <message>
        <source>Clear Primary DB Setting</source>
        <translation>Rensa inställningen för primär databas</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Primary DB setting?</source>
        <translation>Vill du verkligen rensa inställningen för den primära databasen?</translation>
    </message>
    <message>
        <source>Quit Kavel Export ESG</source>
        <translation>Avsluta Kavel Export ESG</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?
This program normally should stay running to keep the exported files up to date.</source>
        <translation>Vill du verkligen avsluta?
Programmet bör normalt vara igång för att hålla de exporterade filerna aktuella.</translation>
    </message>
    <message>
        <source>Kavel : Errors updating exported files</source>
        <translation>Kavel: fel vid uppdatering av exporterade filer</translation>
    </message>
    <message>
        <source>Please click the X icon to see the errors</source>
        <translation>Klicka på X-ikonen för att se felen</translation>
    </message>
    <message>
        <source>%1 Errors:</source>
        <translation>%1 fel:</translation>
    </message>
    <message>
        <source>Invalid Start Date: %1</source>
        <translation>Ogiltigt startdatum: %1</translation>
    </message>
    <message>
        <source>Invalid &quot;All&quot; Events Start Date: %1</source>
        <translation>Ogiltigt startdatum för ”Alla”-händelser: %1</translation>
    </message>
    <message>
        <source>Please report to BRENN: Crashpad did not init</source>
        <translation>Rapportera till BRENN: Crashpad startade inte</translation>
    </message>
    <message>
        <source>Use my system settings</source>
        <translation>Använd systemets inställningar</translation>
    </message>
    <message>
        <source>Unknown UI language: %1</source>
        <translation>Okänt gränssnittsspråk: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s decimal is more than one character: %1</source>
        <translation>Rapportera till supporten: språkinställningens decimaltecken är mer än ett tecken: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s zero digit is more than 1 character: %1</source>
        <translation>Rapportera till supporten: språkinställningens nollsiffra är mer än 1 tecken: %1</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: bulkqt</source>
        <translation>RAPPORTERA TILL SUPPORTEN: översättningen lästes INTE in: bulkqt</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation %1 NOT loaded: %2</source>
        <translation>RAPPORTERA TILL SUPPORTEN: översättning %1 lästes INTE in: %2</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: %1</source>
        <translation>RAPPORTERA TILL SUPPORTEN: översättningen lästes INTE in: %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Språk</translation>
    </message>
    <message>
        <source>The new language is used from now on for new windows and messages.
Restart Kavel Export ESG to see it everywhere.</source>
        <translation>Det nya språket används från och med nu i nya fönster och meddelanden.
Starta om Kavel Export ESG för att se det överallt.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (the count is not a number: %1)</source>
        <translation>Kunde inte fråga tabellen Source (antalet är inget tal: %1)</translation>
    </message>
    <message>
        <source>SQLite Databases (*.db *.sqlite *.sqlite3 *.db3);;All Files (*)</source>
        <translation>SQLite-databaser (*.db *.sqlite *.sqlite3 *.db3);;Alla filer (*)</translation>
    </message>
    <message>
        <source>No export task yet: set a database source and an output folder in the File menu, and the task is created.</source>
        <translation>Ingen exportuppgift ännu: ange en databas och en utdatamapp i menyn Arkiv, så skapas uppgiften.</translation>
    </message>
    <message>
        <source>not set: File &gt; Set All/Recent Database Source</source>
        <translation>inte angiven: Arkiv &gt; Ange databas för Alla/Senaste</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Archive Database Source</source>
        <translation>inte angiven: Arkiv &gt; Ange databas för arkivet</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Output Folder</source>
        <translation>inte angiven: Arkiv &gt; Ange utdatamapp</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Öppna mapp</translation>
    </message>
    <message>
        <source>The output folder does not exist yet:
%1</source>
        <translation>Utdatamappen finns inte ännu:
%1</translation>
    </message>
    <message>
        <source>The output folder is:
%1</source>
        <translation>Utdatamappen är:
%1</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Visa inställningsfilen</translation>
    </message>
    <message>
        <source>The settings file is:
%1</source>
        <translation>Inställningsfilen är:
%1</translation>
    </message>
    <message>
        <source>No SQLite3 ODBC driver is installed. Install one (on Debian the package libsqliteodbc) and try again.</source>
        <translation>Ingen ODBC-drivrutin för SQLite3 är installerad. Installera en (i Debian paketet libsqliteodbc) och försök igen.</translation>
    </message>
    <message>
        <source>The SQLite extension of this program is missing:
%1
Please reinstall the program.</source>
        <translation>Programmets SQLite-tillägg saknas:
%1
Installera om programmet.</translation>
    </message>
    <message>
        <source>
NOTE: SQLite has no LEN() function, which the event queries use. Add LoadExt=%1; to the connection string, or set the database with File &gt; Set All/Recent Database Source &gt; SQLite database file.</source>
        <translation>
OBS: SQLite saknar funktionen LEN(), som händelsefrågorna använder. Lägg till LoadExt=%1; i anslutningssträngen, eller ange databasen med Arkiv &gt; Ange databas för Alla/Senaste &gt; SQLite-databasfil.</translation>
    </message>
    <message>
        <source>
The database %1 sent nothing for %2 seconds; the export was stopped.</source>
        <translation>
Databasen %1 skickade ingenting på %2 sekunder; exporten stoppades.</translation>
    </message>
    <message>
        <source>Task changed</source>
        <translation>Uppgiften ändrad</translation>
    </message>
    <message>
        <source>The displayed task is no longer in the settings file (it was changed or reloaded meanwhile). Nothing was changed.</source>
        <translation>Den visade uppgiften finns inte längre i inställningsfilen (den ändrades eller lästes om under tiden). Inget ändrades.</translation>
    </message>
    <message>
        <source>Kavel Export ESG does not start: %1 already keeps the tasks of its configuration
%2
up to date. Two would run every export twice.

Stop that one first (a schedule service: systemctl --user stop kavel-export-esg-schedule).</source>
        <translation>Kavel Export ESG startar inte: %1 håller redan uppgifterna i dess konfiguration
%2
aktuella. Två skulle köra varje export två gånger.

Stoppa den först (en schematjänst: systemctl --user stop kavel-export-esg-schedule).</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Error Console</source>
        <translation>Felkonsol</translation>
    </message>
    <message>
        <source>Kavel Error</source>
        <translation>Kavel-fel</translation>
    </message>
</context>
</TS>
