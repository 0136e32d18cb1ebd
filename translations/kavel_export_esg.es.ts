<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Dialog_MSSQL_ExportEsg</name>
    <message>
        <source>Configure MS SQL Server</source>
        <translation>Configurar MS SQL Server</translation>
    </message>
    <message>
        <source>Note: for more advanced options, use the ODBC option in the menu.</source>
        <translation>Nota: para opciones más avanzadas, use la opción ODBC del menú.</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVER\INSTANCE:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVIDOR\INSTANCIA:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>With Integrated Windows authentication (more secure)</source>
        <translation>Con autenticación integrada de Windows (más segura)</translation>
    </message>
    <message>
        <source>SPN (Optional):</source>
        <translation>SPN (opcional):</translation>
    </message>
    <message>
        <source>With SQL Server authentication using a login ID and password entered by the user</source>
        <translation>Con autenticación de SQL Server, con un ID de inicio de sesión y una contraseña ingresados por el usuario</translation>
    </message>
    <message>
        <source>Login ID:</source>
        <translation>ID de inicio de sesión:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Minimum driver version</source>
        <translation>Versión mínima del controlador</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To avoid issues with older drivers, please use at least version 18 of the Microsoft ODBC Driver for SQL Server. You can download the latest version from &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, ensure that you select the x64 option.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Para evitar problemas con controladores antiguos, use al menos la versión 18 del Microsoft ODBC Driver for SQL Server. Puede descargar la versión más reciente &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;aquí&lt;/a&gt;; asegúrese de elegir la opción x64.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Specify driver</source>
        <translation>Indicar controlador</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Cifrar</translation>
    </message>
    <message>
        <source>Strict</source>
        <translation>Estricto</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Trust Server Certificate (&lt;b&gt;Allow unverified server certificates)</source>
        <translation>Confiar en el certificado del servidor (&lt;b&gt;permitir certificados de servidor no verificados)</translation>
    </message>
    <message>
        <source>Database Name:</source>
        <translation>Nombre de la base de datos:</translation>
    </message>
    <message>
        <source>Scan Server</source>
        <translation>Explorar servidor</translation>
    </message>
</context>
<context>
    <name>Window_ExportEsg</name>
    <message>
        <source>Kavel - Export ESG</source>
        <translation>Kavel - Exportación ESG</translation>
    </message>
    <message>
        <source>Task:</source>
        <translation>Tarea:</translation>
    </message>
    <message>
        <source>of</source>
        <translation>de</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Export All and Recent Events from Database:</source>
        <translation>Exportar todos los eventos y los recientes desde la base de datos:</translation>
    </message>
    <message>
        <source>Export as far back as:</source>
        <translation>Exportar desde:</translation>
    </message>
    <message>
        <source>Use Archive file for older events from the same Database</source>
        <translation>Usar el archivo Histórico para los eventos más antiguos de la misma base de datos</translation>
    </message>
    <message>
        <source>Export Archive Events from Database (optional):</source>
        <translation>Exportar eventos históricos desde la base de datos (opcional):</translation>
    </message>
    <message>
        <source>Export Archive Events until, and All Events after:</source>
        <translation>Exportar eventos históricos hasta, y todos los eventos después de:</translation>
    </message>
    <message>
        <source>to Folder:</source>
        <translation>a la carpeta:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controles</translation>
    </message>
    <message>
        <source>What File</source>
        <translation>Qué archivo</translation>
    </message>
    <message>
        <source>Auto Update
Schedule</source>
        <translation>Programa de
actualización</translation>
    </message>
    <message>
        <source>Trigger Task Updates
for which tasks...</source>
        <translation>Iniciar actualización
