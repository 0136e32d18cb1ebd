<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Dialog_MSSQL_ExportEsg</name>
    <message>
        <source>Configure MS SQL Server</source>
        <translation>Configurer MS SQL Server</translation>
    </message>
    <message>
        <source>Note: for more advanced options, use the ODBC option in the menu.</source>
        <translation>Remarque&#xa0;: pour des options plus avancées, utilisez l’option ODBC du menu.</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVER\INSTANCE:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVEUR\INSTANCE&#xa0;:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>With Integrated Windows authentication (more secure)</source>
        <translation>Avec l’authentification Windows intégrée (plus sûre)</translation>
    </message>
    <message>
        <source>SPN (Optional):</source>
        <translation>SPN (facultatif)&#xa0;:</translation>
    </message>
    <message>
        <source>With SQL Server authentication using a login ID and password entered by the user</source>
        <translation>Avec l’authentification SQL Server, au moyen d’un code d’utilisateur et d’un mot de passe saisis par l’utilisateur</translation>
    </message>
    <message>
        <source>Login ID:</source>
        <translation>Code d’utilisateur&#xa0;:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe&#xa0;:</translation>
    </message>
    <message>
        <source>Minimum driver version</source>
        <translation>Version minimale du pilote</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To avoid issues with older drivers, please use at least version 18 of the Microsoft ODBC Driver for SQL Server. You can download the latest version from &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, ensure that you select the x64 option.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Pour éviter les problèmes liés aux anciens pilotes, utilisez au moins la version 18 du Microsoft ODBC Driver for SQL Server. Vous pouvez télécharger la plus récente version &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;ici&lt;/a&gt;; assurez-vous de choisir l’option x64.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Specify driver</source>
        <translation>Préciser le pilote</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Chiffrer</translation>
    </message>
    <message>
        <source>Strict</source>
        <translation>Strict</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Trust Server Certificate (&lt;b&gt;Allow unverified server certificates)</source>
        <translation>Faire confiance au certificat du serveur (&lt;b&gt;autoriser les certificats de serveur non vérifiés)</translation>
    </message>
    <message>
        <source>Database Name:</source>
        <translation>Nom de la base de données&#xa0;:</translation>
    </message>
    <message>
        <source>Scan Server</source>
        <translation>Analyser le serveur</translation>
    </message>
</context>
<context>
    <name>Window_ExportEsg</name>
    <message>
        <source>Kavel - Export ESG</source>
        <translation>Kavel - Exportation ESG</translation>
    </message>
    <message>
        <source>Task:</source>
        <translation>Tâche&#xa0;:</translation>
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
        <translation>Exporter tous les événements et les récents à partir de la base de données&#xa0;:</translation>
    </message>
    <message>
        <source>Export as far back as:</source>
        <translation>Exporter à partir du&#xa0;:</translation>
    </message>
    <message>
        <source>Use Archive file for older events from the same Database</source>
        <translation>Utiliser le fichier Archives pour les événements plus anciens de la même base de données</translation>
    </message>
    <message>
        <source>Export Archive Events from Database (optional):</source>
        <translation>Exporter les événements d’archives à partir de la base de données (facultatif)&#xa0;:</translation>
    </message>
    <message>
        <source>Export Archive Events until, and All Events after:</source>
        <translation>Exporter les événements d’archives jusqu’au, et tous les événements après le&#xa0;:</translation>
    </message>
    <message>
        <source>to Folder:</source>
        <translation>vers le dossier&#xa0;:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>What File</source>
        <translation>Quel fichier</translation>
    </message>
    <message>
        <source>Auto Update
Schedule</source>
        <translation>Calendrier de mise
à jour automatique</translation>
    </message>
    <message>
        <source>Trigger Task Updates
for which tasks...</source>
        <translation>Lancer la mise à jour
