/*
 * Runs one export kind for the tasks of a configuration snapshot. For each task, do_export has
 * ExportRun check the setup, build the ExportConfig and connect. It then compares the check
 * query's fingerprint with the one kept in memory for that task and kind. Only when it differs, or
 * the event file is missing, is the event query streamed into a temporary file, which replaces the
 * event file only when its bytes differ. Every failure becomes an error record, and after each
 * task the output folder's current errors file is rewritten.
 */
#include "export_esg/content_comparison.h"
#include "export_esg/event_file_writer.h"
#include "export_esg/event_queries.h"
#include "export_esg/export_config.h"
#include "export_esg/export_worker.h"
#include "export_esg/version_info.h"
#include "tarvodbc/cancel_switch.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"
#include "utils1/errors/error_text.h"
#include "utils1/errors/exception_base.h"
#include "utils1/files/file_operations.h"
#include "utils1/files/open_temp.h"

#include <QCoreApplication>
#include <QTime>

#include <boost/numeric/conversion/cast.hpp>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace export_esg {

namespace {

// What the check query said about each task and kind when its export last succeeded; kept only in
// memory, so after a restart every kind is exported once and then compared by content.
struct Fingerprints {
    // Held only for lookups and stores, never across a run's export.
    std::mutex lock;
    // Keyed by task id; each array slot holds the fingerprint of one export kind and is empty
    // until that kind has succeeded.
    std::map<std::int32_t, std::array<std::string, export_kind_count>> table;
};

Fingerprints& fingerprints() {
    // Allocated once and never deleted, so no destructor runs on it at exit.
    static Fingerprints* instance = new Fingerprints;
    return *instance;
}

// Never returns, so a catch block or a final branch can end with it inside a function that returns
// a value.
[[noreturn]] void user_error(const QString& text) {
    UTILS_THROW_USER_ERROR(utils::exception_base, text);
}

void check_cancel(const ExportEsg_Worker& worker) {
    // The cancelled_error thrown here is what do_export reports as a cancelled update.
    if (worker.cancel_requested())
        throw utils::cancelled_error();
}

QString path_text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The progress log of one event file, replaced at the end of a successful run.
class ProgressFile {
public:
    ProgressFile(ExportEsg_Worker& worker, const std::filesystem::path& path)
        : worker_(worker), path_(path), file_(path, "kavel_export_esg_lastrun") {}

    void step(const QString& text) {
        // The status is set before the line is written, so it still shows the step when writing
        // the file fails.
        worker_.set_status(text);
        try {
            // Each line is the local time, a colon and the step text.
            const std::string line =
                (QTime::currentTime().toString(Qt::TextDate) + QStringLiteral(": ") + text).toStdString() +
                "\n";
            file_.stream().write(line.data(), static_cast<std::streamsize>(line.size()));
        } catch (const std::exception& error) {
            user_error(
                QCoreApplication::translate("export_esg", "Could not write to progress file: %1\nDetail: %2")
                    .arg(path_text(path_), QString::fromUtf8(error.what())));
        }
    }

