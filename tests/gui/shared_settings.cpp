/*
 * Gives tests the shared settings store, and the error console's text read after a 10 ms event
 * wait.
 */
#include "tests/gui/shared_settings.h"

#include "utils1/error_console/error_console.h"

#include <QTest>

QSettings common_settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kavel"),
                     QStringLiteral("Common"));
}

QString console_text() {
    QTest::qWait(10);
    return utils::ErrorConsole::instance()->text();
}
