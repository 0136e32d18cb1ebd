/*
 * Tests the window's add and remove index actions. The first test compares the statement lists
 * built for each source kind. Two tests run against the fault driver, which writes each prepared
 * text to a trace file and refuses texts matching its FailQuery setting; they check the order of
 * the texts, the message boxes and the worker's recorded errors. The rest run on real SQLite
 * databases, and on PostgreSQL when a server is available, and count the indexes afterwards.
 * Questions are answered Yes through the fixture's prompt recorder, one answer per action.
 */
#include "tests/gui/source_test_support.h"

#include "export_esg/db_config.h"
#include "export_esg/export_worker.h"
#include "export_esg/gui_export_esg/index_maintenance.h"
#include "export_esg/gui_export_esg/window_export_esg.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/statement.h"
#include "tests/gui/window_fixture.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/postgres_test_server.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/json/json_settings.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <sstream>

using namespace export_esg;
namespace fs = std::filesystem;

namespace {

const std::string drop_1 = "DROP INDEX idx_for_export on Source";
const std::string drop_2 = "DROP INDEX idx_for_export_2 on Source";
// The marker's own drop, on the [Version] table; it has no standard form to fall back to.
const std::string drop_marker = "DROP INDEX idx_for_export_2 ON [Version]";
const std::string standard_drop_1 = "DROP INDEX idx_for_export";
const std::string standard_drop_2 = "DROP INDEX idx_for_export_2";
const std::string standard_create = "CREATE INDEX idx_for_export_2 ON Source (\"DateTime\", \"Mod Time\")";
// Sent last by a successful add; when the create is refused, no marker is sent.
const std::string marker = "CREATE INDEX idx_for_export_2 ON [Version] ([Version])";
const std::string plain_create = "CREATE INDEX idx_for_export_2 on Source ([DateTime],[Mod Time])";
// The server form: a nonclustered index on DateTime that includes the listed columns, with no
// fallback text.
const std::string server_create =
    "CREATE NONCLUSTERED INDEX idx_for_export_2 ON [Source] ([DateTime]) INCLUDE ([DecSecond],[Serial "
    "Time],[ID],[T],[Northing],[Easting],[Depth],[Velocity],[Error],[Ns],[Nu],[uMag],[Nt],[tMag],["
    "MomentMagnitude],"
    "[SeiMoment],[Energy],[EsEp],[SourceRo],[StaticStressDrop],[ApparentStress],[DynamicStressDrop],["
    "PeakVelPa],"
    "[PeakAccP],[Comments],[LocalMagnitude],[Mod Time],[TrgID])";

// The texts the fault driver was asked to prepare, in order.
std::vector<std::string> prepared_texts(const fs::path& trace) {
    std::vector<std::string> texts;
    std::istringstream lines(read_file(trace));
    // Trace lines look like SQLPrepareW("text") -> result, and only these are kept.
    const std::string prefix = "SQLPrepareW(\"";
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 only tests for the prefix.
        if (line.rfind(prefix, 0) != 0)
            continue;
        // The last ") -> " ends the text, so quotes inside it are kept: SQLPrepareW("a "b"") -> 0
        // gives a "b". If that marker is absent, end is npos and substr keeps the rest of the
        // line.
        const std::size_t end = line.rfind("\") -> ");
        texts.push_back(line.substr(prefix.size(), end - prefix.size()));
    }
    return texts;
}

// The first column of the first row of a query, as a number.
int count_of(const std::string& connection_string, const std::string& query) {
    // Connects, runs the query and tears everything down on each call, resetting and retiring the
    // statement before the connection.
    auto connection = tarvodbc::Connection::create();
    connection->connect(connection_string);
    auto statement = tarvodbc::Statement::create(connection);
    statement->prepare(query);
    statement->execute();
    // Only the first described column is bound, and only one row is fetched.
    const auto column = tarvodbc::make_bound_column(statement->describe_columns().at(0));
    statement->associate_column(1, column);
    statement->bind(1024, 1);
    // Stays -1 when the query yields no row.
    SQLLEN count = -1;
    if (statement->fetch()) {
        tarvodbc::ColumnVisitor_CopySQLLEN visitor(&count, 1);
        column->visit(visitor);
    }
    statement->reset();
    statement->retire();
    connection->disconnect();
    connection->retire();
    return static_cast<int>(count);
}

// The window fixture supplies folder_, window_, prompts_ and open_window.
class IndexMaintenanceTest : public WindowFixture {};

