/*
 * Defines the task's equality, the merge of an edit into a task that changed meanwhile, and its
 * JSON form. The eight query texts are handled through one table of JSON key and member pointer,
 * so comparing, merging, writing and reading all visit them in the same order. Ids come from a
 * process-wide counter and are never written to or read from the file.
 */
#include "export_esg/task.h"

#include "utils1/errors/exception_base.h"

#include <QCoreApplication>

#include <atomic>

namespace export_esg {

using utils::json::JsonNode;

const QDate Task::default_date(1980, 1, 1);

namespace {

// Pre-incremented in new_id, so the first id is 1 and 0 keeps meaning "no id yet".
std::atomic<std::int32_t> id_counter{0};

// Pairs a JSON key with the Task member it fills.
struct QueryKey {
    const char* key;
    QString Task::*member;
};

// The order in which they are written and read.
const QueryKey query_keys[] = {
    {"Query SQL (all)", &Task::query_all},
    {"Query SQL (very recent)", &Task::query_very_recent},
    {"Query SQL (recent)", &Task::query_recent},
    {"Query SQL (archive)", &Task::query_archive},
    {"Query SQL (all check)", &Task::query_all_check},
    {"Query SQL (very recent check)", &Task::query_very_recent_check},
    {"Query SQL (recent check)", &Task::query_recent_check},
    {"Query SQL (archive check)", &Task::query_archive_check},
};

// An absent key or an empty string leaves date unchanged; text that is not an ISO date, such as
// "2021-13-01", throws. message is marked with QT_TRANSLATE_NOOP by callers and translated only
// here, when the error is raised.
void read_date(const JsonNode& node, const char* key, QDate& date, const char* message) {
    const std::shared_ptr<JsonNode> child = node.get_child_optional(key);
    if (!child)
        return;
    const QString text = QString::fromStdString(child->asString());
    if (text.isEmpty())
        return;
    const QDate parsed = QDate::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        UTILS_THROW_USER_ERROR(utils::exception_base,
                               QCoreApplication::translate("export_esg", message).arg(text));
    date = parsed;
}

} // namespace

std::int32_t Task::new_id() {
    return ++id_counter;
}

// The id is left out on purpose of the comparison, so a reloaded copy with a new id still equals
// the task.
bool Task::operator==(const Task& other) const {
    if (!(primary == other.primary && archive == other.archive &&
          archive_from_primary == other.archive_from_primary && start_date == other.start_date &&
          all_events_start_date == other.all_events_start_date &&
          very_recent_days == other.very_recent_days && output_folder == other.output_folder))
        return false;
    for (const QueryKey& query : query_keys)
        if (this->*query.member != other.*query.member)
            return false;
    return true;
}

void Task::apply_changes(const Task& before, const Task& after) {
    // Example: before.very_recent_days 3, after 5, now 7 gives 5; if before and after are both 3,
    // now keeps 7.
    const auto take = [](auto& now, const auto& old_value, const auto& new_value) {
        if (!(old_value == new_value))
            now = new_value;
    };
    take(primary, before.primary, after.primary);
    take(archive, before.archive, after.archive);
    take(archive_from_primary, before.archive_from_primary, after.archive_from_primary);
    take(start_date, before.start_date, after.start_date);
    take(all_events_start_date, before.all_events_start_date, after.all_events_start_date);
    take(very_recent_days, before.very_recent_days, after.very_recent_days);
    take(output_folder, before.output_folder, after.output_folder);
    for (const QueryKey& query : query_keys)
        take(this->*query.member, before.*query.member, after.*query.member);
}

JsonNode Task::json_serialize(const utils::json::JsonSerialInfo& info) const {
    using utils::json::write_member;
    JsonNode node = JsonNode::new_object();
    write_member(node, "primary", primary, info);
    write_member(node, "archive", archive, info);
    write_member(node, "Output Folder", output_folder, info);
    // The default start date is not written, and an All start date is written only when later than
    // 1980-01-01; an earlier one reads back as the default.
    if (start_date != default_date)
        write_member(node, "Start Date", start_date.toString(Qt::ISODate), info);
    if (all_events_start_date > default_date)
        write_member(node, "All Events Start Date", all_events_start_date.toString(Qt::ISODate), info);
    write_member(node, "Very Recent covers the last X days", very_recent_days, info);
    write_member(node, "Use Archive Events as older events from the primary database", archive_from_primary,
                 info);
    // Empty query texts are left out, so the built-in query applies.
    for (const QueryKey& query : query_keys)
        if (!(this->*query.member).isEmpty())
            write_member(node, query.key, this->*query.member, info);
    return node;
}

void Task::json_deserialize(const utils::json::JsonDeserialInfo& info, const JsonNode& node) {
    using utils::json::read_optional;
    using utils::json::read_required;
    utils::json::check_minver(node, 0);
    // The sources and output folder are required; every other key may be absent and then keeps its
    // current value.
    read_required(node, "primary", primary, info);
    read_required(node, "archive", archive, info);
    read_required(node, "Output Folder", output_folder, info);
    read_date(node, "Start Date", start_date, QT_TRANSLATE_NOOP("export_esg", "Invalid Start Date: %1"));
    read_date(node, "All Events Start Date", all_events_start_date,
              QT_TRANSLATE_NOOP("export_esg", "Invalid \"All\" Events Start Date: %1"));
    read_optional(node, "Use Archive Events as older events from the primary database", archive_from_primary,
                  info);
    read_optional(node, "Very Recent covers the last X days", very_recent_days, info);
    for (const QueryKey& query : query_keys)
        read_optional(node, query.key, this->*query.member, info);
}

} // namespace export_esg
