<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Dialog_ErrorConsole</name>
    <message>
        <source>Kavel Error Console</source>
        <translation>Console d’erreurs Kavel</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Copy all to Clipboard</source>
        <translation>Tout copier dans le presse-papiers</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>json</name>
    <message>
        <source>Positive number %1 too big to store in JSON format</source>
        <translation>Le nombre positif %1 est trop grand pour être enregistré en format JSON</translation>
    </message>
    <message>
        <source>Cannot store a number that is not finite in JSON format</source>
        <translation>Impossible d’enregistrer un nombre non fini en format JSON</translation>
    </message>
    <message>
        <source>Cannot store text that is not valid UTF-8 in JSON format</source>
        <translation>Impossible d’enregistrer en format JSON un texte qui n’est pas en UTF-8 valide</translation>
    </message>
    <message>
        <source>Expected an object for node %1</source>
        <translation>Objet attendu pour le nœud %1</translation>
    </message>
    <message>
        <source>Expected an array for node %1</source>
        <translation>Tableau attendu pour le nœud %1</translation>
    </message>
    <message>
        <source>Expected a boolean for node %1</source>
        <translation>Booléen attendu pour le nœud %1</translation>
    </message>
    <message>
        <source>Expected an integer for node %1</source>
        <translation>Entier attendu pour le nœud %1</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too small)</source>
        <translation>Entier de 32 bits attendu pour le nœud %1 (trop petit)</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too big)</source>
        <translation>Entier de 32 bits attendu pour le nœud %1 (trop grand)</translation>
    </message>
    <message>
        <source>Expected a positive integer for node %1</source>
        <translation>Entier positif attendu pour le nœud %1</translation>
    </message>
    <message>
        <source>Expected a real number for node %1</source>
        <translation>Nombre réel attendu pour le nœud %1</translation>
    </message>
    <message>
        <source>Expected text for node %1</source>
        <translation>Texte attendu pour le nœud %1</translation>
    </message>
    <message>
        <source>Expected to find %1</source>
        <translation>%1 est introuvable</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: Cannot attach node more than once</source>
        <translation>À SIGNALER À BRENN&#xa0;: impossible de rattacher un nœud plus d’une fois</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach a node inside itself</source>
        <translation>À SIGNALER AU PROGRAMMEUR&#xa0;: impossible de rattacher un nœud à lui-même</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach an empty node</source>
        <translation>À SIGNALER AU PROGRAMMEUR&#xa0;: impossible de rattacher un nœud vide</translation>
    </message>
    <message>
        <source>Repeated key %1</source>
        <translation>Clé répétée %1</translation>
    </message>
    <message>
        <source>Cannot store the key %1 in JSON format, it is not valid UTF-8</source>
        <translation>Impossible d’enregistrer la clé %1 en format JSON&#xa0;: elle n’est pas en UTF-8 valide</translation>
    </message>
    <message>
        <source>Expected to find %1[%2]</source>
        <translation>%1[%2] est introuvable</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: child not found</source>
        <translation>À SIGNALER À BRENN&#xa0;: enfant introuvable</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: array entry not found</source>
        <translation>À SIGNALER AU PROGRAMMEUR&#xa0;: élément du tableau introuvable</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Invalid parent node</source>
        <translation>À SIGNALER AU PROGRAMMEUR&#xa0;: nœud parent non valide</translation>
    </message>
    <message>
        <source>Error encoding JSON - must be an Object or an Array</source>
        <translation>Erreur d’encodage JSON&#xa0;: il faut un objet ou un tableau</translation>
    </message>
    <message>
        <source>Error writing out to string</source>
        <translation>Erreur d’écriture dans la chaîne</translation>
    </message>
    <message>
        <source>Error writing out to stream</source>
        <translation>Erreur d’écriture dans le flux</translation>
    </message>
    <message>
        <source>Error parsing file, line %1 column %2, message: %3</source>
        <translation>Erreur d’analyse du fichier, ligne %1, colonne %2, message&#xa0;: %3</translation>
    </message>
    <message>
        <source>Unsupported version %1 on node %2, max version supported is %3</source>
        <translation>Version %1 non prise en charge dans le nœud %2; la version maximale prise en charge est %3</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration value %1 has no name</source>
        <translation>À SIGNALER AU PROGRAMMEUR&#xa0;: la valeur d’énumération %1 n’a pas de nom</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration without names</source>
        <translation>À SIGNALER AU PROGRAMMEUR&#xa0;: énumération sans noms</translation>
    </message>
    <message>
        <source>Could not open file %1</source>
        <translation>Impossible d’ouvrir le fichier %1</translation>
    </message>
    <message>
        <source>%1 : detected timestamp change.
