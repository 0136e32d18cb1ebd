<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>export_esg</name>
    <message numerus="yes">
        <source>&lt;html&gt;&lt;body&gt;Success!&lt;br&gt;Found %n event(s) in database.</source>
        <translation>
            <numerusform>&lt;html&gt;&lt;body&gt;Success!&lt;br&gt;Found %n event in database.</numerusform>
            <numerusform>&lt;html&gt;&lt;body&gt;Success!&lt;br&gt;Found %n events in database.</numerusform>
        </translation>
    </message>
</context>
</TS>
