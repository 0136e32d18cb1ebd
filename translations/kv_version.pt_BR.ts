<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>export_esg</name>
    <message>
        <source>Kavel Export ESG</source>
        <translation>Kavel Export ESG</translation>
    </message>
</context>
</TS>