¿de qué tareas?</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; File:</source>
        <translation>Archivo «Muy reciente»:</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutos</translation>
    </message>
    <message>
        <source>This Task</source>
        <translation>Esta tarea</translation>
    </message>
    <message>
        <source>All Tasks</source>
        <translation>Todas las tareas</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; File:</source>
        <translation>Archivo «Reciente»:</translation>
    </message>
    <message>
        <source>&quot;All&quot; File:</source>
        <translation>Archivo «Todo»:</translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation>HORAS</translation>
    </message>
    <message>
        <source>&quot;Archive&quot; File:</source>
        <translation>Archivo «Histórico»:</translation>
    </message>
    <message>
        <source>Enable Auto Updates</source>
        <translation>Activar actualizaciones automáticas</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Detener actualizaciones</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; covers the last</source>
        <translation>«Muy reciente» abarca los últimos</translation>
    </message>
    <message>
        <source>days</source>
        <translation>días</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; covers approximately the last two months (more precisely, it covers back to the beginning of the calendar month that contains the day six weeks prior to today&apos;s date).</source>
        <translation>«Reciente» abarca aproximadamente los últimos dos meses (más precisamente, llega hasta el comienzo del mes calendario que contiene el día de hace seis semanas).</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in 30 seconds...</source>
        <translation>Exportación inicial (todas las tareas) en 30 segundos...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation>Errores:</translation>
    </message>
    <message>
        <source>Clear Errors</source>
        <translation>Borrar errores</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Set All/Recent Database Source</source>
        <translation>Definir base de datos de Todo/Reciente</translation>
    </message>
    <message>
        <source>Set Archive Database Source</source>
        <translation>Definir base de datos del Histórico</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzado</translation>
    </message>
    <message>
        <source>Add Index to Database</source>
        <translation>Agregar índice a la base de datos</translation>
    </message>
    <message>
        <source>Remove Index from Database</source>
        <translation>Quitar índice de la base de datos</translation>
    </message>
    <message>
        <source>Import from MS Access</source>
        <translation>Importar desde MS Access</translation>
    </message>
    <message>
        <source>Import from MS SQL Server</source>
        <translation>Importar desde MS SQL Server</translation>
    </message>
    <message>
        <source>Import from custom ODBC source</source>
        <translation>Importar desde origen ODBC personalizado</translation>
    </message>
    <message>
        <source>Import from custom ODBC connection string</source>
        <translation>Importar desde cadena de conexión ODBC personalizada</translation>
    </message>
    <message>
        <source>Clear Primary Database Source</source>
        <translation>Borrar base de datos principal</translation>
    </message>
    <message>
        <source>Clear Archive Database Source</source>
        <translation>Borrar base de datos del Histórico</translation>
    </message>
    <message>
        <source>Set Start Date for Export</source>
        <translation>Definir fecha de inicio de la exportación</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Definir fecha de cambio Histórico/Todo</translation>
    </message>
    <message>
        <source>Set Output Folder</source>
        <translation>Definir carpeta de salida</translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation>Agregar tarea</translation>
    </message>
    <message>
        <source>Remove Current Task</source>
        <translation>Quitar tarea actual</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Mostrar archivo de configuración</translation>
    </message>
    <message>
        <source>Add to Primary</source>
        <translation>Agregar a la principal</translation>
    </message>
    <message>
        <source>Add to Archive</source>
        <translation>Agregar al Histórico</translation>
    </message>
    <message>
        <source>Remove from Primary</source>
        <translation>Quitar de la principal</translation>
    </message>
    <message>
        <source>Remove from Archive</source>
        <translation>Quitar del Histórico</translation>
    </message>
    <message>
        <source>SQLite database file</source>
        <translation>Archivo de base de datos SQLite</translation>
    </message>
</context>
<context>
    <name>export_esg</name>
    <message>
        <source>Saving config</source>
        <translation>Guardando la configuración</translation>
    </message>
    <message>
        <source>Loading Config</source>
        <translation>Cargando la configuración</translation>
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
        <translation>Sin configurar</translation>
    </message>
    <message>
        <source>Error saving password: %1</source>
        <translation>Error al guardar la contraseña: %1</translation>
    </message>
    <message>
        <source>
Please check if the database file %1 is in the folder.</source>
        <translation>
Revise si el archivo de base de datos %1 está en la carpeta.</translation>
    </message>
    <message>
        <source>
Please check if the database file is in the folder.</source>
        <translation>
Revise si el archivo de base de datos está en la carpeta.</translation>
    </message>
    <message>
        <source>
NOTE: this error can occur when the required ODBC drivers for SQL are not available. Please ensure that the latest drivers (x64 version) are installed from </source>
        <translation>