de quelles tâches…</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; File:</source>
        <translation>Fichier «&#xa0;Très récent&#xa0;»&#xa0;:</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>This Task</source>
        <translation>Cette tâche</translation>
    </message>
    <message>
        <source>All Tasks</source>
        <translation>Toutes les tâches</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; File:</source>
        <translation>Fichier «&#xa0;Récent&#xa0;»&#xa0;:</translation>
    </message>
    <message>
        <source>&quot;All&quot; File:</source>
        <translation>Fichier «&#xa0;Tout&#xa0;»&#xa0;:</translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation>HEURES</translation>
    </message>
    <message>
        <source>&quot;Archive&quot; File:</source>
        <translation>Fichier «&#xa0;Archives&#xa0;»&#xa0;:</translation>
    </message>
    <message>
        <source>Enable Auto Updates</source>
        <translation>Activer les mises à jour automatiques</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Arrêter les mises à jour</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; covers the last</source>
        <translation>«&#xa0;Très récent&#xa0;» couvre les derniers</translation>
    </message>
    <message>
        <source>days</source>
        <translation>jours</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; covers approximately the last two months (more precisely, it covers back to the beginning of the calendar month that contains the day six weeks prior to today&apos;s date).</source>
        <translation>«&#xa0;Récent&#xa0;» couvre environ les deux derniers mois (plus précisément, il remonte au début du mois civil qui contient le jour situé six semaines avant aujourd’hui).</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in 30 seconds...</source>
        <translation>Exportation de démarrage (toutes les tâches) dans 30 secondes…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>État&#xa0;:</translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation>Erreurs&#xa0;:</translation>
    </message>
    <message>
        <source>Clear Errors</source>
        <translation>Effacer les erreurs</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Set All/Recent Database Source</source>
        <translation>Définir la base de données Tout/Récent</translation>
    </message>
    <message>
        <source>Set Archive Database Source</source>
        <translation>Définir la base de données des archives</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Options avancées</translation>
    </message>
    <message>
        <source>Add Index to Database</source>
        <translation>Ajouter un index à la base de données</translation>
    </message>
    <message>
        <source>Remove Index from Database</source>
        <translation>Retirer l’index de la base de données</translation>
    </message>
    <message>
        <source>Import from MS Access</source>
        <translation>Importer à partir de MS Access</translation>
    </message>
    <message>
        <source>Import from MS SQL Server</source>
        <translation>Importer à partir de MS SQL Server</translation>
    </message>
    <message>
        <source>Import from custom ODBC source</source>
        <translation>Importer à partir d’une source ODBC personnalisée</translation>
    </message>
    <message>
        <source>Import from custom ODBC connection string</source>
        <translation>Importer à partir d’une chaîne de connexion ODBC personnalisée</translation>
    </message>
    <message>
        <source>Clear Primary Database Source</source>
        <translation>Effacer la base de données principale</translation>
    </message>
    <message>
        <source>Clear Archive Database Source</source>
        <translation>Effacer la base de données des archives</translation>
    </message>
    <message>
        <source>Set Start Date for Export</source>
        <translation>Définir la date de début de l’exportation</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Définir la date de transition Archives/Tout</translation>
    </message>
    <message>
        <source>Set Output Folder</source>
        <translation>Définir le dossier de destination</translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation>Ajouter une tâche</translation>
    </message>
    <message>
        <source>Remove Current Task</source>
        <translation>Retirer la tâche courante</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Afficher le fichier de paramètres</translation>
    </message>
    <message>
        <source>Add to Primary</source>
        <translation>Ajouter à la principale</translation>
    </message>
    <message>
        <source>Add to Archive</source>
        <translation>Ajouter aux archives</translation>
    </message>
    <message>
        <source>Remove from Primary</source>
        <translation>Retirer de la principale</translation>
    </message>
    <message>
        <source>Remove from Archive</source>
        <translation>Retirer des archives</translation>
    </message>
    <message>
        <source>SQLite database file</source>
        <translation>Fichier de base de données SQLite</translation>
    </message>
</context>
<context>
    <name>export_esg</name>
    <message>
        <source>Saving config</source>
        <translation>Enregistrement de la configuration</translation>
    </message>
    <message>
        <source>Loading Config</source>
        <translation>Chargement de la configuration</translation>
    </message>
    <message>
        <source>ODBC: %1</source>
        <translation>ODBC&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 --&gt; %2</source>
        <translation>%1 --&gt; %2</translation>
    </message>
    <message>
        <source>Not configured</source>
        <translation>Non configurée</translation>
    </message>
    <message>
        <source>Error saving password: %1</source>
        <translation>Erreur lors de l’enregistrement du mot de passe&#xa0;: %1</translation>
    </message>
    <message>
        <source>
Please check if the database file %1 is in the folder.</source>
        <translation>
Veuillez vérifier si le fichier de base de données %1 se trouve dans le dossier.</translation>
    </message>
    <message>
        <source>
Please check if the database file is in the folder.</source>
        <translation>
Veuillez vérifier si le fichier de base de données se trouve dans le dossier.</translation>
    </message>
    <message>
        <source>
NOTE: this error can occur when the required ODBC drivers for SQL are not available. Please ensure that the latest drivers (x64 version) are installed from </source>
        <translation>
