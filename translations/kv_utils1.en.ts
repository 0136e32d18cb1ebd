<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Dialog_ErrorConsole</name>
    <message>
        <source>Kavel Error Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy all to Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>This is an old Windows platform that doesn&apos;t
properly support timezones.
This program CANNOT run without a workaround:
You need to copy some files across from an up to date Windows 10 or 11 computer:
* Copy the file: C:\Windows\System32\icu.dll 
* Copy the folder: C:\Windows\Globalization\ICU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Please e-mail support@kavel.example for assistance.</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long Paths have not been enabled on this computer.
This can lead to problems when filenames and directories get very long.

Ask your IT department to set this Registry Key to (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

More information here:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

If you can&apos;t enable this option, contact Kavel support about disabling this message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1

Error occurred while migrating the settings
from the old location to the new location:

%2

Old location: %3
New location: %4</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error decrypting data: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