    void commit() { file_.commit(); }

private:
    ExportEsg_Worker& worker_;
    std::filesystem::path path_;
    utils::OpenTemp_fstream file_;
};

std::vector<std::shared_ptr<tarvodbc::BoundColumn>> associate_all(tarvodbc::Statement& statement) {
    std::vector<std::shared_ptr<tarvodbc::BoundColumn>> columns;
    std::size_t number = 1;
    // Columns are numbered from 1 in the order the statement describes them; numeric_cast throws
    // rather than wrap past the range of SQLUSMALLINT.
    for (const tarvodbc::ColumnDescription& description : statement.describe_columns()) {
        auto column = tarvodbc::make_bound_column(description, false, SQL_DOUBLE);
        statement.associate_column(boost::numeric_cast<SQLUSMALLINT>(number++), column);
        columns.push_back(std::move(column));
    }
    return columns;
}

std::uint64_t buffer_limit(const AppConfig& snapshot) {
    // max_buffer_size is in MiB and defaults to 10, giving 10485760 bytes; 0.5 would give 524288.
    return static_cast<std::uint64_t>(snapshot.max_buffer_size.value_or(10.0) * 1048576.0);
}

// Lets a statement that the run drops early (an error, a cancel) finish or leave behind the block it
// fetches in the background, so that dropping it cannot wait for a server that stopped answering.
struct SettleOnExit {
    tarvodbc::Statement& statement;
    // Declared after the statement pointer, so it settles the statement before that pointer is
    // released.
    ~SettleOnExit() { statement.settle(); }
};

// The check query's texts and first two rows: what must stay the same for a run to be skipped.
std::string check_fingerprint(ExportEsg_Worker& worker, tarvodbc::Connection& connection,
                              const ExportConfig& config, const AppConfig& snapshot) {
    // The query texts are part of the fingerprint, so a run whose window dates have moved exports
    // again even when the check rows are the same.
    std::string fingerprint = config.check_query + "\n" + config.event_query + "\n";
    auto statement = tarvodbc::Statement::create(connection.shared_from_this());
    statement->prepare(config.check_query);
    statement->execute();
    check_cancel(worker);
    associate_all(*statement);
    // Two rows per fetch, and only the first fetch is read.
    statement->bind(buffer_limit(snapshot), 2);
    const SettleOnExit settle{*statement};
    // With fewer than two rows, the fingerprint is just the two query texts.
    if (statement->fetch() && statement->rows_fetched() >= 2) {
        check_cancel(worker);
        std::ostringstream rows;
        std::string scratch;
        for (std::uint32_t row = 0; row < 2; ++row) {
            tarvodbc::ColumnVisitor_DumpToCSV_UTF8 visitor(scratch, rows, 12, row);
            bool first = true;
            for (const auto& [number, column] : statement->columns()) {
                if (!first)
                    rows << ',';
                column->visit(visitor);
                first = false;
            }
        }
        fingerprint += rows.str();
    }
    // Reached only when nothing threw; after an error, SettleOnExit alone deals with the
    // statement.
    statement->reset();
    statement->retire();
    return fingerprint;
}

// Runs the event query into the temporary file; returns whether the event file must be replaced.
bool export_into(ExportEsg_Worker& worker, ProgressFile& progress, tarvodbc::Connection& connection,
                 const ExportConfig& config, const AppConfig& snapshot, utils::OpenTemp_fstream& temporary,
                 const std::filesystem::path& event_path) {
    // The comparison with the event file runs as the bytes go out, on this thread, while the driver
    // fills the next block: nothing is left to read back once the last block is written.
    ContentComparison comparison(event_path);
    // Every byte the writer puts out passes through out, which feeds the comparison as well as the
    // temporary file.
    EventFileStream out(temporary.stream(), comparison);
    EventFileWriter writer(out.stream());

    progress.step(QCoreApplication::translate("export_esg", "Querying database"));
    auto statement = tarvodbc::Statement::create(connection.shared_from_this());
    statement->prepare(config.event_query);
    statement->execute();
    check_cancel(worker);
    // The header is written from the column descriptions before the columns are bound.
    writer.write_header(statement->describe_columns());
    associate_all(*statement);
    statement->bind(buffer_limit(snapshot), snapshot.max_rows_per_fetch, snapshot.fetch_buffer_sets);
    const SettleOnExit settle{*statement};
    std::uint64_t total = 0;
    // Cancel is checked once per block, between fetches.
    while (statement->fetch()) {
        check_cancel(worker);
        total += statement->rows_fetched();
        progress.step(QCoreApplication::translate("export_esg", "Fetching data (%1 rows)").arg(total));
        // A result with too few columns is a logic_error, which export_event_file does not catch
        // as a write failure, so it reaches do_export as a run error.
        if (statement->columns().size() < EventFileWriter::result_columns)
            throw std::logic_error("Expected Tensor columns");
        writer.write_block(statement->columns(), statement->rows_fetched());
    }
    statement->reset();
    statement->retire();

    progress.step(QCoreApplication::translate("export_esg", "Disconnecting from database"));
    // The connection is closed before the file is finished and compared, so the server is not held
    // meanwhile.
    connection.disconnect();
    progress.step(QCoreApplication::translate("export_esg", "Testing if file has changed"));
    out.finish();
    std::fstream& written = temporary.stream();
    written.flush();

    try {
        // The temporary file's put position, the size written, goes to differs; a failure there
        // names both the event file and the temporary.
        return comparison.differs(static_cast<std::uintmax_t>(written.tellp()));
    } catch (const std::exception& error) {
        user_error(
            QCoreApplication::translate(
                "export_esg", "Could not check the content of the original file: %1\nagainst: %2\nDetail: %3")
                .arg(path_text(event_path), path_text(temporary.temporary_path()),
                     QString::fromUtf8(error.what())));
    }
}

QString task_setup_problem(const Task& task) {
    // Archive from the primary needs a changeover date that is valid and later than
    // Task::default_date.
    if (task.archive_from_primary &&
        !(task.all_events_start_date.isValid() && task.all_events_start_date > Task::default_date))
        return QCoreApplication::translate("export_esg",
                                           "Must set Archive/All changeover date (in File menu)");
    if (task.output_folder.empty())
        return QCoreApplication::translate("export_esg", "Requires output folder");
    // Empty means the task can run.
    return {};
}

std::string csv_line(const std::string& key, const std::string& value) {
    // Each field is CSV-quoted as needed, and the line ends in CR LF.
    std::string line;
    tarvodbc::append_csv_field(line, key);
    line += ',';
    tarvodbc::append_csv_field(line, value);
    return line + "\r\n";
}

} // namespace

