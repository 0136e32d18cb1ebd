// The randomized campaign: the layer runs over the fault driver in chaos mode, where every number the
// driver reports may lie, once per seed. Each seed runs in a child process, so that a crash, a sanitizer
// report or terminate is seen as such and the campaign goes on to report every failing seed.
//
// KAVEL_CHAOS_SEEDS picks the seeds: "N" for one, "A-B" for a range (both ends included). The default
// is the short campaign that runs with the suite. KAVEL_CHAOS_IN_PROCESS=1 runs them without a child
// process, for a debugger.
#include "export_esg/event_file_writer.h"
#include "export_esg/iofilter_utf8_to_windows1252.h"

#include "tarvodbc/bound_column.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"
#include "tests/support/csv_dump.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/temp_folder.h"
#include "utils1/base/bad_alloc_bytes.h"
#include "utils1/files/open_temp.h"

#include <boost/iostreams/filtering_stream.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarvodbc;

namespace {

// These seeds run when KAVEL_CHAOS_SEEDS is unset or empty.
constexpr std::uint64_t short_campaign_first = 1;
constexpr std::uint64_t short_campaign_last = 1500;

// How a seed ended, as the child's exit status tells it.
enum Ending : int {
    // The values become child exit codes; normal and layer_error count as passes, and the other
    // three mark a failed seed.
    normal = 0,
    layer_error = 10,
    replaced_after_failure = 11,
    foreign_error = 12,
    left_temporary = 13,
};

// Deterministic generator: next adds a fixed increment to state and scrambles the sum with
// xor-shifts and multiplies. The same seed therefore replays the same queries, budgets and
// clean-up choices.
struct Rng {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The bound must be nonzero; pick uses the array length as the bound.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    template <typename T, std::size_t N> T pick(const T (&values)[N]) { return values[below(N)]; }
};

// A column of the made-up result set: a type the driver knows and a size.
std::string random_column(Rng& rng, int number) {
    // VARCHAR is listed twice, giving it 2 chances in 18.
    const char* const types[] = {"INTEGER",   "SMALLINT", "TINYINT", "BIGINT",   "REAL",      "DOUBLE",
                                 "FLOAT",     "DECIMAL",  "NUMERIC", "BIT",      "DATE",      "TIME",
                                 "TIMESTAMP", "VARCHAR",  "CHAR",    "WVARCHAR", "VARBINARY", "VARCHAR"};
    const char* type = rng.pick(types);
    // Most types get size 10 and BIGINT gets 19, while text and binary types get a random size
    // from 1 to 80.
    std::string size = "10";
    const std::string t = type;
    if (t == "BIGINT")
        size = "19";
    else if (t == "VARCHAR" || t == "CHAR" || t == "WVARCHAR" || t == "VARBINARY")
        size = std::to_string(1 + rng.below(80));
    return "Col" + std::to_string(number) + "=C" + std::to_string(number) + ":" + type + ":" + size + ";";
}

// Values that exercise quoting, NULLs and characters outside ASCII in text columns.
std::string random_values(Rng& rng, int number, const std::string& column) {
    // The colons in ":CHAR:" keep it from matching inside VARCHAR, and WVARCHAR is already caught
    // by the first search. Non-text columns, VARBINARY included, get the fixed list one time in
    // three.
    if (column.find("VARCHAR") == std::string::npos && column.find(":CHAR:") == std::string::npos)
        return rng.below(3) == 0 ? "Val" + std::to_string(number) + "=1|~|0;" : "";
    // The adjacent literals are joined by the compiler; splitting before "e" stops the preceding
    // hex escape from swallowing that letter.
    const char* const texts[] = {"plain",
                                 "~",
                                 "a,b",
                                 "say \"\"hi\"\"",
                                 " lead",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e",
                                 "5\xE2\x82\xAC",
                                 "x"};
    std::string values = "Val" + std::to_string(number) + "={";
    for (int i = 0; i < 3; ++i)
        values += std::string(i ? "|" : "") + rng.pick(texts);
    return values + "};";
}

std::string random_query(Rng& rng) {
    // From 1 to 8 columns and from 0 to 119 rows, so empty result sets occur too.
    const int columns = 1 + static_cast<int>(rng.below(8));
    std::string query;
    for (int c = 1; c <= columns; ++c) {
        const std::string column = random_column(rng, c);
        query += column + random_values(rng, c, column);
    }
    return query + "Rows=" + std::to_string(rng.below(120)) + ";";
}

// The event query's shape: 28 written columns of mixed types, then the twelve tensor inputs.
std::string event_query(Rng& rng) {
    // Three fixed columns, 25 drawn ones and 12 DOUBLE tensor columns make 40 columns. Among the
    // drawn types, only the text types carry a size in the string.
    std::string query = "Col1=Serial Time:DOUBLE:15;Col2=Mod Time:TIMESTAMP:23;Col3=DateTime:TIMESTAMP:23;";
    for (int c = 4; c <= 28; ++c) {
        const char* const types[] = {"DOUBLE", "DOUBLE", "INTEGER", "VARCHAR:40", "REAL", "WVARCHAR:30"};
        query += "Col" + std::to_string(c) + "=V" + std::to_string(c) + ":" + rng.pick(types) + ";";
    }
    for (int c = 29; c <= 40; ++c)
        query += "Col" + std::to_string(c) + "=T" + std::to_string(c) + ":DOUBLE:15;";
    if (rng.below(2) == 0)
        query += "Val30=~|1|2;";
    return query + "Rows=" + std::to_string(rng.below(60)) + ";";
}

// One draw in ten gets 1, 33 or 99 bytes, which is too small for most rows, so the bind refusal
// path runs often; the others go up to the largest 64-bit value.
std::uint64_t random_budget(Rng& rng) {
    const std::uint64_t small[] = {1, 33, 99};
    const std::uint64_t budgets[] = {1000, 4096, 65536, 1 << 20, 1 << 24, ~0ull};
    return rng.below(10) == 0 ? rng.pick(small) : rng.pick(budgets);
}

// Half the runs have no row limit. Of the rest, one in 20 asks for zero rows, and the others pick
// from the listed counts.
std::optional<std::uint64_t> random_row_limit(Rng& rng) {
    const std::uint64_t limits[] = {1, 2, 3, 5, 15, 17, 51, 85, 255, 257, 32766, 100000};
    if (rng.below(2) == 0)
        return std::nullopt;
    if (rng.below(20) == 0)
        return 0;
    return rng.pick(limits);
}

// Clean-up after a failure: sometimes the way the export does it, sometimes by dropping the statement
// unreset, so that the destructors meet the lying driver too.
void finish(std::shared_ptr<Statement>& statement, Rng& rng) {
    // Clean-up errors are swallowed because the seed's own exception is rethrown afterwards; the
    // statement is released either way.
    if (statement && rng.below(2) == 0) {
        try {
            statement->reset();
            statement->retire();
        } catch (const TarvOdbcError&) {
        } catch (const std::exception&) {
        }
    }
    // Dropping this reference runs the destructor whether or not reset ran.
    statement.reset();
}

void associate_all(Statement& statement) {
    SQLUSMALLINT number = 1;
    for (const ColumnDescription& description : statement.describe_columns())
        statement.associate_column(number++, make_bound_column(description, false, SQL_DOUBLE));
}

void csv_round(const std::shared_ptr<Connection>& connection, Rng& rng) {
    std::shared_ptr<Statement> statement;
    try {
        statement = Statement::create(connection);
        statement->prepare(random_query(rng));
        statement->execute();
        associate_all(*statement);
        statement->bind(random_budget(rng), random_row_limit(rng));
        (void)dump_rows(*statement);
        statement->reset();
        statement->retire();
    } catch (...) {
        finish(statement, rng);
        throw;
    }
}

// As the export writes an event file: through the filter into a temporary file beside the target,
// committed only when everything succeeded.
void event_round(const std::shared_ptr<Connection>& connection, Rng& rng,
                 const std::filesystem::path& target) {
    std::shared_ptr<Statement> statement;
    try {
        // run_seed later checks that a run ending before commit left the target's previous content
        // and no file starting with "~$" in the folder.
        utils::OpenTemp_fstream file(target, "chaos");
        boost::iostreams::filtering_ostream out;
        out.push(export_esg::iofilter_utf8_to_windows1252());
        out.push(file.stream());
        // Stream failures throw instead of only setting flags, so a failed write ends the seed.
        out.exceptions(std::ios::badbit | std::ios::failbit);
        export_esg::EventFileWriter writer(out);
        statement = Statement::create(connection);
        statement->prepare(event_query(rng));
        statement->execute();
        writer.write_header(statement->describe_columns());
        associate_all(*statement);
        statement->bind(random_budget(rng), random_row_limit(rng));
        while (statement->fetch()) {
            // A lying driver can report too few columns; the resulting logic_error is one that
            // is_layer_logic_error accepts.
            if (statement->columns().size() < export_esg::EventFileWriter::result_columns)
                throw std::logic_error("Expected Tensor columns");
            writer.write_block(statement->columns(), statement->rows_fetched());
        }
        statement->reset();
        statement->retire();
        // Flushing and then popping the filter chain pushes every converted byte into the file
        // before commit.
        out.flush();
        out.reset();
        file.commit();
    } catch (...) {
        finish(statement, rng);
        throw;
    }
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only these logic_error texts count as the layer's own; any other logic_error is a foreign
// failure.
bool is_layer_logic_error(const std::string& text) {
    return text == "Expected Tensor columns" || text.rfind("Does not support NUMERIC, column ", 0) == 0;
}

// One seed from start to end; returns how it ended.
Ending run_seed(std::uint64_t seed, const std::filesystem::path& folder) {
    Rng rng{seed};
    const std::filesystem::path target = folder / "all_events.esg_kavel";
    // Known content is written first so that a failed run that replaced the file can be detected
    // byte for byte.
    const std::string previous = "previous content\r\n";
    { std::ofstream(target, std::ios::binary) << previous; }
    bool event_written = false;
    Ending ending = normal;
    try {
        std::shared_ptr<Connection> connection = Connection::create();
        try {
            // The seed is passed to the fault driver as well, so the driver's lies and the local
            // random choices replay together.
            connection->connect(fault_connection_string("Chaos=" + std::to_string(seed)));
            csv_round(connection, rng);
            event_round(connection, rng, target);
            event_written = true;
            connection->disconnect();
            connection->retire();
        } catch (...) {
            // Half the failures disconnect first and half drop the connection still connected, so
            // both clean-up paths meet the lying driver.
            if (rng.below(2) == 0) {
                try {
                    connection->disconnect();
                    connection->retire();
                } catch (const TarvOdbcError&) {
                } catch (const std::exception&) {
                }
            }
            throw;
        }
    } catch (const TarvOdbcError& error) {
        // TarvOdbcError, bad_alloc_bytes, numeric cast failures and UTF-8 errors are the accepted
        // ways for the layer to refuse a lying driver.
        ending = layer_error;
        std::cerr << "Seed ended in: " << error.message() << std::endl;
    } catch (const utils::bad_alloc_bytes& error) {
        ending = layer_error;
        std::cerr << "Seed ended in: bad_alloc_bytes " << error.bytes() << std::endl;
    } catch (const boost::numeric::bad_numeric_cast& error) {
        ending = layer_error;
        std::cerr << "Seed ended in: " << error.what() << std::endl;
    } catch (const utf8::exception& error) {
        ending = layer_error;
        std::cerr << "Seed ended in: " << error.what() << std::endl;
    } catch (const std::logic_error& error) {
        if (is_layer_logic_error(error.what())) {
            ending = layer_error;
            std::cerr << "Seed ended in: " << error.what() << std::endl;
        } else {
            std::cerr << "CHAOS: foreign logic error: " << error.what() << std::endl;
            ending = foreign_error;
        }
    } catch (const std::exception& error) {
        // Anything else derived from std::exception is foreign; an exception not derived from it
        // escapes run_seed and terminates the child.
        std::cerr << "CHAOS: foreign exception: " << error.what() << std::endl;
        ending = foreign_error;
    }
    // These file checks replace the exception's verdict. The replacement check applies only when
    // the event file was not written, while the temporary-file scan applies to every seed.
    if (!event_written && read_file(target) != previous) {
        std::cerr << "CHAOS: the event file was replaced by a failed run" << std::endl;
        return replaced_after_failure;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("~$", 0) == 0) {
            std::cerr << "CHAOS: temporary file left: " << entry.path() << std::endl;
            return left_temporary;
        }
    return ending;
}

struct SeedRange {
    std::uint64_t first;
    std::uint64_t last;
};

// Without a dash, substr(0, npos) takes the whole text and both ends equal N; stoull throws on
// text that does not start with a number.
SeedRange seed_range() {
    const char* text = std::getenv("KAVEL_CHAOS_SEEDS");
    if (text == nullptr || *text == '\0')
        return {short_campaign_first, short_campaign_last};
    const std::string range = text;
    const std::size_t dash = range.find('-');
    const std::uint64_t first = std::stoull(range.substr(0, dash));
    return {first, dash == std::string::npos ? first : std::stoull(range.substr(dash + 1))};
}

struct SeedResult {
    std::uint64_t seed;
    std::string verdict;
    std::string log;
};

// Scans the child's stderr for sanitizer reports, terminate, and the "CHAOS: " lines that run_seed
// prints for its own failures.
bool has_report(const std::string& log) {
    for (const char* mark :
         {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "terminate called", "CHAOS: "})
        if (log.find(mark) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(OdbcChaos, EverySeedEndsNormallyOrInALayerError) {
    const SeedRange range = seed_range();
    ASSERT_LE(range.first, range.last);
    // Only the variable's presence is checked; its value is ignored.
    const bool in_process = std::getenv("KAVEL_CHAOS_IN_PROCESS") != nullptr;
    TempFolder folder;
    std::map<int, std::uint64_t> endings;
    std::vector<SeedResult> failures;
    const auto started = std::chrono::steady_clock::now();
    for (std::uint64_t seed = range.first; seed <= range.last; ++seed) {
        // A folder per seed means the temporary-file scan sees only that seed's files, and it is
        // removed afterwards.
        const std::filesystem::path seed_folder = folder / std::to_string(seed);
        std::filesystem::create_directories(seed_folder);
        if (in_process) {
            const Ending ending = run_seed(seed, seed_folder);
            ++endings[ending];
            // In process there is no log to scan, so only the ending decides.
            if (ending != normal && ending != layer_error)
                failures.push_back({seed, "ending " + std::to_string(ending), ""});
            std::filesystem::remove_all(seed_folder);
            continue;
        }
        const std::filesystem::path log_path = seed_folder / "stderr.log";
        // Flushing before fork keeps buffered output from being written twice, once by each
        // process.
        std::cout.flush();
        std::cerr.flush();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child's stderr goes to the log so the parent can scan it; if open fails, the
            // parent reads an empty log.
            const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0)
                ::dup2(log, 2);
            const Ending ending = run_seed(seed, seed_folder);
            // _exit skips destructors and atexit handlers inherited from the test process and does
            // not flush streams, hence this flush.
            std::cerr.flush();
            ::_exit(ending);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string log = read_file(log_path);
        std::string verdict;
        // A signal, an exit code other than normal or layer_error, or a report in the log fails
        // the seed, and the first of these found gives the verdict.
        if (WIFSIGNALED(status)) {
            verdict = "killed by signal " + std::to_string(WTERMSIG(status));
        } else if (WEXITSTATUS(status) != normal && WEXITSTATUS(status) != layer_error) {
            verdict = "exit status " + std::to_string(WEXITSTATUS(status));
        } else if (has_report(log)) {
            verdict = "report on the error stream";
        }
        // Deaths by signal are counted under -1.
        ++endings[WIFEXITED(status) ? WEXITSTATUS(status) : -1];
        if (!verdict.empty()) {
            // At once, so that a long campaign cut short still names what it found.
            std::cout << "Chaos seed " << seed << " failed: " << verdict << std::endl;
            failures.push_back({seed, verdict, log});
        }
        std::filesystem::remove_all(seed_folder);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "Chaos campaign: seeds " << range.first << "-" << range.last << " ("
              << range.last - range.first + 1 << ") in " << seconds << " s; normal " << endings[normal]
              << ", layer errors " << endings[layer_error] << ", failures " << failures.size() << std::endl;
    for (const SeedResult& failure : failures) {
        // Only the last 4000 characters of a log go into the failure message.
        const std::string tail =
            failure.log.size() > 4000 ? failure.log.substr(failure.log.size() - 4000) : failure.log;
        // Each failure names the command that replays just that seed.
        ADD_FAILURE() << "seed " << failure.seed << ": " << failure.verdict << "\n"
                      << tail << "\nReplay: KAVEL_CHAOS_SEEDS=" << failure.seed
                      << " ctest --test-dir build/sanitize -R test_odbc_chaos --output-on-failure";
    }
}
