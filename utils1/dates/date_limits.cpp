/*
 * Keeps one process-wide DateLimits that starts as 1 January 100 to 31 December 9999 23:59:59.999
 * until record_date_limits overwrites it in place; date_limits returns a reference to that same
 * object, so earlier callers see the recorded range too.
 */
#include "utils1/dates/date_limits.h"

namespace utils {

namespace {

// Derives the date and millisecond fields from the two date-times, so the six fields cannot
// disagree.
DateLimits make_limits(const QDateTime& earliest, const QDateTime& latest) {
    return DateLimits{earliest,
                      latest,
                      earliest.date(),
                      latest.date(),
                      earliest.toMSecsSinceEpoch(),
                      latest.toMSecsSinceEpoch()};
}

// Built on first call, so readers get the defaults even before anything is recorded.
DateLimits& limits() {
    static DateLimits recorded = make_limits(QDateTime(QDate(100, 1, 1), QTime(0, 0)),
                                             QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    return recorded;
}

} // namespace

void record_date_limits(const QDateTime& earliest, const QDateTime& latest) {
    limits() = make_limits(earliest, latest);
}

const DateLimits& date_limits() {
    return limits();
}

} // namespace utils
