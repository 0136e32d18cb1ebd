/*
 * Tests the column visitors on hand-built buffers laid out as a driver fills them. It covers CSV
 * quoting of single fields, the CSV dump of each value type, the errors raised for indicators no
 * driver should return, and the copy visitors that move a block into SQLLEN or string arrays. dump
 * runs one visit through a CSV visitor for one row and precision, and returns the text written.
 */
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/odbc_errors.h"
#include "tests/support/error_capture.h"

#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

using namespace tarvodbc;

namespace {

ColumnDescription column(const char* name) {
    return ColumnDescription{name, SQL_VARCHAR, 20, 0, true, false};
}

// One narrow text block laid out as a driver would: chars_per_value bytes per row.
struct TextBlock {
    // 21 bytes a row, a VARCHAR(20) plus its terminator, matching column().
    std::size_t chars = 21;
    std::vector<unsigned char> values;
    std::vector<SQLLEN> indicators;

    // Grows values by one zero-filled row and copies the text without a terminator; the indicator
    // is its byte length. A second add("ab") writes at offset 21 with indicator 2.
    void add(const std::string& text) {
        values.resize((indicators.size() + 1) * chars, 0);
        std::memcpy(values.data() + indicators.size() * chars, text.data(), text.size());
        indicators.push_back(static_cast<SQLLEN>(text.size()));
    }
    // A zero-filled row whose SQL_NULL_DATA indicator marks it as null.
    void add_null() {
        values.resize((indicators.size() + 1) * chars, 0);
        indicators.push_back(SQL_NULL_DATA);
    }
};

template <typename Visit> std::string dump(std::size_t row, int precision, Visit visit) {
    std::ostringstream out;
    std::string scratch;
    ColumnVisitor_DumpToCSV_UTF8 visitor(scratch, out, precision, row);
    visit(visitor);
    return out.str();
}

} // namespace

// A field is quoted when it holds a comma, a quote or a line feed, or begins or ends with a space
// or tab. Quotes inside are doubled, so one quote becomes four characters. A lone carriage return,
// inner spaces and UTF-8 bytes pass unquoted, and an empty value stays empty.
TEST(CsvQuoting, QuotesOnlyWhatWouldOtherwiseBreakTheField) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {" leading", "\" leading\""},
        {"\tleading tab", "\"\tleading tab\""},
        {"trailing ", "\"trailing \""},
        {"trailing\t", "\"trailing\t\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"carriage\rreturn", "carriage\rreturn"},
        {"inner space", "inner space"},
        {"\"", "\"\"\"\""},
        {"M\xC3\xBCller", "M\xC3\xBCller"},
    };
    for (const auto& [value, expected] : cases) {
        std::string out;
        append_csv_field(out, value);
        EXPECT_EQ(out, expected) << "value: " << value;
    }
}

// Null and the empty string both give an empty field, so the CSV cannot tell them apart.
TEST(CsvDump, TextIsQuotedAndNullIsAnEmptyField) {
    TextBlock block;
    block.add("a,b");
    block.add_null();
    block.add("");
    // Indicator 20 fills the 21-byte row except for the terminator, so it is read whole and not
    // taken as truncated.
    block.add(std::string(20, 'x')); // exactly the declared size: read whole
    const ColumnDescription d = column("NAME");
    const auto text_at = [&](std::size_t row) {
        return dump(row, 9, [&](ColumnVisitor& v) {
            v.visit_text(d, block.values.data(), block.chars, block.indicators.data());
        });
    };
    EXPECT_EQ(text_at(0), "\"a,b\"");
    EXPECT_EQ(text_at(1), "");
    EXPECT_EQ(text_at(2), "");
    EXPECT_EQ(text_at(3), std::string(20, 'x'));
}

// Eleven char16_t hold a WVARCHAR(10) plus its terminator. The indicator counts bytes, so the four
// characters give 8. The comma in the converted UTF-8 makes it quoted.
TEST(CsvDump, WideTextIsConvertedToUtf8AndQuoted) {
    const std::u16string value = u"\u00fc, \u20ac";
    std::vector<char16_t> values(11, 0);
    std::memcpy(values.data(), value.data(), value.size() * 2);
    const SQLLEN indicator = static_cast<SQLLEN>(value.size() * 2);
    const ColumnDescription d{"W", SQL_WVARCHAR, 10, 0, true, false};
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_wtext(d, values.data(), 11, &indicator); }),
              "\"\xC3\xBC, \xE2\x82\xAC\"");
}