// One task and kind of a run: the export proper, without its error handling.
class ExportRun {
public:
    ExportRun(ExportEsg_Worker& worker, const Task& task, int kind, const AppConfig& snapshot)
        : worker_(worker), task_(task), kind_(kind), snapshot_(snapshot) {}

    void run() {
        // Every connection of the run, the probes of make_export_config's too, answers to the
        // worker's cancel request and stall limit.
        const std::int64_t stall_seconds =
            snapshot_.stall_limit_seconds.value_or(AppConfig::default_stall_limit_seconds);
        worker_.cancel_switch()->set_stall_limit(
            std::chrono::seconds(std::max<std::int64_t>(stall_seconds, 0)));
        // The scope spans the whole run, including the probe connection that make_export_config
        // may open for the Comments column.
        const tarvodbc::CancelSwitchScope scope(worker_.cancel_switch());
        if (const QString problem = task_setup_problem(task_); !problem.isEmpty())
            user_error(
                QCoreApplication::translate("export_esg", "Task setup is incomplete: %1").arg(problem));
        const std::filesystem::path& folder = task_.output_folder;
        // The folder is never created here.
        if (!std::filesystem::is_directory(folder))
            user_error(
                QCoreApplication::translate(
                    "export_esg", "Output folder does not exist, you must manually create it first:\n%1")
                    .arg(path_text(folder)));
        const std::optional<ExportConfig> config = make_export_config(kind_, task_);
        // An unconfigured source ends the run quietly: no error, no progress file and no
        // clear_kind_error.
        if (!config)
            return;
        const std::filesystem::path event_path = folder / config->file_name;
        // A run killed earlier left its temporary files; a day is far longer than any run.
        utils::remove_stale_temporaries(event_path, "kavel_export_esg", std::chrono::hours(24));
        utils::remove_stale_temporaries(folder / (config->file_name + ".last_run"),
                                        "kavel_export_esg_lastrun", std::chrono::hours(24));
        // Read before anything is written: a missing event file forces an export even when the
        // fingerprint matches.
        const bool event_file_existed = utils::FileExistsSize(event_path).has_value();

        check_cancel(worker_);
        // The progress file is opened only after a last cancel check, beside the event file as its
        // name plus .last_run.
        ProgressFile progress(worker_, folder / (config->file_name + ".last_run"));
        progress.step(QCoreApplication::translate("export_esg", "Connecting to database"));
        auto connection = tarvodbc::Connection::create();
        connect_first(*connection, config->connection_strings);

        progress.step(QCoreApplication::translate("export_esg", "Check if data timestamps have changed"));
        const std::string fingerprint = check_fingerprint(worker_, *connection, *config, snapshot_);
        bool unchanged = false;
        {
            Fingerprints& stored = fingerprints();
            std::lock_guard guard(stored.lock);
            const auto found = stored.table.find(task_.id);
            // Unchanged needs all three: the file existed, the task has stored fingerprints, and
            // this kind's fingerprint equals the new one.
            unchanged =
                event_file_existed && found != stored.table.end() && found->second[kind_] == fingerprint;
        }
        if (!unchanged) {
            // The fingerprint is stored only after export_event_file returns, so a failed export
            // keeps the old one and the next run tries again.
            export_event_file(progress, *connection, *config, event_path);
            Fingerprints& stored = fingerprints();
            std::lock_guard guard(stored.lock);
            stored.table[task_.id][kind_] = fingerprint;
        }

        worker_.clear_kind_error(task_, kind_);
        // export_into already disconnects when it exports; only the skipped path still holds a
        // connection here.
        if (connection->is_connected()) {
            progress.step(QCoreApplication::translate("export_esg", "Disconnecting from database"));
            connection->disconnect();
        }
        // The progress file is committed last, after every step of the run has been logged.
        connection->retire();
        progress.commit();
        // No look at the cancel request from here on: the event file is in place, whole and current,
        // and a cancel that comes now finds nothing left to stop.
        worker_.set_status(QCoreApplication::translate("export_esg", "Finished successfully"));
    }

private:
    void export_event_file(ProgressFile& progress, tarvodbc::Connection& connection,
                           const ExportConfig& config, const std::filesystem::path& event_path) {
        progress.step(QCoreApplication::translate("export_esg", "Opening temporary file"));
        // Optional because creating the temporary file can itself throw, and write_failed then has
        // no temporary to name.
        std::optional<utils::OpenTemp_fstream> temporary;
        bool changed = false;
        try {
            temporary.emplace(event_path, "kavel_export_esg");
            changed = export_into(worker_, progress, connection, config, snapshot_, *temporary, event_path);
            // A cancel seen here leaves before close and commit, so the finished temporary never
            // replaces the event file.
            check_cancel(worker_);
            temporary->close();
        } catch (const std::filesystem::filesystem_error& error) {
            write_failed(temporary, error);
        } catch (const std::runtime_error& error) {
            write_failed(temporary, error);
        }
        // Both catches end in write_failed, so reaching this point means export_into returned and
        // temporary holds a writer.
        if (changed) {
            progress.step(QCoreApplication::translate("export_esg", "Replacing file"));
            temporary->commit();
        } else {
            progress.step(QCoreApplication::translate("export_esg", "Discarding file, has not changed"));
            // No commit here: the event file already holds the same content.
            temporary.reset();
        }
    }

