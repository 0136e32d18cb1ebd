// Writes an ESG-style SQLite database with random but realistic mine-seismic
// events, for exercising the export against the SQLite ODBC driver.

#include "tools/gen_esg_db/esg_db_writer.hpp"
#include "tools/gen_esg_db/esg_model.hpp"

#include <charconv>
#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Printed for --help and after every usage error.
constexpr std::string_view usage_text =
    "usage: gen_esg_db --out FILE --events N [--seed S] [--days D] [--end YYYY-MM-DD]\n"
    "                  [--no-index] [--tensor-index]\n"
    "  --out FILE     database file to write (replaced if it exists)\n"
    "  --events N     number of rows in table Source\n"
    "  --seed S       random seed (default 1); the same seed gives the same file\n"
    "  --days D       days covered, ending with the end date (default 400)\n"
    "  --end DATE     last day covered (default today, local time)\n"
    "  --no-index     leave out the index on Source(DateTime)\n"
    "  --tensor-index add an index on SeismicMomentTensor(TrgID, SiteID, ModTime);\n"
    "                 without it SQLite needs time quadratic in the number of\n"
    "                 solutions for the event query\n";

// What parse_command_line hands to main: the output path, the generator options and the index
// choice that is passed to the writer's finish.
struct CommandLine {
    std::string out;
    esg_gen::GeneratorOptions options;
    esg_gen::IndexChoice indexes;
};

// Separates command-line mistakes from other failures. main prints the usage text and exits with 2
// only for this type.
class UsageError : public std::exception {
public:
    explicit UsageError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Parses the whole text as T. Trailing characters as in "12x", an empty value and values out of
// T's range all fail, and for unsigned types a leading minus sign fails too.
template <typename T> T parse_number(std::string_view option, std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError(std::string(option) + " needs a non-negative whole number, got '" +
                         std::string(text) + "'");
    return value;
}

// Today's date in the local time zone, via the POSIX localtime_r, whose tm_year counts from 1900
// and tm_mon from 0.
std::chrono::sys_days local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    return sys_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                    day{static_cast<unsigned>(local.tm_mday)}};
}

// Options may come in any order. The two flag options take no value, the others consume the next
// argument, and a repeated option keeps its last value. --out and --events are required, and --end
// defaults to the local date of today.
CommandLine parse_command_line(int argc, char** argv) {
    CommandLine result;
    std::optional<std::uint64_t> events;
    std::optional<std::chrono::sys_days> end;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--no-index") {
            result.indexes.source_datetime = false;
            continue;
        }
        if (option == "--tensor-index") {
            result.indexes.tensor_solutions = true;
            continue;
        }
        if (option != "--out" && option != "--events" && option != "--seed" && option != "--days" &&
            option != "--end")
            throw UsageError("unknown option '" + std::string(option) + "'");
        if (i + 1 >= argc)
            throw UsageError(std::string(option) + " needs a value");
        const std::string_view value = argv[++i];
        if (option == "--out") {
            result.out = value;
        } else if (option == "--events") {
            events = parse_number<std::uint64_t>(option, value);
        } else if (option == "--seed") {
            result.options.seed = parse_number<std::uint64_t>(option, value);
        } else if (option == "--days") {
            // For int, parse_number accepts a minus sign, so negative day counts reach the range
            // check below and fail there.
            result.options.days = parse_number<int>(option, value);
            // Beyond a few centuries the microsecond times would overflow.
            if (result.options.days < 1 || result.options.days > 100000)
                throw UsageError("--days must be between 1 and 100000");
        } else {
            end = esg_gen::parse_date(value);
            if (!end)
                throw UsageError("--end needs a date YYYY-MM-DD, got '" + std::string(value) + "'");
        }
    }
    if (result.out.empty())
        throw UsageError("--out is required");
    if (!events)
        throw UsageError("--events is required");
    result.options.events = *events;
    result.options.end = end ? *end : local_today();
    return result;
}

} // namespace

// Help is looked for before parsing, so --help works even next to an unknown or incomplete option.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << usage_text;
            return 0;
        }
    }
    try {
        const CommandLine command_line = parse_command_line(argc, argv);
        esg_gen::EventGenerator generator(command_line.options);
        esg_gen::EsgDbWriter writer(command_line.out);
        esg_gen::SourceRow event;
        std::vector<esg_gen::TensorRow> tensors;
        // Each event and its solutions go to the writer as soon as they are generated. The same
        // event and tensors objects are refilled on every call.
        while (generator.next(event, tensors))
            writer.add(event, tensors);
        // Called once, after all rows are added, with the index choice from the command line.
        writer.finish(command_line.indexes);
        std::cout << "wrote " << writer.event_count() << " events and " << writer.tensor_count()
                  << " moment-tensor solutions to " << command_line.out << '\n';
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "gen_esg_db: " << error.what() << '\n' << usage_text;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "gen_esg_db: " << error.what() << '\n';
        return 1;
    }
}