NOTA: este error puede ocurrir cuando no están disponibles los controladores ODBC para SQL necesarios. Asegúrese de tener instalados los controladores más recientes (versión x64) desde </translation>
    </message>
    <message>
        <source>Could not write to progress file: %1
Detail: %2</source>
        <translation>No se pudo escribir en el archivo de progreso: %1
Detalle: %2</translation>
    </message>
    <message>
        <source>Querying database</source>
        <translation>Consultando la base de datos</translation>
    </message>
    <message>
        <source>Fetching data (%1 rows)</source>
        <translation>Obteniendo datos (%1 filas)</translation>
    </message>
    <message>
        <source>Disconnecting from database</source>
        <translation>Desconectando de la base de datos</translation>
    </message>
    <message>
        <source>Testing if file has changed</source>
        <translation>Comprobando si el archivo cambió</translation>
    </message>
    <message>
        <source>Could not check the content of the original file: %1
against: %2
Detail: %3</source>
        <translation>No se pudo comparar el contenido del archivo original: %1
con: %2
Detalle: %3</translation>
    </message>
    <message>
        <source>Must set Archive/All changeover date (in File menu)</source>
        <translation>Debe definir la fecha de cambio Histórico/Todo (en el menú Archivo)</translation>
    </message>
    <message>
        <source>Requires output folder</source>
        <translation>Requiere una carpeta de salida</translation>
    </message>
    <message>
        <source>Task setup is incomplete: %1</source>
        <translation>La configuración de la tarea está incompleta: %1</translation>
    </message>
    <message>
        <source>Output folder does not exist, you must manually create it first:
%1</source>
        <translation>La carpeta de salida no existe; primero debe crearla manualmente:
%1</translation>
    </message>
    <message>
        <source>Connecting to database</source>
        <translation>Conectando a la base de datos</translation>
    </message>
    <message>
        <source>Check if data timestamps have changed</source>
        <translation>Comprobando si cambiaron las marcas de tiempo de los datos</translation>
    </message>
    <message>
        <source>Finished successfully</source>
        <translation>Terminado correctamente</translation>
    </message>
    <message>
        <source>Opening temporary file</source>
        <translation>Abriendo archivo temporal</translation>
    </message>
    <message>
        <source>Replacing file</source>
        <translation>Reemplazando archivo</translation>
    </message>
    <message>
        <source>Discarding file, has not changed</source>
        <translation>Descartando archivo: no cambió</translation>
    </message>
    <message>
        <source>Could not write to temporary file: %1
Detail: %2</source>
        <translation>No se pudo escribir en el archivo temporal: %1
Detalle: %2</translation>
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
        <source>Triggering task %1 (%2)</source>
        <translation>Iniciando tarea %1 (%2)</translation>
    </message>
    <message>
        <source>Update CANCELLED</source>
        <translation>Actualización CANCELADA</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelada</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Writing current errors file for task %1</source>
        <translation>Escribiendo el archivo de errores actuales de la tarea %1</translation>
    </message>
    <message>
        <source>Export run failed</source>
        <translation>La exportación falló</translation>
    </message>
    <message>
        <source>Was not able to query sys.databases table (wrong number of returned columns)</source>
        <translation>No se pudo consultar la tabla sys.databases (número incorrecto de columnas devueltas)</translation>
    </message>
    <message>
        <source>Scan drivers</source>
        <translation>Buscar controladores</translation>
    </message>
    <message>
        <source>Scan Server for Databases</source>
        <translation>Buscar bases de datos en el servidor</translation>
    </message>
    <message>
        <source>Configure ODBC</source>
        <translation>Configurar ODBC</translation>
    </message>
    <message>
        <source>Success!
Found %1 databases on server.
(They have been loaded in the Database Name list)</source>
        <translation>¡Listo!
Se encontraron %1 bases de datos en el servidor.
(Se cargaron en la lista Nombre de la base de datos)</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>¡Listo!</translation>
    </message>
    <message>
        <source>Add Index</source>
        <translation>Agregar índice</translation>
    </message>
    <message>
        <source>Database not configured</source>
        <translation>Base de datos sin configurar</translation>
    </message>
    <message>
        <source>Add Index to the database?