Will not save.</source>
        <translation>%1&#xa0;: changement d’horodatage détecté.
Aucun enregistrement.</translation>
    </message>
    <message>
        <source>%1 did exist but has been deleted.
Will not update, reloading blank file from disk instead.</source>
        <translation>%1 existait, mais a été supprimé.
Aucune mise à jour; un fichier vierge est plutôt rechargé à partir du disque.</translation>
    </message>
    <message>
        <source>%1 has changed.
Will not update, reloading from disk instead.</source>
        <translation>%1 a changé.
Aucune mise à jour; rechargement à partir du disque.</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Data source</source>
        <translation>Source de données</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Pilote</translation>
    </message>
    <message>
        <source>Select Data Source</source>
        <translation>Choisir la source de données</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Mot clé</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Add Keyword</source>
        <translation>Ajouter un mot clé</translation>
    </message>
    <message>
        <source>Remove Keyword</source>
        <translation>Retirer le mot clé</translation>
    </message>
    <message>
        <source>User ID:</source>
        <translation>Code d’utilisateur&#xa0;:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe&#xa0;:</translation>
    </message>
    <message>
        <source>Other keywords:</source>
        <translation>Autres mots clés&#xa0;:</translation>
    </message>
    <message>
        <source>List data sources</source>
        <translation>Lister les sources de données</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>
Filename: %1</source>
        <translation>
Nom du fichier&#xa0;: %1</translation>
    </message>
    <message>
        <source>Could not allocate %1 MB of memory</source>
        <translation>Impossible d’allouer %1 Mo de mémoire</translation>
    </message>
    <message>
        <source>Could not allocate enough memory</source>
        <translation>Impossible d’allouer assez de mémoire</translation>
    </message>
    <message>
        <source>
This could be caused by the long-path limit.
Please adjust your Registry settings, as described in the message in the Error Console</source>
        <translation>
La limite des chemins longs pourrait en être la cause.
Veuillez modifier les paramètres du Registre comme l’explique le message de la console d’erreurs</translation>
    </message>
    <message>
        <source>

File system Error:
%1</source>
        <translation>

Erreur du système de fichiers&#xa0;:
%1</translation>
    </message>
    <message>
        <source>
File system Error:
%1</source>
        <translation>
Erreur du système de fichiers&#xa0;:
%1</translation>
    </message>
    <message>
        <source>

Error:
%1</source>
        <translation>

Erreur&#xa0;:
%1</translation>
    </message>
    <message>
        <source>
Error:
%1</source>
        <translation>
Erreur&#xa0;:
%1</translation>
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
        <source>
ODBC Error:
%1</source>
        <translation>
Erreur ODBC&#xa0;:
%1</translation>
    </message>
    <message>
        <source>

Runtime Error:
%1</source>
        <translation>

Erreur d’exécution&#xa0;:
%1</translation>
    </message>
    <message>
        <source>
Runtime Error:
%1</source>
        <translation>
Erreur d’exécution&#xa0;:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Logic Error:
%1</source>
        <translation>

À SIGNALER À BRENN&#xa0;: erreur de logique&#xa0;:
%1</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Logic Error:
%1</source>
        <translation>
À SIGNALER À BRENN&#xa0;: erreur de logique&#xa0;:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Unknown Error</source>
        <translation>

À SIGNALER À BRENN&#xa0;: erreur inconnue</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Unknown Error</source>
        <translation>
À SIGNALER À BRENN&#xa0;: erreur inconnue</translation>
    </message>
    <message>
        <source>This is an old Windows platform that doesn&apos;t
properly support timezones.
This program CANNOT run without a workaround:
You need to copy some files across from an up to date Windows 10 or 11 computer:
* Copy the file: C:\Windows\System32\icu.dll 
* Copy the folder: C:\Windows\Globalization\ICU</source>
        <translation>Cette plateforme Windows est ancienne et ne gère pas
correctement les fuseaux horaires.
Ce programme NE PEUT PAS fonctionner sans contournement&#xa0;:
vous devez copier quelques fichiers à partir d’un ordinateur Windows 10 ou 11 à jour&#xa0;:
* Copiez le fichier&#xa0;: C:\Windows\System32\icu.dll 
* Copiez le dossier&#xa0;: C:\Windows\Globalization\ICU</translation>
    </message>
    <message>
        <source>
