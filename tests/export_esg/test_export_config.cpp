/*
 * Checks how make_export_config turns a Task, an export kind and a given day into date windows,
 * query texts, file names and connection strings, and how odbc_error_hint extends driver error
 * messages. Every date case is computed against the fixed day march15, so the expected dates never
 * move. access_task supplies an Access primary source, and where_of cuts the date condition out of
 * a default event query so that cases compare only that part. The table-driven tests run each case
 * under SCOPED_TRACE, so a failure names its case.
 */
#include "export_esg/event_queries.h"
#include "export_esg/export_config.h"
#include "export_esg/task.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using namespace export_esg;

namespace {

// An Access primary source takes the path that casts comments without probing a driver. The number
// of days and the start date are the two values the date cases vary.
Task access_task(int very_recent_days = 7, QDate start = QDate(2000, 1, 1)) {
    Task task;
    task.primary.database = "C:/ESG/Seismic.mdb";
    task.very_recent_days = very_recent_days;
    task.start_date = start;
    return task;
}

// The dates a default event query ends up with, in the order they appear in its WHERE clause.
std::string where_of(const ExportConfig& config) {
    const std::string& query = config.event_query;
    // 8 is the length of "WHERE\n  ", so the result starts at DateTime and stops before the line
    // end ahead of ORDER BY. It keeps the trailing space the query puts after each bound.
    const std::size_t start = query.find("WHERE\n  DateTime");
    return query.substr(start + 8, query.find("\nORDER BY") - start - 8);
}

// With 7 days the very recent window starts at 2024-03-15 minus 7, which is 2024-03-08. Recent and
// all split at 2024-02-01, the first of the previous month.
const QDate march15(2024, 3, 15);

} // namespace

