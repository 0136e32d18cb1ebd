// Times the export of the All kind of one task, as the program runs it: check query, event query,
// fetch, tensors, CSV, Windows-1252 filter, temporary file, comparison and replacement; then the same
// run again on unchanged data, which the check query lets skip.
//
// usage: export_bench --connect STRING --out FOLDER [--label TEXT] [--buffer-sets 1|2] [--print-query]
//                     [--event-query SQL --check-query SQL] [--keep-file]
// The ODBC driver registration comes from the environment (ODBCSYSINI), as bench/run-export-bench sets it.
// --event-query and --check-query are the task's query overrides, for databases in another dialect.
// --keep-file leaves an event file of an earlier run in place: when its content is the same, the run
// compares and discards instead of replacing, the heavier of the two endings.
// Prints "RESULT ..." lines for bench/run-export-bench; --print-query prints the event query instead.

#include "export_esg/export_config.h"
#include "export_esg/export_worker.h"
#include "tarvodbc/environment.h"
#include "tarvodbc/odbc_errors.h"

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    std::string connect;
    std::string out;
    std::string label = "run";
    bool print_query = false;
    bool keep_file = false;
    std::string event_query;
    std::string check_query;
    int buffer_sets = export_esg::AppConfig().fetch_buffer_sets;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--print-query")
            print_query = true;
        else if (argument == "--keep-file")
            keep_file = true;
        else if (i + 1 < argc && argument == "--event-query")
            event_query = argv[++i];
        else if (i + 1 < argc && argument == "--check-query")
            check_query = argv[++i];
        else if (i + 1 < argc && argument == "--connect")
            connect = argv[++i];
        else if (i + 1 < argc && argument == "--out")
            out = argv[++i];
        else if (i + 1 < argc && argument == "--label")
            label = argv[++i];
        else if (i + 1 < argc && argument == "--buffer-sets")
            buffer_sets = std::stoi(argv[++i]);
        else {
            std::cerr
                << "usage: export_bench --connect STRING --out FOLDER [--label TEXT] [--buffer-sets 1|2] "
                   "[--print-query] [--event-query SQL --check-query SQL] [--keep-file]\n";
            return 2;
        }
    }
    export_esg::Task task;
    task.id = export_esg::Task::new_id();
    task.primary.odbc_string = connect;
    task.output_folder = out;
    task.start_date = QDate(2000, 1, 1);
    task.query_all = QString::fromStdString(event_query);
    task.query_all_check = QString::fromStdString(check_query);
    export_esg::AppConfig config;
    config.tasks.push_back(task);
    config.fetch_buffer_sets = buffer_sets;
    const export_esg::AppConfig snapshot = config.worker_snapshot();

    tarvodbc::start_environment();
    int status = 0;
    try {
        if (print_query) {
            std::cout << export_esg::make_export_config(export_esg::All, task)->event_query;
        } else {
            std::filesystem::create_directories(out);
            const std::filesystem::path file = std::filesystem::path(out) / "all_events.esg_kavel";
            const bool compared = keep_file && std::filesystem::exists(file);
            if (!keep_file)
                std::filesystem::remove(file);
            export_esg::ExportEsg_Worker worker;
            auto start = Clock::now();
            worker.do_export(export_esg::All, snapshot);
            const double full = seconds_since(start);
            const long full_rss = peak_rss_kib();
            start = Clock::now();
            worker.do_export(export_esg::All, snapshot);
            const double skip = seconds_since(start);
            if (worker.error_count() > 0) {
                std::cerr << worker.errors_text().toStdString();
                status = 1;
            }
            const auto size = std::filesystem::file_size(file);
            std::cout << "RESULT label=" << label << " mode=export wall_s=" << full
                      << " peak_rss_kib=" << full_rss << " bytes=" << size << " buffer_sets=" << buffer_sets
                      << " ending=" << (compared ? "compare" : "replace") << "\n"
                      << "RESULT label=" << label << " mode=skip wall_s=" << skip << "\n";
        }
    } catch (const tarvodbc::TarvOdbcError& error) {
        std::cerr << "export_bench: " << error.message() << "\n";
        status = 1;
    } catch (const std::exception& error) {
        std::cerr << "export_bench: " << error.what() << "\n";
        status = 1;
    }
    tarvodbc::end_environment();
    return status;
}