TEST(IndexStatements, ListsForEachSourceKind) {
    // Three source kinds: a server with a database, an ODBC string, and a database path alone.
    DbConfig server;
    server.server = "srv";
    server.database = "esg";
    DbConfig odbc;
    odbc.odbc_string = "DSN=x";
    DbConfig access;
    access.database = "/data/esg.mdb";
    // Where a text fails, the standard form follows: the dialect of the texts is not every database's.
    const std::vector<IndexStatement> drops = {{drop_1, true, standard_drop_1},
                                               {drop_marker, true},
                                               {drop_2, true, standard_drop_2},
                                               {drop_marker, true}};
    // The drop list is the same for all three kinds: each index's drop with its standard fallback,
    // each followed by the marker drop. The second field is true for every drop and for the
    // marker, and false for every create.
    for (const DbConfig* db : {&server, &odbc, &access})
        EXPECT_EQ(index_drop_list(*db), drops);
    // The server create has no fallback; after it the old idx_for_export is dropped and the marker
    // dropped.
    EXPECT_EQ(index_create_list(server),
              (std::vector<IndexStatement>{
                  {server_create, false}, {drop_1, true, standard_drop_1}, {drop_marker, true}}));
    EXPECT_EQ(index_create_list(access), (std::vector<IndexStatement>{{plain_create, false, standard_create},
                                                                      {drop_1, true, standard_drop_1},
                                                                      {drop_marker, true}}));
    // Only the first ODBC statement is checked, and it is the same plain create as for the path
    // kind.
    EXPECT_EQ(index_create_list(odbc).at(0), (IndexStatement{plain_create, false, standard_create}));
    EXPECT_EQ(index_marker(access), (IndexStatement{marker, true}));
    // An empty config yields version 0 and no drops.
    EXPECT_EQ(index_version(DbConfig{}), 0);
    EXPECT_TRUE(index_drop_list(DbConfig{}).empty());
}

TEST_F(IndexMaintenanceTest, AddOnSqlServerRunsDropsCreateCleanupAndMarkerInOrder) {
    const fs::path trace = folder_.path() / "trace.txt";
    ScopedEnvironment tracing("KAVEL_FAULT_TRACE", trace.string());
    // Every statement matching DROP INDEX is refused, including the standard forms and the marker
    // drop.
    ScopedEnvironment refusing("KAVEL_FAULT_SETTINGS", "FailQuery=DROP INDEX");
    // The primary is the server srv with database esg; the archive is an empty ODBC string.
    open_window(one_task_config(source_json("", "srv", "esg"), source_json("")));
    const Task task = window_->settings().tasks.at(0);
    // Two recorded errors, only one about a slow query, so the test can see which one a successful
    // add clears.
    window_->worker().record_general_error(task, 0, QStringLiteral("the export query was slow"));
    window_->worker().record_general_error(task, 1, QStringLiteral("something else"));
    ASSERT_EQ(window_->worker().error_count(), 2);
    // One Yes answers the question; the result box that follows takes the default answer.
    prompts_.box_answers = {QMessageBox::Yes};
    window_->slotAddIndex_Primary();

    // Each refused drop on Source is tried again in the standard form.
    EXPECT_EQ(
        prepared_texts(trace),
        (std::vector<std::string>{drop_1, standard_drop_1, drop_marker, drop_2, standard_drop_2, drop_marker,
                                  server_create, drop_1, standard_drop_1, drop_marker, marker}));
    // Although every drop was refused, the add still ends in Success, so refused drops do not stop
    // it. The two boxes are the question and then the result.
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Add Index"));
    EXPECT_TRUE(
        prompts_.boxes[0].text.startsWith(QStringLiteral("Add Index to the database?\nThis will speed up")));
    EXPECT_EQ(prompts_.boxes[0].default_button, QMessageBox::Cancel);
    EXPECT_EQ(prompts_.boxes[1].title, QStringLiteral("Add Index"));
    EXPECT_EQ(prompts_.boxes[1].text, QStringLiteral("Success!"));
    // Success removes only the slow-query error, keeps the other one, and asks the worker to
    // cancel.
    EXPECT_EQ(window_->worker().error_count(), 1);
    EXPECT_FALSE(window_->worker().errors_text().contains(QStringLiteral("slow")));
    EXPECT_TRUE(window_->worker().cancel_requested());
}

