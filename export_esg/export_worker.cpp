/*
 * Serves export requests on the worker's thread and keeps a status line and a per-task error table
 * for the window and tray to read. request marks a kind pending and stores the snapshot and the
 * single-task selection. slotTrigger then repeatedly picks the first pending kind in a fixed
 * order, runs do_export and clears that kind's flag. The error methods fill TaskErrors entries and
 * rebuild a newest-first summary text and count after each change. Three mutexes split the state;
 * record_trigger_error takes the status lock while it still holds the error lock.
 */
#include "export_esg/export_worker.h"

#include "tarvodbc/cancel_switch.h"

#include "utils1/errors/error_report.h"
#include "utils1/errors/error_text.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace export_esg {

namespace testing_hooks {
// Empty unless a test assigns it; set_status checks it before each call.
std::function<void(const QString&)> status_set;
} // namespace testing_hooks

ExportEsg_Worker::ExportEsg_Worker() : cancel_switch_(std::make_shared<tarvodbc::CancelSwitch>()) {}

// Only stores to atomics. The next accepted request clears both, so a cancel made before that
// request does not carry over to its run.
void ExportEsg_Worker::request_cancel() {
    cancel_request_.store(true);
    cancel_switch_->request();
}

bool ExportEsg_Worker::request(ExportKind kind, const AppConfig& snapshot,
                               std::optional<std::int32_t> single_task) {
    std::lock_guard guard(trigger_lock_);
    // The flag stays set until slotTrigger has finished serving the kind, so a second request for
    // a kind that is running is refused.
    if (pending_[kind])
        return false;
    pending_[kind] = true;
    // Any accepted request resets the cancel state, whatever kind it asks for.
    cancel_request_.store(false);
    cancel_switch_->clear();
    {
        // A run reads the selection before each task under the status lock only, so that the latest
        // request decides the tasks still to come; writing takes both locks.
        std::lock_guard status_guard(status_lock_);
        single_task_flag_ = single_task.has_value();
        single_task_index_ = single_task.value_or(0);
    }
    // There is one snapshot for all kinds, so the latest accepted request decides the settings of
    // every kind that slotTrigger starts after it.
    settings_snapshot_ = snapshot;
    return true;
}

bool ExportEsg_Worker::any_pending() const {
    std::lock_guard guard(trigger_lock_);
    return std::any_of(pending_.begin(), pending_.end(), [](bool pending) { return pending; });
}

bool ExportEsg_Worker::is_pending(ExportKind kind) const {
    std::lock_guard guard(trigger_lock_);
    return pending_[kind];
}

void ExportEsg_Worker::slotTrigger() {
    // Loops until nothing is pending, so requests accepted during a run are served by this same
    // call.
    for (;;) {
        std::array<bool, export_kind_count> pending;
        AppConfig snapshot;
        {
            std::lock_guard guard(trigger_lock_);
            // Copies under the lock and runs the export without it, so request and is_pending do
            // not wait for a whole run.
            pending = pending_;
            snapshot = settings_snapshot_;
        }
        // Archive first whenever it waits, then All, Recent and VeryRecent.
        int kind = -1;
        // Example: Recent and Archive both pending: this pass runs Archive, and the next pass
        // finds only Recent.
        for (const int candidate : {Archive, All, Recent, VeryRecent}) {
            if (pending[candidate]) {
                kind = candidate;
                break;
            }
        }
        if (kind < 0)
            return;
        try {
            do_export(kind, snapshot);
        } catch (...) {
            // do_export records its failures itself; this is for what escaped even that.
            utils::report_error(
                QCoreApplication::translate("export_esg", "Export run failed") +
                utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox));
        }
        {
            std::lock_guard guard(trigger_lock_);
            // Cleared after the catch, so a run that failed or threw still frees its kind for the
            // next request.
            pending_[kind] = false;
        }
        emit notify_finished(kind);
    }
}

AppConfig ExportEsg_Worker::settings_snapshot() const {
    std::lock_guard guard(trigger_lock_);
    return settings_snapshot_;
}

std::optional<std::int32_t> ExportEsg_Worker::single_task() const {
    std::lock_guard guard(status_lock_);
    if (!single_task_flag_)
        return std::nullopt;
    return single_task_index_;
}

QString ExportEsg_Worker::status_text() const {
    std::lock_guard guard(status_lock_);
    // Example: index 4 of 10 tasks shows "Task 5 of 10". The min keeps "11 of 10" from showing
    // once the index passes the last task, and a single-task run shows "of 1".
    return QStringLiteral("%1: Task %2 of %3 (%4) -- %5")
        .arg(status_time_.toString(Qt::TextDate))
        .arg(std::min(current_task_index_ + 1, task_count_))
        .arg(single_task_flag_ ? std::uint64_t(1) : task_count_)
        .arg(current_kind_name_, status_text_);
}

void ExportEsg_Worker::set_status(const QString& text) {
    {
        std::lock_guard guard(status_lock_);
        status_time_ = QTime::currentTime();
        status_text_ = text;
    }
    // Called after the lock is released, so the hook may call request_cancel or status_text
    // without deadlocking.
    if (testing_hooks::status_set)
        testing_hooks::status_set(text);
}

QString ExportEsg_Worker::errors_text() const {
    std::lock_guard guard(error_lock_);
    return errors_text_;
}

std::int32_t ExportEsg_Worker::error_count() const {
    std::lock_guard guard(error_lock_);
    return error_count_;
}