Please e-mail support@kavel.example for assistance.</source>
        <translation>
Pour obtenir de l’aide, écrivez un courriel à support@kavel.example.</translation>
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
        <translation>Cette ancienne version de Windows ne prend pas entièrement en charge l’UTF-8.

Cette fonction a été ajoutée dans Windows 10 v1903 (soit mars 2019).
Elle est aussi offerte en partie dans Windows 10 v1803 (Windows Server 2019).

Les systèmes d’exploitation plus anciens, comme Windows Server 2016 et Windows 7, posent problème.

Ce logiciel suppose que le système d’exploitation prend en charge l’UTF-8,
et ne fonctionnera pas correctement sur cet ordinateur SI des noms de fichiers contiennent
des caractères non ASCII (soit tout ce qui n’est pas une lettre habituelle de A à Z).

Veuillez mettre à niveau votre système d’exploitation ou éviter tous les caractères accentués.

Communiquez avec le soutien technique pour en savoir plus.</translation>
    </message>
    <message>
        <source>Long Paths have not been enabled on this computer.
This can lead to problems when filenames and directories get very long.

Ask your IT department to set this Registry Key to (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

More information here:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

If you can&apos;t enable this option, contact Kavel support about disabling this message.</source>
        <translation>Les chemins longs ne sont pas activés sur cet ordinateur.
Cela peut causer des problèmes lorsque les noms de fichiers et de dossiers deviennent très longs.

Demandez à votre service informatique de régler cette clé du Registre à (DWORD) 1&#xa0;:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

Pour en savoir plus&#xa0;:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

Si vous ne pouvez pas activer cette option, communiquez avec le soutien technique de Kavel pour désactiver ce message.</translation>
    </message>
    <message>
        <source>Error closing file</source>
        <translation>Erreur lors de la fermeture du fichier</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>Erreur de lecture du fichier</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>Erreur d’écriture dans le fichier</translation>
    </message>
    <message>
        <source>Error seeking file</source>
        <translation>Erreur de positionnement dans le fichier</translation>
    </message>
    <message>
        <source>Could not create file</source>
        <translation>Impossible de créer le fichier</translation>
    </message>
    <message>
        <source>Unable to close file stream</source>
        <translation>Impossible de fermer le flux du fichier</translation>
    </message>
    <message>
        <source>Unable to create temporary file</source>
        <translation>Impossible de créer le fichier temporaire</translation>
    </message>
    <message>
        <source>a part of the path contains invalid characters: %1</source>
        <translation>une partie du chemin contient des caractères non valides&#xa0;: %1</translation>
    </message>
    <message>
        <source>a part of the path starts with space: %1</source>
        <translation>une partie du chemin commence par une espace&#xa0;: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with space: %1</source>
        <translation>une partie du chemin se termine par une espace&#xa0;: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with period: %1</source>
        <translation>une partie du chemin se termine par un point&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1

Error occurred while migrating the settings
from the old location to the new location:

%2

Old location: %3
New location: %4</source>
        <translation>%1

Une erreur est survenue lors de la migration des paramètres
de l’ancien emplacement vers le nouveau&#xa0;:

%2

Ancien emplacement&#xa0;: %3
Nouvel emplacement&#xa0;: %4</translation>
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

Erreur&#xa0;: des fichiers de configuration existent à la fois dans l’ANCIEN et le NOUVEL emplacement.
Si vous avez terminé la migration à partir de la version 5 et que tout fonctionne correctement,
veuillez supprimer l’ANCIEN dossier de configuration, qui se trouve ici&#xa0;:
%2

REMARQUE&#xa0;: le nouveau dossier de configuration se trouve ici&#xa0;:
%3
Il devrait contenir la bonne configuration pour la suite.</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
    <message>
        <source>Error decrypting data (bad base64).</source>
        <translation>Erreur de déchiffrement des données (base64 non valide).</translation>
    </message>
    <message>
        <source>could not decrypt</source>
        <translation>déchiffrement impossible</translation>
    </message>
    <message>
        <source>Error decrypting data: %1</source>
        <translation>Erreur de déchiffrement des données&#xa0;: %1</translation>
    </message>
    <message>
        <source>Unknown error decrypting data.</source>
        <translation>Erreur inconnue lors du déchiffrement des données.</translation>
    </message>
    <message>
        <source>Ctrl+Enter = OK</source>
        <translation>Ctrl+Entrée = OK</translation>
    </message>
    <message>
        <source>Error : %1</source>
        <translation>Erreur&#xa0;: %1</translation>
    </message>
</context>
</TS>
