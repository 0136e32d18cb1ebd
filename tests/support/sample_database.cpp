/*
 * Makes sample databases by running the project's generator through the shell, and builds the
 * matching ODBC connection string for the SQLite3 registration.
 */
#include "tests/support/sample_database.h"

#include "test_paths.h"
#include "tests/support/odbc_test_registration.h"

#include <cstdlib>
#include <stdexcept>

std::filesystem::path make_sample_database(const std::filesystem::path& folder, int events, int seed,
                                           const std::string& end_date) {
    // The file name comes from the arguments: 100 events with seed 1 gives esg_100_1.db, so the
    // same arguments in one folder give the same path.
    const std::filesystem::path file =
        folder / ("esg_" + std::to_string(events) + "_" + std::to_string(seed) + ".db");
    const std::string command = std::string(test_paths::gen_esg_db) + " --out '" + file.string() +
                                "' --events " + std::to_string(events) + " --seed " + std::to_string(seed) +
                                " --end " + end_date + " > /dev/null";
    // std::system gives a non-zero status when the shell or the generator fails. The generator's
    // output is discarded, so the message names only the command.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("Could not generate the sample database: " + command);
    return file;
}

std::string sqlite_connection_string(const std::filesystem::path& database) {
    // Loads the same extension as the runner configuration and ends with ";".
    return std::string("Driver={") + sqlite_driver_name + "};Database=" + database.string() +
           ";LoadExt=" + test_paths::sqlite_len_extension + ";";
}
