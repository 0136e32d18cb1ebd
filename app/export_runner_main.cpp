// kavel_export_esg_run: runs export kinds without any window, once or on the program's schedule,
// for scheduled jobs and servers.

#include "app/runner/export_runner.h"

int main(int argc, char** argv) {
    return export_esg::run_export_runner(argc, argv);
}
