// The command-line runner for tests only: its first argument is the length of a minute in
// milliseconds, so that a schedule of minutes and hours passes in moments. The rest is the runner's.

#include "app/runner/export_runner.h"
#include "export_esg/update_schedule.h"

#include <chrono>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: schedule_runner_for_tests MINUTE_MS RUNNER_ARGUMENTS...\n";
        return 2;
    }
    export_esg::UpdateSchedule::set_minute_for_tests(std::chrono::milliseconds(std::stoll(argv[1])));
    argv[1] = argv[0];
    return export_esg::run_export_runner(argc - 1, argv + 1);
}
