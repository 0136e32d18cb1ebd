#pragma once

#include <QSettings>
#include <QString>

// The shared library's settings ("Kavel"/"Common"), where the language choice is kept.
QSettings common_settings();

// What the error console shows once queued reports have arrived.
QString console_text();
