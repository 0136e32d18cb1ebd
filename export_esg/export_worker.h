#pragma once

#include "export_esg/app_config.h"
#include "export_esg/export_kind.h"
#include "export_esg/task.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

namespace tarvodbc {
class CancelSwitch;
}

namespace export_esg {

// The pending errors of one task, per export kind and for the two general domains.
struct TaskErrors {
    Task task;
    QDateTime last_error_time;
    std::array<QString, export_kind_count> kind_slots;
    std::array<QString, 2> general_slots;
};

// Owns everything the export thread does: it serves trigger requests one kind at a time with
// do_export, and holds the status line and the error table that the window and the tray show.
class ExportEsg_Worker : public QObject {
    Q_OBJECT

public:
    ExportEsg_Worker();

    // The trigger handshake, from the thread that asks: sets the kind pending (returns false when it
    // is pending or running already), clears the cancel request, stores the selection and the
    // snapshot. The caller then has slotTrigger run on the worker's thread.
    bool request(ExportKind kind, const AppConfig& snapshot, std::optional<std::int32_t> single_task = {});
    // Also stops the database call in progress. Only atomic stores: a signal handler may call it.
    void request_cancel();
    // What the run's connections answer to: the cancel request and the stall limit.
    const std::shared_ptr<tarvodbc::CancelSwitch>& cancel_switch() const { return cancel_switch_; }
    bool cancel_requested() const { return cancel_request_.load(); }
    bool is_running() const { return running_.load(); }
    bool any_pending() const;
    bool is_pending(ExportKind kind) const;
    // The task the latest request asked for alone, or none for every task.
    std::optional<std::int32_t> single_task() const;
    AppConfig settings_snapshot() const;

    QString status_text() const;
    QString errors_text() const;
    std::int32_t error_count() const;
    // Both under one hold of the error lock, so that they belong together.
    void copy_errors(QString& text, std::int32_t& count) const;
    // Forgets every recorded error, as the user's "Clear Errors" asks.
    void clear_errors();

    void record_trigger_error(const Task& task, int kind, const QString& text, const QString& title);
    void record_general_error(const Task& task, int domain, const QString& text);
    void clear_kind_error(const Task& task, int kind);
    // Empties the general slot of every entry of the task, as when the index that an error asked
    // for has been added.
    void clear_general_error(const Task& task, int domain);
    QString task_error_text(const Task& task) const;

    // Runs one kind for every task of the snapshot; every failure is recorded, nothing is thrown.
    void do_export(int kind, const AppConfig& snapshot);

    // Sets the status line (time now) and writes the step into the progress file.
    void set_status(const QString& text);

signals:
    void notify_start();
    // After a kind was served, whatever its outcome.
    void notify_finished(int kind);

public slots:
    void slotTrigger();

private:
    friend class ExportRun;

    void prune(const AppConfig& snapshot);
    TaskErrors& entry_for(const Task& task);
    void rebuild_summary();

    mutable std::mutex error_lock_;
    std::list<TaskErrors> error_table_;
    QString errors_text_;
    std::int32_t error_count_ = 0;

    std::atomic<bool> running_{false};
    std::atomic<bool> cancel_request_{false};
    std::shared_ptr<tarvodbc::CancelSwitch> cancel_switch_;

    mutable std::mutex status_lock_;
    QTime status_time_;
    QString status_text_;
    std::uint64_t current_task_index_ = 0;
    std::uint64_t task_count_ = 0;
    QString current_kind_name_;

    // Taken before the status lock when both are needed, never after it.
    mutable std::mutex trigger_lock_;
    std::array<bool, export_kind_count> pending_{};
    // Written under the trigger lock and the status lock, read under either.
    std::int32_t single_task_index_ = 0;
    bool single_task_flag_ = false;
    AppConfig settings_snapshot_;
};

namespace testing_hooks {
// Called on the export thread after each status change, outside every lock; a test may cancel from it
// at an exact step.
extern std::function<void(const QString& status)> status_set;
} // namespace testing_hooks

} // namespace export_esg