TEST(CsvDump, NumbersDatesAndFlags) {
    const ColumnDescription d = column("X");
    const SQLLEN ok8 = 8, ok4 = 4, ok1 = 1, ok16 = 16, ok6 = 6, null = SQL_NULL_DATA;
    const double pi = 3.14159265358979;
    EXPECT_EQ(dump(0, 14, [&](ColumnVisitor& v) { v.visit_double(d, &pi, &ok8); }), "3.1415926535898");
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_double(d, &pi, &ok8); }), "3.14159265");
    const double big = 1.5e20;
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_double(d, &big, &ok8); }), "1.5e+20");
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_double(d, &pi, &null); }), "");
    const float tenth = 1.1f;
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_float(d, &tenth, &ok4); }), "1.10000002");
    const std::int32_t negative = -42;
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_int32(d, &negative, &ok4); }), "-42");
    const std::uint64_t huge = 18446744073709551615ull;
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_uint64(d, &huge, &ok8); }), "18446744073709551615");
    const signed char tiny = -7;
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_int8(d, &tiny, &ok1); }), "-7");
    const unsigned char flags[] = {1, 0, 2};
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_bit(d, &flags[0], &ok1); }), "true");
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_bit(d, &flags[1], &ok1); }), "false");
    EXPECT_EQ(error_text<LibraryBug>(
                  [&] { (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_bit(d, &flags[2], &ok1); }); }),
              "Bit data was not zero or one, column X");

    // The nanosecond fraction is cut to milliseconds, not rounded: 999999999 gives .999 and the
    // second stays at 07.
    const TIMESTAMP_STRUCT late{2024, 3, 7, 5, 6, 7, 999999999};
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_timestamp(d, &late, &ok16); }),
              "2024-03-07 05:06:07.999");
    // The year is padded to four digits: 999 prints as 0999.
    const TIMESTAMP_STRUCT whole{999, 12, 31, 23, 59, 0, 0};
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_timestamp(d, &whole, &ok16); }),
              "0999-12-31 23:59:00.000");
    const DATE_STRUCT date{2024, 3, 7};
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_date(d, &date, &ok6); }), "2024-03-07");
    const TIME_STRUCT time{9, 5, 0};
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_time(d, &time, &ok6); }), "09:05:00");

    // Binary is not dumped: the placeholder gives the indicated length (6), not the buffer size
    // (8).
    const unsigned char blob[8] = {'s', 'e', 'c', 'r', 'e', 't', 0, 0};
    const SQLLEN six = 6;
    EXPECT_EQ(dump(0, 9, [&](ColumnVisitor& v) { v.visit_binary(d, blob, 8, &six); }),
              "Binary Blob (6 bytes), ");

    // visit_numeric fails with an error that can be caught as std::logic_error and names the
    // column.
    const SQL_NUMERIC_STRUCT numeric{};
    EXPECT_EQ(error_text<std::logic_error>(
                  [&] { (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_numeric(d, &numeric, &ok1); }); }),
              "Does not support NUMERIC, column X");
}