This will speed up the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index already exists.</source>
        <translation>¿Agregar el índice a la base de datos?
Esto acelerará las consultas de exportación.

Nota: el proceso puede tardar un minuto en terminar.

Nota: verá un mensaje de error si el índice ya existe.</translation>
    </message>
    <message>
        <source>Remove Index</source>
        <translation>Quitar índice</translation>
    </message>
    <message>
        <source>Remove Index from the database?
This will slow down the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index does not exist.</source>
        <translation>¿Quitar el índice de la base de datos?
Esto hará más lentas las consultas de exportación.

Nota: el proceso puede tardar un minuto en terminar.

Nota: verá un mensaje de error si el índice no existe.</translation>
    </message>
    <message>
        <source>Test failed.
Do you want to use this database anyway?</source>
        <translation>La prueba falló.
¿Desea usar esta base de datos de todos modos?</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;Warning: you are using an outdated version of the Microsoft ODBC Driver for SQL Server. Please upgrade to the newest version, available &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, and ensure that you select the x64 version.</source>
        <translation>&lt;br&gt;&lt;br&gt;Advertencia: está usando una versión obsoleta del Microsoft ODBC Driver for SQL Server. Actualice a la versión más reciente, disponible &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;aquí&lt;/a&gt;, y asegúrese de elegir la versión x64.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (wrong number of returned columns)</source>
        <translation>No se pudo consultar la tabla Source (número incorrecto de columnas devueltas)</translation>
    </message>
    <message>
        <source>Was not able to query Source table (could not fetch)</source>
        <translation>No se pudo consultar la tabla Source (no se pudieron obtener las filas)</translation>
    </message>
    <message numerus="yes">
        <source>&lt;html&gt;&lt;body&gt;Success!&lt;br&gt;Found %n event(s) in database.</source>
        <translation>
            <numerusform>&lt;html&gt;&lt;body&gt;¡Listo!&lt;br&gt;Se encontró %n evento en la base de datos.</numerusform>
            <numerusform>&lt;html&gt;&lt;body&gt;¡Listo!&lt;br&gt;Se encontraron %n eventos en la base de datos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose ESG Database for %1</source>
        <translation>Elija la base de datos ESG para %1</translation>
    </message>
    <message>
        <source>MS Access Databases (*.mdb *.accdb);;All Files (*.*)</source>
        <translation>Bases de datos MS Access (*.mdb *.accdb);;Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>Configure MS Access for %1</source>
        <translation>Configurar MS Access para %1</translation>
    </message>
    <message>
        <source>Configure MS SQL Server for %1</source>
        <translation>Configurar MS SQL Server para %1</translation>
    </message>
    <message>
        <source>Configure ODBC for %1</source>
        <translation>Configurar ODBC para %1</translation>
    </message>
    <message>
        <source>Set ODBC Connection String</source>
        <translation>Definir cadena de conexión ODBC</translation>
    </message>
    <message>
        <source>ODBC Connection String</source>
        <translation>Cadena de conexión ODBC</translation>
    </message>
    <message>
        <source>Kavel Export ESG %1</source>
        <translation>Kavel Export ESG %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Enable Auto-Update</source>
        <translation>Activar actualización automática</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Detener actualizaciones</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Kavel Export ESG</source>
        <translation>Kavel Export ESG</translation>
    </message>
    <message>
        <source>NOT YET SET</source>
        <translation>AÚN NO DEFINIDA</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in %1 seconds...</source>
        <translation>Exportación inicial (todas las tareas) en %1 segundos...</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Eliminar tarea</translation>
    </message>
    <message>
        <source>Are you sure you want to DELETE the currently displayed task?</source>
        <translation>¿Está seguro de que desea ELIMINAR la tarea que se muestra?</translation>
    </message>
    <message>
        <source>Invalid date, please try again.</source>
        <translation>Fecha no válida; inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Date must be later than %1</source>
        <translation>La fecha debe ser posterior a %1</translation>
    </message>
    <message>
        <source>Export Start Date</source>
        <translation>Fecha de inicio de la exportación</translation>
    </message>
    <message>
        <source>Type the earliest date to export
Format: YYYY-MM-DD</source>
        <translation>Escriba la fecha más antigua que se exportará