    [[noreturn]] void write_failed(const std::optional<utils::OpenTemp_fstream>& temporary,
                                   const std::exception& error) {
        // Without a writer the temporary file could not be created; its error names the path it tried.
        const auto* file_error = dynamic_cast<const std::filesystem::filesystem_error*>(&error);
        // The temporary's own path first, else the path a filesystem_error names, else empty.
        const QString path = temporary    ? path_text(temporary->temporary_path())
                             : file_error ? path_text(file_error->path1())
                                          : QString();
        user_error(
            QCoreApplication::translate("export_esg", "Could not write to temporary file: %1\nDetail: %2")
                .arg(path, QString::fromUtf8(error.what())));
    }

    ExportEsg_Worker& worker_;
    const Task& task_;
    int kind_;
    const AppConfig& snapshot_;
};

namespace {

// The detail of a failed run, worded as the status of an export shows it.
QString export_error_detail(std::exception_ptr error, const Task& task, int kind) {
    try {
        // Rethrown so that the wording can be chosen by the exception's type.
        std::rethrow_exception(error);
    } catch (const tarvodbc::TarvOdbcError& odbc) {
        // ODBC errors go through odbc_error_hint with this task's source for the kind.
        return QCoreApplication::translate("export_esg", "\nODBC Error:\n%1")
            .arg(
                odbc_error_hint(task, static_cast<ExportKind>(kind), QString::fromStdString(odbc.message())));
    } catch (...) {
        return utils::error_detail(std::current_exception(), utils::ErrorDetailForm::ExportRun);
    }
}

void write_current_errors(ExportEsg_Worker& worker, const Task& task) {
    const std::filesystem::path& folder = task.output_folder;
    // Without a usable folder no file is written, and the error stays only in the worker's
    // records.
    if (folder.empty() || !std::filesystem::is_directory(folder))
        return;
    QString errors = worker.task_error_text(task);
    // Line breaks become CR LF to match the file's line endings.
    errors.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    std::string content = csv_line("key", "value");
    content += csv_line("exporter_version", VersionInfo::version_text().toStdString());
    content += csv_line("data_version", "5.10.10");
    content += csv_line("current_errors", errors.toStdString());
    // The task goes in as JSON, rendered with JsonSerialInfo_NoPassword.
    content += csv_line("task_json", task.json_serialize(JsonSerialInfo_NoPassword()).dump_to_string(true));
    const std::filesystem::path target = folder / "current_esg_export_errors.txt";
    utils::remove_stale_temporaries(target, "current_esg_export_errors", std::chrono::hours(24));
    // Written to a temporary and committed, like the event files.
    utils::OpenTemp_fstream file(target, "current_esg_export_errors");
    file.stream().write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    file.commit();
}

} // namespace

