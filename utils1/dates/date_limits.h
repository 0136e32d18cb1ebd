#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>

namespace utils {

// The earliest and latest date-times the program's date editors accept, recorded once at start-up
// so that date helpers away from the windows use the same range.
struct DateLimits {
    QDateTime earliest;
    QDateTime latest;
    QDate earliest_date;
    QDate latest_date;
    std::int64_t earliest_msecs = 0;
    std::int64_t latest_msecs = 0;
};

void record_date_limits(const QDateTime& earliest, const QDateTime& latest);
// Qt's own range until start-up recorded the editors' one.
const DateLimits& date_limits();

} // namespace utils