TEST_F(IndexMaintenanceTest, ARefusedCreateIsReportedAndNoMarkerFollows) {
    const fs::path trace = folder_.path() / "trace.txt";
    ScopedEnvironment tracing("KAVEL_FAULT_TRACE", trace.string());
    // The create and the marker, which both contain CREATE INDEX idx_for_export_2, are now refused
    // too.
    ScopedEnvironment refusing("KAVEL_FAULT_SETTINGS", "FailQuery=DROP INDEX|CREATE INDEX idx_for_export_2");
    // With no server given, the primary is a plain ODBC source, so the plain create is sent with
    // its standard fallback.
    open_window(one_task_config(source_json(fault_connection_string()), source_json("")));
    const Task task = window_->settings().tasks.at(0);
    window_->worker().record_general_error(task, 0, QStringLiteral("slow"));
    prompts_.box_answers = {QMessageBox::Yes};
    window_->slotAddIndex_Primary();
    // Once both create forms fail, the sequence stops: no cleanup drops and no marker.
    EXPECT_EQ(prepared_texts(trace),
              (std::vector<std::string>{drop_1, standard_drop_1, drop_marker, drop_2, standard_drop_2,
                                        drop_marker, plain_create, standard_create}));
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    // The result box carries an error title and the database's ODBC error text.
    EXPECT_EQ(prompts_.boxes[1].title, QStringLiteral("Error : Add Index"));
    EXPECT_TRUE(prompts_.boxes[1].text.startsWith(QStringLiteral("Add Index\n\nODBC Error:\n")))
        << prompts_.boxes[1].text.toStdString();
    EXPECT_EQ(window_->worker().error_count(), 1) << "the slow-query error stays while the index is missing";
}

TEST_F(IndexMaintenanceTest, AddAndRemoveOnARealSqliteDatabase) {
    const fs::path database = make_sample_database(folder_.path(), 5);
    const std::string connection_string = sqlite_connection_string(database);
    // Counts idx_for_export_2 in the SQLite catalogue through a new connection on each call.
    const auto index_count = [&] {
        return count_of(
            connection_string,
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'idx_for_export_2'");
    };
    // The primary is empty, the archive is the SQLite file, and archive-from-primary is on.
    open_window(one_task_config(source_json(""), source_json(connection_string), true));
    ASSERT_EQ(index_count(), 0);
    // The archive index action acts on the primary source in archive-from-primary mode: nothing set.
    prompts_.box_answers = {QMessageBox::Yes};
    window_->slotAddIndex_Archive();
    // Only one box: the missing source is reported without asking first, so the scripted Yes is
    // never used.
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("Database not configured"));
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Add Index"));

    // A new window whose primary is the SQLite file.
    open_window(one_task_config(source_json(connection_string), source_json("")));
    // A database that never had the index: every drop fails quietly.
    prompts_.boxes.clear();
    prompts_.box_answers = {QMessageBox::Yes};
    window_->slotRemoveIndex_Primary();
    // The question and then Success, even though there was nothing to drop.
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Remove Index"));
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(QStringLiteral("Remove Index from the database?")));
    EXPECT_EQ(prompts_.boxes[1].title, QStringLiteral("Remove Index"));
    EXPECT_EQ(prompts_.boxes[1].text, QStringLiteral("Success!"));

    // SQLite takes the plain CREATE form.
    prompts_.boxes.clear();
    prompts_.box_answers = {QMessageBox::Yes};
    window_->slotAddIndex_Primary();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].text, QStringLiteral("Success!"));
    // The plain create went in: exactly one index by that name.
    EXPECT_EQ(index_count(), 1);
}