REMARQUE&#xa0;: cette erreur peut survenir lorsque les pilotes ODBC pour SQL requis ne sont pas disponibles. Assurez-vous que les pilotes les plus récents (version x64) sont installés à partir de </translation>
    </message>
    <message>
        <source>Could not write to progress file: %1
Detail: %2</source>
        <translation>Impossible d’écrire dans le fichier de progression&#xa0;: %1
Détail&#xa0;: %2</translation>
    </message>
    <message>
        <source>Querying database</source>
        <translation>Interrogation de la base de données</translation>
    </message>
    <message>
        <source>Fetching data (%1 rows)</source>
        <translation>Récupération des données (%1 lignes)</translation>
    </message>
    <message>
        <source>Disconnecting from database</source>
        <translation>Déconnexion de la base de données</translation>
    </message>
    <message>
        <source>Testing if file has changed</source>
        <translation>Vérification des changements du fichier</translation>
    </message>
    <message>
        <source>Could not check the content of the original file: %1
against: %2
Detail: %3</source>
        <translation>Impossible de comparer le contenu du fichier original&#xa0;: %1
avec&#xa0;: %2
Détail&#xa0;: %3</translation>
    </message>
    <message>
        <source>Must set Archive/All changeover date (in File menu)</source>
        <translation>Il faut définir la date de transition Archives/Tout (dans le menu Fichier)</translation>
    </message>
    <message>
        <source>Requires output folder</source>
        <translation>Un dossier de destination est requis</translation>
    </message>
    <message>
        <source>Task setup is incomplete: %1</source>
        <translation>La configuration de la tâche est incomplète&#xa0;: %1</translation>
    </message>
    <message>
        <source>Output folder does not exist, you must manually create it first:
%1</source>
        <translation>Le dossier de destination n’existe pas; vous devez d’abord le créer vous-même&#xa0;:
%1</translation>
    </message>
    <message>
        <source>Connecting to database</source>
        <translation>Connexion à la base de données</translation>
    </message>
    <message>
        <source>Check if data timestamps have changed</source>
        <translation>Vérification des changements d’horodatage des données</translation>
    </message>
    <message>
        <source>Finished successfully</source>
        <translation>Terminé avec succès</translation>
    </message>
    <message>
        <source>Opening temporary file</source>
        <translation>Ouverture du fichier temporaire</translation>
    </message>
    <message>
        <source>Replacing file</source>
        <translation>Remplacement du fichier</translation>
    </message>
    <message>
        <source>Discarding file, has not changed</source>
        <translation>Abandon du fichier&#xa0;: aucun changement</translation>
    </message>
    <message>
        <source>Could not write to temporary file: %1
Detail: %2</source>
        <translation>Impossible d’écrire dans le fichier temporaire&#xa0;: %1
Détail&#xa0;: %2</translation>
    </message>
    <message>
        <source>
ODBC Error:
%1</source>
        <translation>
Erreur ODBC&#xa0;:
%1</translation>
    </message>
    <message>
        <source>Triggering task %1 (%2)</source>
        <translation>Lancement de la tâche %1 (%2)</translation>
    </message>
    <message>
        <source>Update CANCELLED</source>
        <translation>Mise à jour ANNULÉE</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulée</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Writing current errors file for task %1</source>
        <translation>Écriture du fichier des erreurs courantes de la tâche %1</translation>
    </message>
    <message>
        <source>Export run failed</source>
        <translation>L’exportation a échoué</translation>
    </message>
    <message>
        <source>Was not able to query sys.databases table (wrong number of returned columns)</source>
        <translation>Impossible d’interroger la table sys.databases (nombre de colonnes retournées incorrect)</translation>
    </message>
    <message>
        <source>Scan drivers</source>
        <translation>Rechercher les pilotes</translation>
    </message>
    <message>
        <source>Scan Server for Databases</source>
        <translation>Rechercher les bases de données du serveur</translation>
    </message>
    <message>
        <source>Configure ODBC</source>
        <translation>Configurer ODBC</translation>
    </message>
    <message>
        <source>Success!
Found %1 databases on server.
(They have been loaded in the Database Name list)</source>
        <translation>Succès!
%1 bases de données trouvées sur le serveur.
(Elles ont été chargées dans la liste Nom de la base de données)</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>Succès!</translation>
    </message>
    <message>
        <source>Add Index</source>
        <translation>Ajouter un index</translation>
    </message>
    <message>
        <source>Database not configured</source>
        <translation>Base de données non configurée</translation>
    </message>
    <message>
        <source>Add Index to the database?
