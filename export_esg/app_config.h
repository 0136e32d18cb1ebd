#pragma once

#include "export_esg/task.h"
#include "utils1/json/json_settings.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace export_esg {

// Everything the user configures: the tasks and the update intervals, as "config.json" holds them.
struct AppConfig {
    utils::json::OptionalFileTime file_time;
    std::vector<Task> tasks;
    std::optional<std::uint64_t> max_rows_per_fetch;
    std::optional<double> max_buffer_size; // MiB
    // How long one call to the database may go without an answer before the export is stopped and
    // recorded as failed; default_stall_limit_seconds when the file does not say.
    std::optional<std::int64_t> stall_limit_seconds;
    static constexpr std::int64_t default_stall_limit_seconds = 300;
    std::int32_t very_recent_minutes = 1;
    std::int32_t recent_minutes = 5;
    std::int32_t all_minutes = 120;
    std::int32_t archive_hours = 12;
    // Not stored: two sets let the driver fetch the next block while the export writes the last one;
    // one set fetches and writes in turn, on the export thread alone.
    int fetch_buffer_sets = 2;

    // The copy the export worker runs on: the buffer size is always set, between 1 and 64 MiB.
    AppConfig worker_snapshot() const;
};

// Writes config into the file, keeping every foreign member the file holds. Refuses, with the
// settings store's error, when the file changed since config was loaded or saved; on success
// config.file_time holds the new time.
void save_config_to(const std::filesystem::path& file, AppConfig& config);

// Reads the file into a new configuration; tasks equal to one of previous keep its id, the others
// get new ids. A missing file first imports the settings of older versions, if any.
AppConfig load_config_from(const std::filesystem::path& file, const AppConfig& previous);

// What the main window calls: the file "config.json" of the settings folder, every failure shown
// through report (action "Saving config" or "Loading Config", detail from the standard handler
// chain) and the previous configuration kept.
using ConfigErrorReport = std::function<void(const QString& action, const QString& detail)>;
void save_config(AppConfig& config, const ConfigErrorReport& report);
void load_config(AppConfig& config, const ConfigErrorReport& report);

} // namespace export_esg