// Every indicator a reader cannot accept raises an error ending in the column's name. The tags
// (str), (T) and (bin) tell text, fixed-size and binary readers apart.
TEST(RowReaders, ImpossibleIndicatorsNameTheColumn) {
    const ColumnDescription d = column("NAME");
    TextBlock block;
    // With a 51-byte row, 50 bytes hold text and one the terminator, so indicator 51 means the
    // value was truncated.
    block.chars = 51; // a VARCHAR(50)
    block.add("x");
    const auto text_with = [&](SQLLEN indicator) {
        block.indicators[0] = indicator;
        return error_text<LibraryBug>([&] {
            (void)dump(0, 9, [&](ColumnVisitor& v) {
                v.visit_text(d, block.values.data(), block.chars, block.indicators.data());
            });
        });
    };
    EXPECT_EQ(text_with(51), "String truncated, buffer=50 wanted=51, column NAME");
    EXPECT_EQ(text_with(SQL_NO_TOTAL), "Does not support SQL_NO_TOTAL, column NAME");
    EXPECT_EQ(text_with(-7), "Did not expect indicator element < 0, (str) saw: -7, column NAME");

    // Eight char16_t leave room for 7 characters. An indicator of 7 bytes is odd, and 16 bytes
    // asks for 8 characters.
    const char16_t wide[8] = {u'a', u'b', u'c', u'd'};
    const SQLLEN odd = 7;
    EXPECT_EQ(error_text<LibraryBug>(
                  [&] { (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_wtext(d, wide, 8, &odd); }); }),
              "String indicated length (7) not divisible by character size (2), column NAME");
    const SQLLEN sixteen = 16; // 8 characters where 7 fit
    EXPECT_EQ(error_text<LibraryBug>(
                  [&] { (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_wtext(d, wide, 8, &sixteen); }); }),
              "String truncated, buffer=7 wanted=8, column NAME");

    const double value = 1;
    const SQLLEN four = 4, minus_three = -3;
    // A double must be indicated as 8 bytes, so 4 is refused.
    EXPECT_EQ(error_text<LibraryBug>(
                  [&] { (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_double(d, &value, &four); }); }),
              "Indicated size did not match expected size, column NAME");
    EXPECT_EQ(error_text<LibraryBug>([&] {
                  (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_double(d, &value, &minus_three); });
              }),
              "Did not expect indicator element < 0, (T) saw: -3, column NAME");
    const unsigned char blob[4] = {};
    const SQLLEN five = 5;
    // Binary keeps no terminator, so the 4-byte buffer holds 4 bytes and 5 is truncated.
    EXPECT_EQ(error_text<LibraryBug>(
                  [&] { (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_binary(d, blob, 4, &five); }); }),
              "Binary truncated, buffer=4 wanted=5, column NAME");
    EXPECT_EQ(error_text<LibraryBug>([&] {
                  (void)dump(0, 9, [&](ColumnVisitor& v) { v.visit_binary(d, blob, 4, &minus_three); });
              }),
              "Did not expect indicator element < 0, (bin) saw: -3, column NAME");
}

TEST(CopyVisitors, CopyABlockAndRejectOtherTypes) {
    const ColumnDescription d = column("COUNT");
    const double values[] = {2.9, -2.9, 0, 1e30};
    const SQLLEN indicators[] = {8, 8, SQL_NULL_DATA, 8};
    SQLLEN out[3] = {};
    ColumnVisitor_CopySQLLEN copy(out, 3);
    copy.visit_double(d, values, indicators);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], -2);
    EXPECT_EQ(out[2], -1);
    ColumnVisitor_CopySQLLEN too_big(out, 4);
    EXPECT_THROW(too_big.visit_double(d, values, indicators), boost::numeric::positive_overflow);
    // 2^63 is one past the largest SQLLEN, so even an unsigned 64-bit value overflows.
    const std::uint64_t wide[] = {9223372036854775808ull};
    const SQLLEN eight = 8;
    EXPECT_THROW(ColumnVisitor_CopySQLLEN(out, 1).visit_uint64(d, wide, &eight),
                 boost::numeric::positive_overflow);

    TextBlock block;
    block.add("first");
    block.add_null();
    // Starting from "stale" shows that a null row is overwritten with the empty string, not left
    // as it was.
    std::string strings[2] = {"stale", "stale"};
    ColumnVisitor_CopyStrings(strings, 2)
        .visit_text(d, block.values.data(), block.chars, block.indicators.data());
    EXPECT_EQ(strings[0], "first");
    EXPECT_EQ(strings[1], "");

    // Each copy visitor accepts only its own kind of source; a double into strings or text into
    // SQLLEN throws LibraryError_FormatVisit naming the column.
    EXPECT_EQ(error_text<LibraryError_FormatVisit>(
                  [&] { ColumnVisitor_CopyStrings(strings, 1).visit_double(d, values, indicators); }),
              "Format conversion not supported, column COUNT");
    EXPECT_EQ(error_text<LibraryError_FormatVisit>([&] {
                  ColumnVisitor_CopySQLLEN(out, 1).visit_text(d, block.values.data(), block.chars,
                                                              block.indicators.data());
              }),
              "Format conversion not supported, column COUNT");
}