This will speed up the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index already exists.</source>
        <translation>Ajouter l’index à la base de données?
Les requêtes d’exportation seront plus rapides.

Remarque&#xa0;: l’opération peut prendre une minute.

Remarque&#xa0;: un message d’erreur s’affichera si l’index existe déjà.</translation>
    </message>
    <message>
        <source>Remove Index</source>
        <translation>Retirer l’index</translation>
    </message>
    <message>
        <source>Remove Index from the database?
This will slow down the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index does not exist.</source>
        <translation>Retirer l’index de la base de données?
Les requêtes d’exportation seront plus lentes.

Remarque&#xa0;: l’opération peut prendre une minute.

Remarque&#xa0;: un message d’erreur s’affichera si l’index n’existe pas.</translation>
    </message>
    <message>
        <source>Test failed.
Do you want to use this database anyway?</source>
        <translation>Le test a échoué.
Voulez-vous quand même utiliser cette base de données?</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;Warning: you are using an outdated version of the Microsoft ODBC Driver for SQL Server. Please upgrade to the newest version, available &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, and ensure that you select the x64 version.</source>
        <translation>&lt;br&gt;&lt;br&gt;Avertissement&#xa0;: vous utilisez une version périmée du Microsoft ODBC Driver for SQL Server. Veuillez installer la plus récente version, offerte &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;ici&lt;/a&gt;, et assurez-vous de choisir la version x64.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (wrong number of returned columns)</source>
        <translation>Impossible d’interroger la table Source (nombre de colonnes retournées incorrect)</translation>
    </message>
    <message>
        <source>Was not able to query Source table (could not fetch)</source>
        <translation>Impossible d’interroger la table Source (récupération impossible)</translation>
    </message>
    <message numerus="yes">
        <source>&lt;html&gt;&lt;body&gt;Success!&lt;br&gt;Found %n event(s) in database.</source>
        <translation>
            <numerusform>&lt;html&gt;&lt;body&gt;Succès!&lt;br&gt;%n événement trouvé dans la base de données.</numerusform>
            <numerusform>&lt;html&gt;&lt;body&gt;Succès!&lt;br&gt;%n événements trouvés dans la base de données.</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose ESG Database for %1</source>
        <translation>Choisir la base de données ESG pour %1</translation>
    </message>
    <message>
        <source>MS Access Databases (*.mdb *.accdb);;All Files (*.*)</source>
        <translation>Bases de données MS Access (*.mdb *.accdb);;Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>Configure MS Access for %1</source>
        <translation>Configurer MS Access pour %1</translation>
    </message>
    <message>
        <source>Configure MS SQL Server for %1</source>
        <translation>Configurer MS SQL Server pour %1</translation>
    </message>
    <message>
        <source>Configure ODBC for %1</source>
        <translation>Configurer ODBC pour %1</translation>
    </message>
    <message>
        <source>Set ODBC Connection String</source>
        <translation>Définir la chaîne de connexion ODBC</translation>
    </message>
    <message>
        <source>ODBC Connection String</source>
        <translation>Chaîne de connexion ODBC</translation>
    </message>
    <message>
        <source>Kavel Export ESG %1</source>
        <translation>Kavel Export ESG %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Enable Auto-Update</source>
        <translation>Activer la mise à jour automatique</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Arrêter les mises à jour</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Kavel Export ESG</source>
        <translation>Kavel Export ESG</translation>
    </message>
    <message>
        <source>NOT YET SET</source>
        <translation>PAS ENCORE DÉFINIE</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in %1 seconds...</source>
        <translation>Exportation de démarrage (toutes les tâches) dans %1 secondes…</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Supprimer la tâche</translation>
    </message>
    <message>
        <source>Are you sure you want to DELETE the currently displayed task?</source>
        <translation>Voulez-vous vraiment SUPPRIMER la tâche affichée?</translation>
    </message>
    <message>
        <source>Invalid date, please try again.</source>
        <translation>Date non valide; veuillez réessayer.</translation>
    </message>
    <message>
        <source>Date must be later than %1</source>
        <translation>La date doit être postérieure au %1</translation>
    </message>
    <message>
        <source>Export Start Date</source>
        <translation>Date de début de l’exportation</translation>
    </message>
    <message>
        <source>Type the earliest date to export
Format: YYYY-MM-DD</source>
        <translation>Entrez la date la plus ancienne à exporter
