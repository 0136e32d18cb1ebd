#pragma once

#include "export_esg/db_config.h"

#include <QDate>
#include <QString>

#include <filesystem>

namespace export_esg {

// One export task: the sources, the output folder, the date settings and the optional query texts
// that replace the built-in ones.
class Task : public utils::json::JsonSerializable, public utils::json::JsonDeserializable {
public:
    static const QDate default_date; // 1980-01-01

    // The id is the task's identity within one run of the program; it is not stored.
    std::int32_t id = 0;
    DbConfig primary;
    DbConfig archive;
    bool archive_from_primary = false;
    QDate start_date = default_date;
    QDate all_events_start_date = default_date;
    std::int32_t very_recent_days = 3;
    std::filesystem::path output_folder;
    QString query_all;
    QString query_very_recent;
    QString query_recent;
    QString query_archive;
    QString query_all_check;
    QString query_very_recent_check;
    QString query_recent_check;
    QString query_archive_check;

    // Everything but the id.
    bool operator==(const Task& other) const;

    // Takes over each setting that differs between before and after (an edit made on a copy that
    // the file has changed since), leaving the others as they are now.
    void apply_changes(const Task& before, const Task& after);

    utils::json::JsonNode json_serialize(const utils::json::JsonSerialInfo& info) const override;
    void json_deserialize(const utils::json::JsonDeserialInfo& info,
                          const utils::json::JsonNode& node) override;

    // The next id of this process: never reused within a run.
    static std::int32_t new_id();
};

} // namespace export_esg