Formato: AAAA-MM-DD</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Definir fecha de cambio Histórico/Todo</translation>
    </message>
    <message>
        <source>Export &quot;Archive&quot; events from BEFORE this date,
and export &quot;All&quot; events starting from AFTER this date.

You can use this setting to help limit the volume of data normally imported into Kavel.

Set the &quot;Archive&quot; database to the same as the usual database,
and set this date to the start of the usual period of interest (e.g. a few years ago).
Then the &quot;Archive&quot; will contain all prior events, which can optionally be loaded for extended analysis.

Format: YYYY-MM-DD</source>
        <translation>Exporta los eventos «Histórico» ANTERIORES a esta fecha
y los eventos «Todo» POSTERIORES a esta fecha.

Este ajuste ayuda a limitar el volumen de datos que normalmente se importa en Kavel.

Defina la base de datos «Histórico» igual a la base de datos habitual
y ponga esta fecha al comienzo del período de interés habitual (p. ej., hace algunos años).
Así, el «Histórico» contendrá todos los eventos anteriores, que se pueden cargar si se desea para un análisis más amplio.

Formato: AAAA-MM-DD</translation>
    </message>
    <message>
        <source>Choose new Output Folder</source>
        <translation>Elija la nueva carpeta de salida</translation>
    </message>
    <message>
        <source>Invalid option</source>
        <translation>Opción no válida</translation>
    </message>
    <message>
        <source>Can&apos;t set Archive database when using Archive file as older events from primary database.</source>
        <translation>No se puede definir la base de datos del Histórico cuando el archivo Histórico se usa para los eventos más antiguos de la base de datos principal.</translation>
    </message>
    <message>
        <source>Archive DB</source>
        <translation>BD del Histórico</translation>
    </message>
    <message>
        <source>Primary DB</source>
        <translation>BD principal</translation>
    </message>
    <message>
        <source>Clear Archive DB Setting</source>
        <translation>Borrar ajuste de la BD del Histórico</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Archive DB setting?</source>
        <translation>¿Está seguro de que desea borrar el ajuste de la BD del Histórico?</translation>
    </message>
    <message>
        <source>Clear Primary DB Setting</source>
        <translation>Borrar ajuste de la BD principal</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Primary DB setting?</source>
        <translation>¿Está seguro de que desea borrar el ajuste de la BD principal?</translation>
    </message>
    <message>
        <source>Quit Kavel Export ESG</source>
        <translation>Salir de Kavel Export ESG</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?
This program normally should stay running to keep the exported files up to date.</source>
        <translation>¿Está seguro de que desea salir?
Normalmente este programa debe seguir en ejecución para mantener actualizados los archivos exportados.</translation>
    </message>
    <message>
        <source>Kavel : Errors updating exported files</source>
        <translation>Kavel: errores al actualizar los archivos exportados</translation>
    </message>
    <message>
        <source>Please click the X icon to see the errors</source>
        <translation>Haga clic en el ícono X para ver los errores</translation>
    </message>
    <message>
        <source>%1 Errors:</source>
        <translation>%1 errores:</translation>
    </message>
    <message>
        <source>Invalid Start Date: %1</source>
        <translation>Fecha de inicio no válida: %1</translation>
    </message>
    <message>
        <source>Invalid &quot;All&quot; Events Start Date: %1</source>
        <translation>Fecha de inicio de los eventos «Todo» no válida: %1</translation>
    </message>
    <message>
        <source>Please report to BRENN: Crashpad did not init</source>
        <translation>Informe a BRENN: Crashpad no se inició</translation>
    </message>
    <message>
        <source>Use my system settings</source>
        <translation>Usar la configuración del sistema</translation>
    </message>
    <message>
        <source>Unknown UI language: %1</source>
        <translation>Idioma de interfaz desconocido: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s decimal is more than one character: %1</source>
        <translation>Informe a soporte: el separador decimal de la configuración regional tiene más de un carácter: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s zero digit is more than 1 character: %1</source>
        <translation>Informe a soporte: el dígito cero de la configuración regional tiene más de 1 carácter: %1</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: bulkqt</source>
        <translation>INFORMAR A SOPORTE: traducción NO cargada: bulkqt</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation %1 NOT loaded: %2</source>
        <translation>INFORMAR A SOPORTE: traducción %1 NO cargada: %2</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: %1</source>
        <translation>INFORMAR A SOPORTE: traducción NO cargada: %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>The new language is used from now on for new windows and messages.