Format&#xa0;: AAAA-MM-JJ</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Définir la date de transition Archives/Tout</translation>
    </message>
    <message>
        <source>Export &quot;Archive&quot; events from BEFORE this date,
and export &quot;All&quot; events starting from AFTER this date.

You can use this setting to help limit the volume of data normally imported into Kavel.

Set the &quot;Archive&quot; database to the same as the usual database,
and set this date to the start of the usual period of interest (e.g. a few years ago).
Then the &quot;Archive&quot; will contain all prior events, which can optionally be loaded for extended analysis.

Format: YYYY-MM-DD</source>
        <translation>Exporte les événements «&#xa0;Archives&#xa0;» ANTÉRIEURS à cette date,
et les événements «&#xa0;Tout&#xa0;» POSTÉRIEURS à cette date.

Ce réglage permet de limiter le volume de données normalement importé dans Kavel.

Utilisez pour les «&#xa0;Archives&#xa0;» la même base de données que d’habitude,
et choisissez comme date le début de la période d’intérêt habituelle (p. ex. il y a quelques années).
Les «&#xa0;Archives&#xa0;» contiendront alors tous les événements antérieurs, qu’on peut charger au besoin pour une analyse approfondie.

Format&#xa0;: AAAA-MM-JJ</translation>
    </message>
    <message>
        <source>Choose new Output Folder</source>
        <translation>Choisir le nouveau dossier de destination</translation>
    </message>
    <message>
        <source>Invalid option</source>
        <translation>Option non valide</translation>
    </message>
    <message>
        <source>Can&apos;t set Archive database when using Archive file as older events from primary database.</source>
        <translation>Impossible de définir la base de données des archives lorsque le fichier Archives sert aux événements plus anciens de la base de données principale.</translation>
    </message>
    <message>
        <source>Archive DB</source>
        <translation>BD des archives</translation>
    </message>
    <message>
        <source>Primary DB</source>
        <translation>BD principale</translation>
    </message>
    <message>
        <source>Clear Archive DB Setting</source>
        <translation>Effacer le réglage de la BD des archives</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Archive DB setting?</source>
        <translation>Voulez-vous vraiment effacer le réglage de la BD des archives?</translation>
    </message>
    <message>
        <source>Clear Primary DB Setting</source>
        <translation>Effacer le réglage de la BD principale</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Primary DB setting?</source>
        <translation>Voulez-vous vraiment effacer le réglage de la BD principale?</translation>
    </message>
    <message>
        <source>Quit Kavel Export ESG</source>
        <translation>Quitter Kavel Export ESG</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?
This program normally should stay running to keep the exported files up to date.</source>
        <translation>Voulez-vous vraiment quitter?
Normalement, ce programme doit rester ouvert pour garder les fichiers exportés à jour.</translation>
    </message>
    <message>
        <source>Kavel : Errors updating exported files</source>
        <translation>Kavel&#xa0;: erreurs lors de la mise à jour des fichiers exportés</translation>
    </message>
    <message>
        <source>Please click the X icon to see the errors</source>
        <translation>Cliquez sur l’icône X pour voir les erreurs</translation>
    </message>
    <message>
        <source>%1 Errors:</source>
        <translation>%1 erreurs&#xa0;:</translation>
    </message>
    <message>
        <source>Invalid Start Date: %1</source>
        <translation>Date de début non valide&#xa0;: %1</translation>
    </message>
    <message>
        <source>Invalid &quot;All&quot; Events Start Date: %1</source>
        <translation>Date de début des événements «&#xa0;Tout&#xa0;» non valide&#xa0;: %1</translation>
    </message>
    <message>
        <source>Please report to BRENN: Crashpad did not init</source>
        <translation>Veuillez signaler à BRENN&#xa0;: Crashpad ne s’est pas initialisé</translation>
    </message>
    <message>
        <source>Use my system settings</source>
        <translation>Utiliser les paramètres du système</translation>
    </message>
    <message>
        <source>Unknown UI language: %1</source>
        <translation>Langue d’interface inconnue&#xa0;: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s decimal is more than one character: %1</source>
        <translation>Veuillez signaler au soutien technique&#xa0;: le séparateur décimal des paramètres régionaux compte plus d’un caractère&#xa0;: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s zero digit is more than 1 character: %1</source>
        <translation>Veuillez signaler au soutien technique&#xa0;: le chiffre zéro des paramètres régionaux compte plus d’un caractère&#xa0;: %1</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: bulkqt</source>
        <translation>À SIGNALER AU SOUTIEN TECHNIQUE&#xa0;: traduction NON chargée&#xa0;: bulkqt</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation %1 NOT loaded: %2</source>
        <translation>À SIGNALER AU SOUTIEN TECHNIQUE&#xa0;: traduction %1 NON chargée&#xa0;: %2</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: %1</source>
        <translation>À SIGNALER AU SOUTIEN TECHNIQUE&#xa0;: traduction NON chargée&#xa0;: %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>The new language is used from now on for new windows and messages.