void ExportEsg_Worker::do_export(int kind, const AppConfig& snapshot) {
    // A cancel already requested leaves before any status or running flag is set.
    if (cancel_requested())
        return;
    {
        std::lock_guard guard(status_lock_);
        current_task_index_ = 0;
        task_count_ = snapshot.tasks.size();
    }
    running_.store(true);
    // Whatever escapes below (memory running out while an error is recorded), the flag must drop,
    // or the kind would stay pending for the rest of the process.
    struct ClearRunning {
        std::atomic<bool>& running;
        ~ClearRunning() { running.store(false); }
    } clear_running{running_};
    emit notify_start();
    prune(snapshot);
    for (std::size_t i = 0; i < snapshot.tasks.size(); ++i) {
        // Read again for every task: a request made meanwhile narrows or widens the tasks still to come.
        if (const std::optional<std::int32_t> selected = single_task();
            selected && static_cast<std::size_t>(*selected) != i)
            continue;
        // A cancel ends the loop: later tasks get neither a record nor an errors file.
        if (cancel_requested())
            break;
        const Task& task = snapshot.tasks[i];
        // Archive with no source of its own is skipped whole, with no errors file; any other kind
        // enters run(), which checks the setup and folder before finding the source unconfigured.
        if (kind == Archive && !get_config_for_trigger(task, kind).is_configured())
            continue;
        {
            std::lock_guard guard(status_lock_);
            current_kind_name_ = QString::fromLatin1(export_kind_names[kind]);
            current_task_index_ = i;
        }
        // Tasks are numbered from 1 in messages.
        const QString title = QCoreApplication::translate("export_esg", "Triggering task %1 (%2)")
                                  .arg(i + 1)
                                  .arg(QString::fromLatin1(export_kind_names[kind]));
        try {
            ExportRun(*this, task, kind, snapshot).run();
        } catch (const utils::cancelled_error&) {
            record_trigger_error(task, kind, QCoreApplication::translate("export_esg", "Update CANCELLED"),
                                 QCoreApplication::translate("export_esg", "Cancelled"));
        } catch (const tarvodbc::CallStalled& stalled) {
            record_trigger_error(
                task, kind,
                title + QCoreApplication::translate(
                            "export_esg",
                            "\nThe database %1 sent nothing for %2 seconds; the export was stopped.")
                            .arg(get_config_for_trigger(task, kind).display_label())
                            .arg(stalled.waited().count()),
                QCoreApplication::translate("export_esg", "Error"));
        } catch (...) {
            // A driver answers a cancelled call with an error of its own ("interrupted", "canceling
            // statement due to user request", "Operation canceled"): the cancel is the news.
            if (cancel_requested())
                record_trigger_error(task, kind,
                                     QCoreApplication::translate("export_esg", "Update CANCELLED"),
                                     QCoreApplication::translate("export_esg", "Cancelled"));
            else
                record_trigger_error(task, kind,
                                     title + export_error_detail(std::current_exception(), task, kind),
                                     QCoreApplication::translate("export_esg", "Error"));
        }
        // The errors file is rewritten after every task run, whatever its outcome, and its own
        // failure is recorded without ending the loop.
        try {
            write_current_errors(*this, task);
        } catch (const utils::cancelled_error&) {
            record_general_error(task, 1, QCoreApplication::translate("export_esg", "Update CANCELLED"));
        } catch (...) {
            record_general_error(
                task, 1,
                QCoreApplication::translate("export_esg", "Writing current errors file for task %1")
                        .arg(i + 1) +
                    export_error_detail(std::current_exception(), task, kind));
        }
    }
}

} // namespace export_esg
