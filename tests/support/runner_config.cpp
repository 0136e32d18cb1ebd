/*
 * Writes a JSON configuration with a single task. Its primary connection reads the sample database
 * through the SQLite3 driver with test_paths::sqlite_len_extension loaded, its archive connection
 * is empty, and it has an output folder and a start date of 2000-01-01.
 */
#include "tests/support/runner_config.h"

#include "test_paths.h"

#include <fstream>

void write_single_task_config(const std::filesystem::path& file, const std::filesystem::path& database,
                              const std::filesystem::path& output, const std::string& extra_members) {
    // With no extra members the task array is followed directly by the closing brace; otherwise ",
    // " and the members come before it.
    std::ofstream(file)
        << R"({"Tasks": [{"primary": {"odbc_string": ")"
        << "Driver={SQLite3};Database=" << database.string()
        << ";LoadExt=" << test_paths::sqlite_len_extension
        << R"(;", "server": "", "username": "", "password": "", "database": ""},)"
        << R"("archive": {"odbc_string": "", "server": "", "username": "", "password": "", "database": ""},)"
        << R"("Output Folder": ")" << output.string() << R"(", "Start Date": "2000-01-01"}])"
        << (extra_members.empty() ? "" : ", " + extra_members) << "}";
}