void ExportEsg_Worker::copy_errors(QString& text, std::int32_t& count) const {
    std::lock_guard guard(error_lock_);
    text = errors_text_;
    count = error_count_;
}

void ExportEsg_Worker::clear_errors() {
    std::lock_guard guard(error_lock_);
    error_table_.clear();
    error_count_ = 0;
    errors_text_.clear();
}

// The caller must hold the error lock. A task without an entry gets a new one with empty slots;
// std::list keeps the returned reference valid while later entries are appended.
TaskErrors& ExportEsg_Worker::entry_for(const Task& task) {
    const auto found = std::find_if(error_table_.begin(), error_table_.end(),
                                    [&](const TaskErrors& entry) { return entry.task == task; });
    if (found != error_table_.end())
        return *found;
    error_table_.push_back(TaskErrors{task, {}, {}, {}});
    return error_table_.back();
}

namespace {

QString stamped(const QDateTime& when, const QString& text) {
    return QStringLiteral("[%1] %2").arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), text);
}

} // namespace

void ExportEsg_Worker::record_trigger_error(const Task& task, int kind, const QString& text,
                                            const QString& title) {
    // Accepts kinds 0 to 3 only, the indices of kind_slots.
    if (kind < 0 || kind > 3)
        throw std::logic_error("REPORT_TO_BRENN: invalid trigger mode");
    std::lock_guard guard(error_lock_);
    const QDateTime now = QDateTime::currentDateTime();
    TaskErrors& entry = entry_for(task);
    entry.kind_slots[kind] = stamped(now, text);
    entry.last_error_time = now;
    rebuild_summary();
    // Error lock first, then status lock; the title replaces the status line so the failure shows
    // at once.
    std::lock_guard status_guard(status_lock_);
    status_time_ = now.time();
    status_text_ = title;
}

void ExportEsg_Worker::record_general_error(const Task& task, int domain, const QString& text) {
    if (domain < 0 || domain > 1)
        throw std::logic_error("REPORT_TO_BRENN: invalid non-trigger domain");
    std::lock_guard guard(error_lock_);
    const QDateTime now = QDateTime::currentDateTime();
    TaskErrors& entry = entry_for(task);
    entry.general_slots[domain] = stamped(now, text);
    entry.last_error_time = now;
    rebuild_summary();
}

// Stops at the first entry of the task whose slot is filled and rebuilds only then; nothing
// changes when the slot is already empty.
void ExportEsg_Worker::clear_kind_error(const Task& task, int kind) {
    std::lock_guard guard(error_lock_);
    for (TaskErrors& entry : error_table_) {
        if (entry.task == task && !entry.kind_slots[kind].isEmpty()) {
            entry.kind_slots[kind].clear();
            rebuild_summary();
            return;
        }
    }
}

// Unlike clear_kind_error, goes on through every entry of the task and may rebuild once per
// cleared slot.
void ExportEsg_Worker::clear_general_error(const Task& task, int domain) {
    if (domain < 0 || domain > 1)
        throw std::logic_error("REPORT_TO_BRENN: invalid non-trigger domain");
    std::lock_guard guard(error_lock_);
    for (TaskErrors& entry : error_table_) {
        if (entry.task == task && !entry.general_slots[domain].isEmpty()) {
            entry.general_slots[domain].clear();
            rebuild_summary();
        }
    }
}

namespace {

// Appends the non-empty slots of an entry, general ones first; returns how many.
int append_slots(QString& text, const TaskErrors& entry) {
    // Example: one filled general slot and one filled kind slot give a count of 2, each text
    // followed by a blank line.
    int count = 0;
    for (const QString& slot : entry.general_slots) {
        if (!slot.isEmpty()) {
            text += slot + QStringLiteral("\n\n");
            ++count;
        }
    }
    for (const QString& slot : entry.kind_slots) {
        if (!slot.isEmpty()) {
            text += slot + QStringLiteral("\n\n");
            ++count;
        }
    }
    return count;
}

} // namespace

QString ExportEsg_Worker::task_error_text(const Task& task) const {
    std::lock_guard guard(error_lock_);
    QString text;
    for (const TaskErrors& entry : error_table_) {
        if (entry.task == task) {
            append_slots(text, entry);
            break;
        }
    }
    return text;
}

// The caller holds the error lock. stable_sort puts the newest error first and keeps table order
// for equal times; the count is the number of filled slots, not of tasks.
void ExportEsg_Worker::rebuild_summary() {
    std::vector<const TaskErrors*> entries;
    for (const TaskErrors& entry : error_table_)
        entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(), [](const TaskErrors* a, const TaskErrors* b) {
        return a->last_error_time > b->last_error_time;
    });
    errors_text_.clear();
    error_count_ = 0;
    for (const TaskErrors* entry : entries)
        error_count_ += append_slots(errors_text_, *entry);
}

// Drops entries of tasks no longer in the snapshot and rebuilds the summary only when something
// was removed.
void ExportEsg_Worker::prune(const AppConfig& snapshot) {
    std::lock_guard guard(error_lock_);
    const std::size_t before = error_table_.size();
    error_table_.remove_if([&](const TaskErrors& entry) {
        return std::find(snapshot.tasks.begin(), snapshot.tasks.end(), entry.task) == snapshot.tasks.end();
    });
    if (error_table_.size() != before)
        rebuild_summary();
}

} // namespace export_esg
