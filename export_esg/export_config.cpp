/*
 * Builds the queries and connection list for one export kind of a task. make_export_config picks
 * the source with get_config_for_trigger and computes the kind's date window with window_for. It
 * fills either the built-in templates or the task's own query texts with that window's clause and
 * dates. For the event query only, it then resolves the Comments column against the source, which
 * for an ODBC-string source opens a probe connection.
 */
#include "export_esg/export_config.h"

#include "export_esg/event_queries.h"
#include "export_esg/task.h"

#include <algorithm>
#include <stdexcept>

namespace export_esg {

namespace {

// A WHERE clause with date markers, and the dates that fill them.
struct Window {
    QString where_clause;
    QDate first;              // for "%1"
    QDate second;             // for "%2"
    bool fills_second = true; // VeryRecent fills only "%1"
};

// %1 is the exclusive upper bound, %2 the inclusive lower bound.
const QString upper_and_lower = QStringLiteral("DateTime < {d '%1'} AND DateTime >= {d '%2'} ");

Window window_for(int kind, const Task& task, const QDate& today) {
    const QDate& start = task.start_date;
    const QDate& changeover = task.all_events_start_date;
    // 64 bits: the day count comes from the file unchecked, and negating its minimum would overflow.
    const qint64 days = task.very_recent_days;
    switch (kind) {
    case All:
        // All runs up to the 1st of the month holding the day 28 days back: from the 20th of a
        // month that day falls in the previous month, whose 1st becomes the bound.
        return {upper_and_lower, month_start_weeks_ago(today, 4),
                task.archive_from_primary ? changeover : start};
    case VeryRecent:
        // Only a lower bound: today minus very_recent_days, never earlier than the task's start
        // date.
        return {QStringLiteral("DateTime >= {d '%1'} "), clamp_to_start(today.addDays(-days), start), QDate(),
                false};
    case Recent:
        // Recent ends (very_recent_days - 2) days back, or today when that is negative: 7 gives
        // today minus 5, 1 gives today. It starts at the 1st of the month 6 weeks back, and both
        // dates are clamped to the start date.
        return {upper_and_lower, clamp_to_start(today.addDays(-std::max<qint64>(days - 2, 0)), start),
                clamp_to_start(month_start_weeks_ago(today, 6), start)};
    case Archive:
        if (task.archive_from_primary)
            return {upper_and_lower, changeover, start};
        // Without the primary, archive events are bounded only below, by the start date; the
        // changeover sits in first and is used only if an override text holds %1.
        return {QStringLiteral("DateTime >= {d '%2'} "), changeover, start};
    default:
        throw std::logic_error("REPORT TO BRENN: Invalid trigger");
    }
}

// Qt arg semantics: each fills the lowest-numbered marker left, so "%2" alone takes the second date.
QString fill_dates(QString query, const Window& window) {
    // arg is called only where its marker is present, since arg on text without any marker warns
    // and changes nothing.
    if (query.contains(QStringLiteral("%1")))
        query = query.arg(date_text(window.first));
    // Once %1 is filled, %2 is the lowest marker left and takes the second date; VeryRecent skips
    // this even when an override text holds %2.
    if (window.fills_second && query.contains(QStringLiteral("%2")))
        query = query.arg(date_text(window.second));
    return query;
}

} // namespace

QString date_text(const QDate& date) {
    // Month and day are padded to two digits, so month 3 and day 5 become 03 and 05; the year is
    // not padded.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate month_start_weeks_ago(const QDate& today, int weeks) {
    const QDate day = today.addDays(-7 * weeks);
    return QDate(day.year(), day.month(), 1);
}

QDate clamp_to_start(const QDate& date, const QDate& start) {
    // An invalid start date means no lower limit.
    if (!start.isValid())
        return date;
    return std::max(date, start);
}

const DbConfig& get_config_for_trigger(const Task& task, int kind) {
    switch (kind) {
    case All:
    case VeryRecent:
    case Recent:
        return task.primary;
    case Archive:
        return task.archive_from_primary ? task.primary : task.archive;
    default:
        throw std::logic_error("unexpected trigger value in get_config_for_trigger");
    }
}

std::optional<ExportConfig> make_export_config(int kind, const Task& task, const QDate& today) {
    // Kind 4 is refused with an exception; any other value outside 0 to 3 yields no config.
    if (kind == 4)
        throw std::logic_error("REPORT TO BRENN: Invalid trigger");
    if (kind < 0 || kind > 4)
        return std::nullopt;
    const DbConfig& source = get_config_for_trigger(task, kind);
    if (!source.is_configured())
        return std::nullopt;
    // Rows follow ExportKind's order, since kind indexes them.
    const QString* overrides[][2] = {{&task.query_all, &task.query_all_check},
                                     {&task.query_very_recent, &task.query_very_recent_check},
                                     {&task.query_recent, &task.query_recent_check},
                                     {&task.query_archive, &task.query_archive_check}};
    const Window window = window_for(kind, task, today);
    const QString& event_override = *overrides[kind][0];
    const QString& check_override = *overrides[kind][1];
    // A task's own query text replaces the template whole: its %WHERECLAUSE% markers are not
    // filled, but its date markers are.
    QString event_query = event_override.isEmpty()
                              ? build_query(QString::fromUtf8(event_query_template), window.where_clause)
                              : event_override;
    // Dates go in before the Comments column is chosen; the check query never has a Comments
    // marker replaced.
    event_query = set_comments_column(fill_dates(event_query, window), source);
    QString check_query = check_override.isEmpty()
                              ? build_query(QString::fromUtf8(check_query_template), window.where_clause)
                              : check_override;
    check_query = fill_dates(check_query, window);
    return ExportConfig{export_file_names[kind], event_query.toStdString(), check_query.toStdString(),
                        source.conn_str()};
}

} // namespace export_esg