TEST(DateWindows, EachKindCoversItsDates) {
    struct Case {
        const char* name;
        Task task;
        int kind;
        std::string where;
    };
    Task archive_from_primary = access_task();
    archive_from_primary.archive_from_primary = true;
    archive_from_primary.all_events_start_date = QDate(2020, 7, 1);
    Task late_start = access_task(7, QDate(2024, 3, 12));
    Task no_start = access_task(7, QDate());
    // With N = 7, recent ends on 2024-03-10 and so overlaps very recent; with N = 1 it ends on
    // today. A negative N puts the very recent start after today. A start date later than today
    // minus N raises both lower bounds, which here gives the empty recent window 2024-03-12 to
    // 2024-03-12. An invalid start date clamps nothing. With archive_from_primary, the all-events
    // start 2020-07-01 splits archive from all. The year 999 is written without padding.
    const Case cases[] = {
        {"very recent", access_task(), VeryRecent, "DateTime >= {d '2024-03-08'} "},
        {"recent", access_task(), Recent, "DateTime < {d '2024-03-10'} AND DateTime >= {d '2024-02-01'} "},
        {"all", access_task(), All, "DateTime < {d '2024-02-01'} AND DateTime >= {d '2000-01-01'} "},
        {"very recent N=0", access_task(0), VeryRecent, "DateTime >= {d '2024-03-15'} "},
        {"very recent N<0", access_task(-2), VeryRecent, "DateTime >= {d '2024-03-17'} "},
        {"recent N<=2 ends today", access_task(1), Recent,
         "DateTime < {d '2024-03-15'} AND DateTime >= {d '2024-02-01'} "},
        {"start later than today - N", late_start, VeryRecent, "DateTime >= {d '2024-03-12'} "},
        {"recent clamps both bounds", late_start, Recent,
         "DateTime < {d '2024-03-12'} AND DateTime >= {d '2024-03-12'} "},
        {"invalid start: no clamping", no_start, VeryRecent, "DateTime >= {d '2024-03-08'} "},
        {"archive from primary", archive_from_primary, Archive,
         "DateTime < {d '2020-07-01'} AND DateTime >= {d '2000-01-01'} "},
        {"all after the changeover", archive_from_primary, All,
         "DateTime < {d '2024-02-01'} AND DateTime >= {d '2020-07-01'} "},
        {"year 999", access_task(7, QDate(999, 5, 4)), All,
         "DateTime < {d '2024-02-01'} AND DateTime >= {d '999-05-04'} "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto config = make_export_config(c.kind, c.task, march15);
        ASSERT_TRUE(config);
        EXPECT_EQ(where_of(*config), c.where);
        EXPECT_EQ(config->file_name, export_file_names[c.kind]);
    }
}

// A separate archive database gives a query bounded only below, at the start date, and its Dbq
// names that file. Kind 5 yields no config, while kind 4 throws std::logic_error, and so does
// get_config_for_trigger for 7.
TEST(DateWindows, ArchiveFromItsOwnDatabase) {
    Task task = access_task();
    EXPECT_FALSE(make_export_config(Archive, task, march15)) << "no archive source: nothing, and no error";
    task.archive.database = "C:/ESG/Archive.mdb";
    task.all_events_start_date = QDate(2020, 7, 1);
    const auto config = make_export_config(Archive, task, march15);
    ASSERT_TRUE(config);
    EXPECT_EQ(where_of(*config), "DateTime >= {d '2000-01-01'} ");
    EXPECT_NE(config->connection_strings[0].connection_string.find("Dbq=C:/ESG/Archive.mdb;"),
              std::string::npos);
    EXPECT_FALSE(make_export_config(All, Task(), march15)) << "unconfigured primary";
    EXPECT_FALSE(make_export_config(5, task, march15));
    EXPECT_THROW(make_export_config(4, task, march15), std::logic_error);
    EXPECT_THROW(get_config_for_trigger(task, 7), std::logic_error);
}

// The default event query is the template with both placeholders filled. The check query carries
// the same window for Source and for SeismicMomentTensor, whose date column is Date_Time.
TEST(Queries, DefaultTextsAndOverrides) {
    const auto very_recent = make_export_config(VeryRecent, access_task(), march15);
    ASSERT_TRUE(very_recent);
    QString expected_event = QString::fromUtf8(event_query_template);
    expected_event.replace(QStringLiteral("%WHERECLAUSE%"), QStringLiteral("DateTime >= {d '2024-03-08'} "));
    expected_event.replace(QStringLiteral("%COMMENTS_COLUMN%"), QString::fromLatin1(comments_cast_column));
    EXPECT_EQ(very_recent->event_query, expected_event.toStdString())
        << "an Access source casts without asking";
    EXPECT_NE(very_recent->check_query.find("FROM Source WHERE DateTime >= {d '2024-03-08'} \nUNION ALL"),
              std::string::npos);
    EXPECT_NE(very_recent->check_query.find(
                  "FROM [SeismicMomentTensor] WHERE\nDate_Time >= {d '2024-03-08'} \nAND"),
              std::string::npos)
        << very_recent->check_query;

    // In the custom all query, %2 becomes the start date. In the very recent one, %1 becomes the
    // window start and %2 stays as written. %COMMENTS_COLUMN% is filled in, %WHERECLAUSE% is kept
    // as written, and a custom check query is used verbatim.
    Task custom = access_task();
    custom.query_all =
        QStringLiteral("SELECT %COMMENTS_COLUMN% FROM Source WHERE DateTime >= '%2' %WHERECLAUSE%");
    custom.query_very_recent = QStringLiteral("SELECT * FROM Source WHERE a='%1' AND b='%2'");
    custom.query_very_recent_check = QStringLiteral("SELECT 1");
    const auto all = make_export_config(All, custom, march15);
    EXPECT_EQ(all->event_query, std::string("SELECT ") + comments_cast_column +
                                    " FROM Source WHERE DateTime >= '2000-01-01' %WHERECLAUSE%");
    const auto vr = make_export_config(VeryRecent, custom, march15);
    EXPECT_EQ(vr->event_query, "SELECT * FROM Source WHERE a='2024-03-08' AND b='%2'");
    EXPECT_EQ(vr->check_query, "SELECT 1");
}

// A server source needs the cast without any connection being made, and an empty config does not.
// An ODBC string is probed through its driver, and a failure to connect counts as no cast. Without
// the cast, the query selects the plain Comments column.
TEST(Queries, CommentsColumnFollowsTheSource) {
    DbConfig server;
    server.server = "sql01";
    server.database = "ESG";
    EXPECT_TRUE(comments_needs_cast(server)) << "decided without a probe";
    EXPECT_FALSE(comments_needs_cast(DbConfig()));

    TempFolder folder;
    DbConfig sqlite;
    sqlite.odbc_string = sqlite_connection_string(make_sample_database(folder.path(), 5));
    EXPECT_FALSE(comments_needs_cast(sqlite)) << "the driver rejects the escape";
    Task task;
    task.primary = sqlite;
    task.start_date = QDate(2000, 1, 1);
    const auto config = make_export_config(All, task, march15);
    EXPECT_NE(config->event_query.find("  Comments,\n"), std::string::npos);
    EXPECT_EQ(config->event_query.find("CommentsCast"), std::string::npos);

    DbConfig missing;
    missing.odbc_string = "Driver={No Such Driver};";
    EXPECT_FALSE(comments_needs_cast(missing)) << "errors are swallowed";
}

// The message comes back unchanged unless a case is recognised. HY024 and HY000:-1811 on a file
// source add a request to check the file, naming its path as it stands, even with ; and }, or
// naming no path when Dbq is empty. IM002 on a server source without its own string adds the
// driver note.
TEST(Queries, ErrorHints) {
    Task access = access_task();
    const QString missing_file = QStringLiteral("Driver Error ...\n   #0: HY024:-1023:not a valid path\n");
    EXPECT_EQ(odbc_error_hint(access, All, missing_file),
              missing_file +
                  QStringLiteral("\nPlease check if the database file C:/ESG/Seismic.mdb is in the folder."));
    Task odbc_without_dbq;
    odbc_without_dbq.primary.odbc_string = "Driver={X};Dbq=;";
    EXPECT_EQ(odbc_error_hint(odbc_without_dbq, All, QStringLiteral("HY000:-1811")),
              QStringLiteral("HY000:-1811\nPlease check if the database file is in the folder."));

    Task braced = access_task();
    braced.primary.database = "/data/a;b}c.mdb";
    EXPECT_EQ(
        odbc_error_hint(braced, All, QStringLiteral("HY024:-1023")),
        QStringLiteral("HY024:-1023\nPlease check if the database file /data/a;b}c.mdb is in the folder."));

    Task server;
    server.primary.server = "sql01";
    server.primary.database = "ESG";
    const QString hinted =
        odbc_error_hint(server, Recent, QStringLiteral("   #0: IM002:0:Data source name not found"));
    EXPECT_TRUE(hinted.contains(
        QStringLiteral("\nNOTE: this error can occur when the required ODBC drivers for SQL")));
    server.primary.odbc_string = "DSN=x";
    EXPECT_EQ(odbc_error_hint(server, Recent, QStringLiteral("IM002")), QStringLiteral("IM002"));
    EXPECT_EQ(odbc_error_hint(access, All, QStringLiteral("IM002")), QStringLiteral("IM002"));
    EXPECT_EQ(odbc_error_hint(access, All, QStringLiteral("42000:1:syntax")),
              QStringLiteral("42000:1:syntax"));
}

// The note goes only to a server source without its own string, and only for state 01000 with a
// library file not found, or for IM002. A library that exists but fails to load, another 01000
// warning, or the same words under another state are left alone.
TEST(Queries, MissingDriverHintOnlyForSqlServerSourcesWithoutTheirOwnString) {
    const QString note = QStringLiteral(
        "\nNOTE: this error can occur when the required ODBC drivers for SQL are not available.");
    const QString not_installed = QStringLiteral(
        "Driver Error (return code -1) 1 Driver diagnostic messages while running SQLDriverConnectW\n"
        "   #0: 01000:0:[unixODBC][Driver Manager]Can't open lib 'ODBC Driver 18 for SQL Server' : file not "
        "found\n");
    const QString not_registered = QStringLiteral("   #0: IM002:0:[unixODBC][Driver Manager]Data source name "
                                                  "not found and no default driver specified\n");
    const QString broken_library = QStringLiteral("   #0: 01000:0:[unixODBC][Driver Manager]Can't open lib "
                                                  "'/opt/x/libx.so' : /opt/x/libx.so: undefined "
                                                  "symbol: SQLFoo\n");
    const QString other_warning = QStringLiteral("   #0: 01000:0:[KavelFault]Changed database context\n");
    const QString found_elsewhere = QStringLiteral("   #0: 42S02:0:Can't open lib table : file not found\n");

    Task server;
    server.primary.server = "sql01";
    server.primary.database = "ESG";
    Task server_with_string = server;
    server_with_string.primary.odbc_string = "DSN=x";
    const Task access = access_task();
    struct Case {
        const char* name;
        // A reference is enough here, because the cases refer only to tasks declared above, which
        // outlive the loop.
        const Task& task;
        QString message;
        bool hinted;
    };
    const Case cases[] = {
        {"driver not installed", server, not_installed, true},
        {"driver not registered", server, not_registered, true},
        {"library that does not load", server, broken_library, false},
        {"another warning", server, other_warning, false},
        {"words without the state", server, found_elsewhere, false},
        {"source with its own string", server_with_string, not_installed, false},
        {"Access source", access, not_installed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString hinted = odbc_error_hint(c.task, Recent, c.message);
        if (c.hinted) {
            // The note follows the message directly, and the hint ends with where the driver can
            // be downloaded.
            EXPECT_TRUE(hinted.startsWith(c.message + note)) << hinted.toStdString();
            EXPECT_TRUE(
                hinted.endsWith(QStringLiteral("installed from https://learn.microsoft.com/sql/connect/"
                                               "odbc/download-odbc-driver-for-sql-server")))
                << hinted.toStdString();
        } else {
            EXPECT_EQ(hinted, c.message);
        }
    }
}
