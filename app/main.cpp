// kavel_export_esg: keeps the event files of every export task current, from the system tray.

#include "app/main_resources.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"
#include "utils1/files/forced_exit.h"

#include <QApplication>

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    try {
        // The process's own arguments are UTF-8 already; nothing to convert here.
        int code = 0;
        {
            export_esg::MainResources resources(argc, argv);
            if (resources.already_running())
                return resources.start_status();
            code = QApplication::exec();
            resources.shutdown();
            // A driver call left behind still runs on a thread of its own: the normal end would unload
            // the driver under it.
            if (tarvodbc::calls_left_behind() > 0)
                utils::end_process_now(code);
        }
        return code;
    } catch (const tarvodbc::TarvOdbcError& error) {
        // The ODBC environment could not start: without it nothing can be exported.
        std::cerr << "kavel_export_esg: " << error.message() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "kavel_export_esg: " << error.what() << "\n";
        return 1;
    } catch (...) {
        std::cerr << "kavel_export_esg: unknown error at start-up\n";
        return 1;
    }
}