Restart Kavel Export ESG to see it everywhere.</source>
        <translation>El nuevo idioma se usará desde ahora en las ventanas y mensajes nuevos.
Reinicie Kavel Export ESG para verlo en todas partes.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (the count is not a number: %1)</source>
        <translation>No se pudo consultar la tabla Source (el recuento no es un número: %1)</translation>
    </message>
    <message>
        <source>SQLite Databases (*.db *.sqlite *.sqlite3 *.db3);;All Files (*)</source>
        <translation>Bases de datos SQLite (*.db *.sqlite *.sqlite3 *.db3);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>No export task yet: set a database source and an output folder in the File menu, and the task is created.</source>
        <translation>Aún no hay tareas de exportación: defina una base de datos y una carpeta de salida en el menú Archivo, y la tarea quedará creada.</translation>
    </message>
    <message>
        <source>not set: File &gt; Set All/Recent Database Source</source>
        <translation>sin definir: Archivo &gt; Definir base de datos de Todo/Reciente</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Archive Database Source</source>
        <translation>sin definir: Archivo &gt; Definir base de datos del Histórico</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Output Folder</source>
        <translation>sin definir: Archivo &gt; Definir carpeta de salida</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>The output folder does not exist yet:
%1</source>
        <translation>La carpeta de salida aún no existe:
%1</translation>
    </message>
    <message>
        <source>The output folder is:
%1</source>
        <translation>La carpeta de salida es:
%1</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Mostrar archivo de configuración</translation>
    </message>
    <message>
        <source>The settings file is:
%1</source>
        <translation>El archivo de configuración es:
%1</translation>
    </message>
    <message>
        <source>No SQLite3 ODBC driver is installed. Install one (on Debian the package libsqliteodbc) and try again.</source>
        <translation>No hay ningún controlador ODBC de SQLite3 instalado. Instale uno (en Debian, el paquete libsqliteodbc) e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The SQLite extension of this program is missing:
%1
Please reinstall the program.</source>
        <translation>Falta la extensión SQLite de este programa:
%1
Vuelva a instalar el programa.</translation>
    </message>
    <message>
        <source>
NOTE: SQLite has no LEN() function, which the event queries use. Add LoadExt=%1; to the connection string, or set the database with File &gt; Set All/Recent Database Source &gt; SQLite database file.</source>
        <translation>
NOTA: SQLite no tiene la función LEN(), que usan las consultas de eventos. Agregue LoadExt=%1; a la cadena de conexión, o defina la base de datos con Archivo &gt; Definir base de datos de Todo/Reciente &gt; Archivo de base de datos SQLite.</translation>
    </message>
    <message>
        <source>
The database %1 sent nothing for %2 seconds; the export was stopped.</source>
        <translation>
La base de datos %1 no envió nada durante %2 segundos; la exportación se detuvo.</translation>
    </message>
    <message>
        <source>Task changed</source>
        <translation>Tarea cambiada</translation>
    </message>
    <message>
        <source>The displayed task is no longer in the settings file (it was changed or reloaded meanwhile). Nothing was changed.</source>
        <translation>La tarea mostrada ya no está en el archivo de configuración (se cambió o se recargó mientras tanto). No se cambió nada.</translation>
    </message>
    <message>
        <source>Kavel Export ESG does not start: %1 already keeps the tasks of its configuration
%2
up to date. Two would run every export twice.

Stop that one first (a schedule service: systemctl --user stop kavel-export-esg-schedule).</source>
        <translation>Kavel Export ESG no se inicia: %1 ya mantiene al día las tareas de su configuración
%2
Dos ejecutarían cada exportación dos veces.

Detenga primero ese (un servicio programado: systemctl --user stop kavel-export-esg-schedule).</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Error Console</source>
        <translation>Consola de errores</translation>
    </message>
    <message>
        <source>Kavel Error</source>
        <translation>Error de Kavel</translation>
    </message>
</context>
</TS>
