<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Window_ExportEsg</name>
    <message>
        <source>Kavel - Export ESG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export All and Recent Events from Database:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as far back as:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Archive file for older events from the same Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Archive Events from Database (optional):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Archive Events until, and All Events after:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Update
Schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger Task Updates
for which tasks...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;Recent&quot; File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;All&quot; File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;Archive&quot; File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Auto Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; covers the last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;Recent&quot; covers approximately the last two months (more precisely, it covers back to the beginning of the calendar month that contains the day six weeks prior to today&apos;s date).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup export (all tasks) in 30 seconds...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set All/Recent Database Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Archive Database Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Index to Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Index from Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from MS Access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from MS SQL Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from custom ODBC source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from custom ODBC connection string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Primary Database Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Archive Database Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Start Date for Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Current Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Primary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from Primary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from Archive</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>export_esg</name>
    <message>
        <source>Saving config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Please check if the database file %1 is in the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Please check if the database file is in the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
NOTE: this error can occur when the required ODBC drivers for SQL are not available. Please ensure that the latest drivers (x64 version) are installed from </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Querying database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fetching data (%1 rows)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnecting from database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Testing if file has changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not check the content of the original file: %1
against: %2
Detail: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must set Archive/All changeover date (in File menu)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requires output folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
ODBC Error:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export run failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kavel Export ESG %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Auto-Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kavel Export ESG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOT YET SET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup export (all tasks) in %1 seconds...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to DELETE the currently displayed task?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid date, please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date must be later than %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Start Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type the earliest date to export
Format: YYYY-MM-DD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &quot;Archive&quot; events from BEFORE this date,
and export &quot;All&quot; events starting from AFTER this date.

You can use this setting to help limit the volume of data normally imported into Kavel.

Set the &quot;Archive&quot; database to the same as the usual database,
and set this date to the start of the usual period of interest (e.g. a few years ago).
Then the &quot;Archive&quot; will contain all prior events, which can optionally be loaded for extended analysis.

Format: YYYY-MM-DD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose new Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Kavel Export ESG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to quit?
This program normally should stay running to keep the exported files up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kavel : Errors updating exported files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please click the X icon to see the errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Errors:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please report to BRENN: Crashpad did not init</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use my system settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown UI language: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s decimal is more than one character: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s zero digit is more than 1 character: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: bulkqt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation %1 NOT loaded: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>export_esg::DbConfig</name>
    <message>
        <source>ODBC: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 --&gt; %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not configured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving password: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>export_esg::ExportEsg_Worker</name>
    <message>
        <source>Triggering task %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update CANCELLED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing current errors file for task %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>export_esg::ExportRun</name>
    <message>
        <source>Task setup is incomplete: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output folder does not exist, you must manually create it first:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting to database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check if data timestamps have changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnecting from database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening temporary file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replacing file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discarding file, has not changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write to temporary file: %1
Detail: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>export_esg::ProgressFile</name>
    <message>
        <source>Could not write to progress file: %1
Detail: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Error Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kavel Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