Restart Kavel Export ESG to see it everywhere.</source>
        <translation>La nouvelle langue s’applique dès maintenant aux nouvelles fenêtres et aux nouveaux messages.
Redémarrez Kavel Export ESG pour la voir partout.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (the count is not a number: %1)</source>
        <translation>Impossible d’interroger la table Source (le nombre n’est pas un nombre : %1)</translation>
    </message>
    <message>
        <source>SQLite Databases (*.db *.sqlite *.sqlite3 *.db3);;All Files (*)</source>
        <translation>Bases de données SQLite (*.db *.sqlite *.sqlite3 *.db3);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>No export task yet: set a database source and an output folder in the File menu, and the task is created.</source>
        <translation>Aucune tâche d’exportation pour l’instant : définissez une base de données et un dossier de destination dans le menu Fichier, et la tâche sera créée.</translation>
    </message>
    <message>
        <source>not set: File &gt; Set All/Recent Database Source</source>
        <translation>non définie : Fichier &gt; Définir la base de données Tout/Récent</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Archive Database Source</source>
        <translation>non définie : Fichier &gt; Définir la base de données des archives</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Output Folder</source>
        <translation>non défini : Fichier &gt; Définir le dossier de destination</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>The output folder does not exist yet:
%1</source>
        <translation>Le dossier de destination n’existe pas encore :
%1</translation>
    </message>
    <message>
        <source>The output folder is:
%1</source>
        <translation>Le dossier de destination est :
%1</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Afficher le fichier de paramètres</translation>
    </message>
    <message>
        <source>The settings file is:
%1</source>
        <translation>Le fichier de paramètres est :
%1</translation>
    </message>
    <message>
        <source>No SQLite3 ODBC driver is installed. Install one (on Debian the package libsqliteodbc) and try again.</source>
        <translation>Aucun pilote ODBC SQLite3 n’est installé. Installez-en un (sous Debian, le paquet libsqliteodbc) et réessayez.</translation>
    </message>
    <message>
        <source>The SQLite extension of this program is missing:
%1
Please reinstall the program.</source>
        <translation>L’extension SQLite de ce programme est introuvable :
%1
Veuillez réinstaller le programme.</translation>
    </message>
    <message>
        <source>
NOTE: SQLite has no LEN() function, which the event queries use. Add LoadExt=%1; to the connection string, or set the database with File &gt; Set All/Recent Database Source &gt; SQLite database file.</source>
        <translation>
REMARQUE : SQLite n’a pas la fonction LEN(), qu’utilisent les requêtes d’événements. Ajoutez LoadExt=%1; à la chaîne de connexion, ou définissez la base de données avec Fichier &gt; Définir la base de données Tout/Récent &gt; Fichier de base de données SQLite.</translation>
    </message>
    <message>
        <source>
The database %1 sent nothing for %2 seconds; the export was stopped.</source>
        <translation>
La base de données %1 n’a rien envoyé pendant %2 secondes; l’exportation a été arrêtée.</translation>
    </message>
    <message>
        <source>Task changed</source>
        <translation>Tâche modifiée</translation>
    </message>
    <message>
        <source>The displayed task is no longer in the settings file (it was changed or reloaded meanwhile). Nothing was changed.</source>
        <translation>La tâche affichée n&apos;est plus dans le fichier de configuration (elle a été modifiée ou rechargée entre-temps). Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>Kavel Export ESG does not start: %1 already keeps the tasks of its configuration
%2
up to date. Two would run every export twice.

Stop that one first (a schedule service: systemctl --user stop kavel-export-esg-schedule).</source>
        <translation>Kavel Export ESG ne démarre pas : %1 tient déjà à jour les tâches de sa configuration
%2
Deux exécuteraient chaque export deux fois.

Arrêtez d&apos;abord celui-là (un service planifié : systemctl --user stop kavel-export-esg-schedule).</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Error Console</source>
        <translation>Console d’erreurs</translation>
    </message>
    <message>
        <source>Kavel Error</source>
        <translation>Erreur Kavel</translation>
    </message>
</context>
</TS>