// Add, remove and add again on real databases: the remove must take the index away (a second add
// would otherwise fail with "already exists"), and report success only when it did.
TEST_F(IndexMaintenanceTest, AddRemoveAndAddAgainOnSqliteAndPostgresql) {
    // Each target pairs a connection string with its own way to count the export indexes.
    struct Target {
        const char* name;
        std::string connection_string;
        std::function<int()> index_count;
    };
    std::vector<Target> targets;
    const fs::path database = make_sample_database(folder_.path(), 5);
    // The LIKE pattern counts any index whose name starts with idx_for_export, so a leftover one
    // would raise the count.
    targets.push_back({"SQLite", sqlite_connection_string(database), [&] {
                           return count_of(sqlite_connection_string(database),
                                           "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name "
                                           "LIKE 'idx_for_export%'");
                       }});
    // PostgreSQL is added only when a test server is available; its source table is recreated with
    // the quoted DateTime and Mod Time columns that the standard create names.
    if (PostgresTestServer::available()) {
        PostgresTestServer::run_sql(
            "DROP TABLE IF EXISTS source; CREATE TABLE source (\"DateTime\" timestamp, "
            "\"Mod Time\" timestamp, id integer);");
        // pg_indexes is queried for 'source' in lower case, because PostgreSQL folds the unquoted
        // table name to lower case.
        targets.push_back({"PostgreSQL", PostgresTestServer::connection_string(), [] {
                               return count_of(
                                   PostgresTestServer::connection_string(),
                                   "SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'source' AND "
                                   "indexname LIKE 'idx_for_export%'");
                           }});
    }
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        open_window(one_task_config(source_json(target.connection_string), source_json("")));
        using Slot = void (Window_ExportEsg::*)();
        // Add, remove, add, add again, remove: the repeated add must still succeed and leave one
        // index, and each remove must leave none.
        const struct {
            Slot slot;
            int indexes;
        } steps[] = {{&Window_ExportEsg::slotAddIndex_Primary, 1},
                     {&Window_ExportEsg::slotRemoveIndex_Primary, 0},
                     {&Window_ExportEsg::slotAddIndex_Primary, 1},
                     {&Window_ExportEsg::slotAddIndex_Primary, 1},
                     {&Window_ExportEsg::slotRemoveIndex_Primary, 0}};
        for (const auto& step : steps) {
            prompts_.boxes.clear();
            prompts_.box_answers = {QMessageBox::Yes};
            (window_.get()->*step.slot)();
            ASSERT_EQ(prompts_.boxes.size(), 2u);
            EXPECT_EQ(prompts_.boxes[1].text, QStringLiteral("Success!"))
                << prompts_.boxes[1].text.toStdString();
            EXPECT_EQ(target.index_count(), step.indexes);
        }
    }
    // Drops the table so the server keeps nothing from this test.
    if (PostgresTestServer::available())
        PostgresTestServer::run_sql("DROP TABLE IF EXISTS source;");
}

// A drop that fails leaves the index: the remove says so, naming the index and the database's error,
// instead of "Success!".
TEST_F(IndexMaintenanceTest, ARemoveThatLeavesTheIndexIsReportedAsAFailure) {
    const fs::path database = make_sample_database(folder_.path(), 5);
    // A short busy timeout: the drops meet the writer's lock below at once (reading goes on).
    const std::string connection_string = sqlite_connection_string(database) + "Timeout=100;";
    open_window(one_task_config(source_json(connection_string), source_json("")));
    prompts_.box_answers = {QMessageBox::Yes};
    // First the index is added while nothing else holds the file.
    window_->slotAddIndex_Primary();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    ASSERT_EQ(prompts_.boxes[1].text, QStringLiteral("Success!"));

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &holder), SQLITE_OK);
    // A second connection opens a write transaction and holds it through the remove.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prompts_.boxes.clear();
    prompts_.box_answers = {QMessageBox::Yes};
    window_->slotRemoveIndex_Primary();
    // The lock is released before any check, so a failing assertion cannot return while it is
    // held.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    // The failure shows as a warning that names the index and the table and includes SQLite's
    // locked error.
    EXPECT_EQ(prompts_.boxes[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(
        prompts_.boxes[1].text.contains(QStringLiteral("The index idx_for_export_2 is still on Source.")))
        << prompts_.boxes[1].text.toStdString();
    EXPECT_TRUE(prompts_.boxes[1].text.contains(QStringLiteral("locked")))
        << prompts_.boxes[1].text.toStdString();
}

TEST_F(IndexMaintenanceTest, NothingHappensWithoutTasksOrWithoutYes) {
    using Slot = void (Window_ExportEsg::*)();
    const Slot actions[] = {&Window_ExportEsg::slotAddIndex_Primary, &Window_ExportEsg::slotAddIndex_Archive,
                            &Window_ExportEsg::slotRemoveIndex_Primary,
                            &Window_ExportEsg::slotRemoveIndex_Archive};
    const fs::path trace = folder_.path() / "trace.txt";
    ScopedEnvironment tracing("KAVEL_FAULT_TRACE", trace.string());
    // With no tasks, every action returns without a question, and the worker is not asked to
    // cancel.
    open_window("{\"Tasks\": []}\n");
    for (const Slot slot : actions)
        (window_.get()->*slot)();
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_FALSE(window_->worker().cancel_requested());

    // With one task whose sources both use the fault driver, each of the four actions asks once,
    // gets Cancel because nothing is scripted, and nothing reaches the trace.
    open_window(
        one_task_config(source_json(fault_connection_string()), source_json(fault_connection_string())));
    for (const Slot slot : actions)
        (window_.get()->*slot)();
    EXPECT_EQ(prompts_.boxes.size(), 4u) << "one question each, answered Cancel";
    EXPECT_TRUE(prepared_texts(trace).empty());
}

} // namespace
