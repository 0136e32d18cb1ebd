/*
 * Tests the export of seismic events to a comma-separated event file, covering four parts: a UTF-8
 * to Windows-1252 output filter, the moment tensor built from three eigenvalues and three
 * eigenvector rows, the visitor that gathers those twelve inputs per row from bound ODBC columns,
 * and the writer's header and guards. The last test runs the parts in the order an export needs
 * them. It builds a SQLite fixture, runs the event query through the ODBC layer, binds the columns
 * and fetches blocks. Each block goes through EventFileWriter into a filtering stream whose first
 * stage is the Windows-1252 filter. The filter's dropped-byte count is read from the chain's own
 * copy after a flush and before the chain is reset.
 */
#include "export_esg/event_file_writer.h"
#include "export_esg/event_queries.h"
#include "export_esg/iofilter_utf8_to_windows1252.h"
#include "export_esg/moment_tensor.h"
#include "tests/support/error_capture.h"
#include "tools/gen_esg_db/esg_db_writer.hpp"

#include "tarvodbc/bound_column.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "utils1/files/open_temp.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using export_esg::EventFileWriter;
using export_esg::iofilter_utf8_to_windows1252;
using export_esg::MomentTensor;
using export_esg::TensorInputs;

namespace {

// ---------------------------------------------------------------------------------------------------
// Windows-1252 filter

struct Filtered {
    // The converted output as the sink received it.
    std::string bytes;
    // Bytes the filter discarded because they begin no sequence, such as a lone continuation byte.
    std::uint64_t dropped = 0;
    // True when the input ended part-way through a multi-byte sequence whose remaining bytes are
    // still awaited.
    bool inside_sequence = false;
};

// Through a real chain, in pieces, so that sequences also cross the filter's write calls.
Filtered filter_through_chain(const std::vector<std::string>& pieces) {
    // Each piece is written and flushed on its own, so the filter's write is called once per piece
    // and a sequence split between pieces must be completed from state the filter keeps.
    Filtered result;
    // The filter sits before the back_inserter, so result.bytes receives only converted bytes.
    boost::iostreams::filtering_ostream out;
    out.push(iofilter_utf8_to_windows1252());
    out.push(boost::iostreams::back_inserter(result.bytes));
    for (const std::string& piece : pieces) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        // Flushing after every piece pushes it to the sink now, instead of letting the chain
        // buffer several pieces into one call.
        out.flush();
    }
    // The chain holds its own copy of the filter, so the counters are read from component 0 and
    // not from the temporary pushed above. This must happen before reset, which takes the
    // components out of the chain.
    const auto* filter = out.component<iofilter_utf8_to_windows1252>(0);
    result.dropped = filter->dropped_bytes();
    result.inside_sequence = filter->inside_sequence();
    out.reset();
    return result;
}

// One conversion: name shows in SCOPED_TRACE, output is the exact byte string expected and dropped
// is the expected discarded-byte count.
struct FilterCase {
    const char* name;
    std::string input;
    std::string output;
    std::uint64_t dropped;
};

TEST(Utf8ToWindows1252, ConvertsEachCharacterToOneByte) {
    using namespace std::string_literals;
    // Each character becomes the low eight bits of its code point: the pair C3 BC gives FC, and
    // each of the two characters above U+00FF keeps only its low byte. An unfinished tail is
    // neither written nor counted as dropped, while in 'bytes that start nothing' all five bytes
    // before x are dropped and counted.
    const FilterCase cases[] = {
        {"ascii", "Plain, \"quoted\"\r\n\ttext ~!", "Plain, \"quoted\"\r\n\ttext ~!", 0},
        {"nul byte", "a\0b"s, "a\0b"s, 0},
        {"u-umlaut", "\xC3\xBC", "\xFC", 0},
        {"latin-1 range ends", "\xC2\x80|\xC2\xA0|\xC3\xBF", "\x80|\xA0|\xFF", 0},
        {"german",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xFC\xDF"
         "e",
         0},
        {"euro sign keeps its low eight bits", "5\xE2\x82\xAC", "5\xAC", 0},
        {"two bytes above U+00FF", "\xC4\x80\xC5\x93", "\x00\x53"s, 0},
        {"four bytes U+1F642", "a\xF0\x9F\x99\x82z", "aBz", 0},
        {"five-byte lead", "\xF8\x88\x80\x80\xA9", ")", 0},
        {"stray continuation",
         "a\x80"
         "b",
         "ab", 1},
        {"bytes that start nothing", "\xBF\xFC\xFD\xFE\xFFx", "x", 5},
        {"continuation not checked",
         "\xC3"
         "A!",
         "\x81!", 0},
        {"tail of an unfinished sequence", "ab\xE2\x82", "ab", 0},
    };
    // Every case runs twice, once as a single write and once byte by byte, and both runs must give
    // the same bytes and the same count.
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Filtered whole = filter_through_chain({c.input});
        EXPECT_EQ(whole.bytes, c.output);
        EXPECT_EQ(whole.dropped, c.dropped);
        // One byte per write: the state must carry over between the filter's calls.
        std::vector<std::string> bytes;
        // emplace_back(1, b) makes a one-byte string even for a NUL byte, so the 'nul byte' case
        // is split like the others.
        for (char b : c.input)
            bytes.emplace_back(1, b);
        const Filtered split = filter_through_chain(bytes);
        EXPECT_EQ(split.bytes, c.output);
        EXPECT_EQ(split.dropped, c.dropped);
    }
}

// inside_sequence tells a caller that trailing bytes were held back: the first input lacks the
// last byte of a three-byte sequence, and the second supplies it.
TEST(Utf8ToWindows1252, AnUnfinishedSequenceIsVisibleAndWritesNothing) {
    EXPECT_TRUE(filter_through_chain({"ab\xE2\x82"}).inside_sequence);
    EXPECT_FALSE(filter_through_chain({"ab\xE2\x82\xAC"}).inside_sequence);
    // Three of the four bytes of a four-byte sequence produce no output at all.
    EXPECT_EQ(filter_through_chain({"\xF0\x9F\x99"}).bytes, "");
}

TEST(Utf8ToWindows1252, TheCountLivesInTheChainsCopy) {
    // push copies the filter into the chain, so the two dropped bytes are counted in the chain's
    // copy while this object keeps a count of zero.
    iofilter_utf8_to_windows1252 original;
    std::string sink;
    boost::iostreams::filtering_ostream out;
    out.push(original);
    out.push(boost::iostreams::back_inserter(sink));
    out << "x\x80\x80y";
    out.flush();
    EXPECT_EQ(out.component<iofilter_utf8_to_windows1252>(0)->dropped_bytes(), 2u);
    EXPECT_EQ(original.dropped_bytes(), 0u);
    EXPECT_EQ(sink, "xy");
}

// Accepts a fixed number of bytes, then refuses every further one.
class LimitedSink {
public:
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    // Only a pointer to out is kept, so copies of the sink append to the same string, which must
    // outlive them.
    LimitedSink(std::string& out, std::size_t limit) : out_(&out), limit_(limit) {}
    std::streamsize write(const char* s, std::streamsize n) {
        // Room is the limit minus what is already stored. With limit 4 and three bytes stored, a
        // write of 5 takes 1 and returns 1, which the filter sees as a refusal of the rest.
        const auto room = static_cast<std::streamsize>(limit_ - out_->size());
        const std::streamsize taken = std::min(n, room);
        out_->append(s, static_cast<std::size_t>(taken));
        return taken;
    }
    // Lets a later write accept more, so a refused write can be resumed.
    void raise_limit(std::size_t limit) { limit_ = limit; }

private:
    std::string* out_;
    std::size_t limit_;
};

TEST(Utf8ToWindows1252, ARefusedByteStopsTheWriteAtWhatWasConsumed) {
    struct RefusalCase {
        const char* name;
        std::string input;
        std::size_t limit;
        std::streamsize consumed;
        std::string accepted;
    };
    // consumed counts the input bytes the filter is done with. In 'end of a sequence refused', a
    // and the first two bytes of the sequence count (3), but the last byte, whose output was
    // refused, does not. In the last case the sink takes a, b, the converted pair and c (4 bytes),
    // while five input bytes were consumed.
    const RefusalCase cases[] = {
        {"nothing accepted", "abc", 0, 0, ""},
        {"ascii", "abcdef", 2, 2, "ab"},
        {"end of a sequence refused", "a\xE2\x82\xACz", 1, 3, "a"},
        {"dropped bytes are consumed", "a\x80\x80z", 1, 3, "a"},
        {"everything fits", "a\xC3\xBC", 2, 3, "a\xFC"},
        {"a run of ascii cut short after a sequence",
         "ab\xC3\xBC"
         "cdef",
         4, 5,
         "ab\xFC"
         "c"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        iofilter_utf8_to_windows1252 filter;
        std::string out;
        LimitedSink sink(out, c.limit);
        // The filter is called directly with the sink as its device, so the return value is
        // exactly what the filter reports as consumed.
        EXPECT_EQ(filter.write(sink, c.input.data(), static_cast<std::streamsize>(c.input.size())),
                  c.consumed);
        EXPECT_EQ(out, c.accepted);
    }
}

TEST(Utf8ToWindows1252, WritingTheRefusedRestAgainContinuesTheSequence) {
    iofilter_utf8_to_windows1252 filter;
    std::string out;
    LimitedSink sink(out, 1);
    const std::string input = "a\xE2\x82\xAC\xC3\xBC!";
    // With limit 1 the first write takes a and the first two bytes of the three-byte sequence,
    // returns 3 and leaves the filter inside that sequence. After the limit is raised, writing
    // from offset 3 completes the sequence with its last byte, so its output byte appears once and
    // nothing is dropped.
    const std::streamsize first =
        filter.write(sink, input.data(), static_cast<std::streamsize>(input.size()));
    ASSERT_EQ(first, 3);
    EXPECT_TRUE(filter.inside_sequence());
    sink.raise_limit(100);
    EXPECT_EQ(filter.write(sink, input.data() + first, static_cast<std::streamsize>(input.size()) - first),
              static_cast<std::streamsize>(input.size()) - first);
    EXPECT_EQ(out, "a\xAC\xFC!");
    EXPECT_EQ(filter.dropped_bytes(), 0u);
}

// ---------------------------------------------------------------------------------------------------
// Moment tensor

TensorInputs inputs_of(const double (&eigenvalues)[3], const double (&rows)[3][3]) {
    // Slots 0 to 2 hold the eigenvalues, and component j of eigenvector i goes to slot 3 + 3i + j,
    // so e3z (i = 2, j = 2) lands in slot 11.
    TensorInputs inputs{};
    for (int i = 0; i < 3; ++i) {
        inputs[i] = eigenvalues[i];
        for (int j = 0; j < 3; ++j)
            inputs[3 + 3 * i + j] = rows[i][j];
    }
    return inputs;
}

// Σ λk ek ekᵀ with the eigenvectors as given.
MomentTensor sum_of_outer_products(const double (&eigenvalues)[3], const double (&e)[3][3]) {
    // Builds the full symmetric matrix, taking each row as one eigenvector, then returns its upper
    // triangle in the order xx, xy, xz, yy, yz, zz.
    double m[3][3] = {};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] += eigenvalues[k] * e[k][i] * e[k][j];
    return {m[0][0], m[0][1], m[0][2], m[1][1], m[1][2], m[2][2]};
}

// V·D·Vᵀ: the eigenvectors taken as columns, which is the wrong reading of the stored rows.
MomentTensor eigenvectors_as_columns(const double (&eigenvalues)[3], const double (&e)[3][3]) {
    // e[i][k] reads column k. For the rows 0.6 0.8 0 and -0.8 0.6 0 with eigenvalues 2 and -1,
    // this gives xy = -1.44, where the row reading gives +1.44.
    double m[3][3] = {};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] += e[i][k] * eigenvalues[k] * e[j][k];
    return {m[0][0], m[0][1], m[0][2], m[1][1], m[1][2], m[2][2]};
}

// Same component order as the tensor columns of the event file header, XX to ZZ.
std::vector<double> components(const MomentTensor& t) {
    return {t.xx, t.xy, t.xz, t.yy, t.yz, t.zz};
}

TEST(MomentTensor, UnitAxesGiveTheEigenvaluesOnTheDiagonal) {
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const MomentTensor t = export_esg::moment_tensor(inputs_of({1, 0, -1}, axes));
    EXPECT_EQ(components(t), (std::vector<double>{1, 0, 0, 0, 0, -1}));
    // std::signbit catches a negative zero, which compares equal to 0 and so passes the EXPECT_EQ
    // above.
    EXPECT_FALSE(std::signbit(t.xy) || std::signbit(t.xz) || std::signbit(t.yy) || std::signbit(t.yz));
}

TEST(MomentTensor, EigenvectorsAreTheRowsAndAreNotNormalised) {
    // Rotation from Euler angles (z, then x, then z); its rows are the eigenvectors.
    const auto rotation = [](double a, double b, double c, double(&r)[3][3]) {
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        const double cc = std::cos(c), sc = std::sin(c);
        const double rows[3][3] = {{ca * cc - sa * cb * sc, -ca * sc - sa * cb * cc, sa * sb},
                                   {sa * cc + ca * cb * sc, -sa * sc + ca * cb * cc, -ca * sb},
                                   {sb * sc, sb * cc, cb}};
        std::copy(&rows[0][0], &rows[0][0] + 9, &r[0][0]);
    };
    struct Case {
        const char* name;
        double eigenvalues[3];
        double rows[3][3];
    };
    // The first two cases give their rows directly: a rotation about z, and axes of lengths 2,
    // about 0.707 and about 4.24, which are not unit vectors. The last two start with zero rows
    // that are filled from Euler angles below.
    std::vector<Case> cases = {
        {"rotation about z", {2, -1, 0.5}, {{0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}}},
        {"scaled axes", {1, 2, 3}, {{2, 0, 0}, {0, 0.5, 0.5}, {0, -3, 3}}},
        {"general rotation", {3.5e12, -1.25e12, -2.25e12}, {}},
        {"another rotation", {-7, 0.25, 4}, {}},
    };
    rotation(0.3, 1.1, -0.7, cases[2].rows);
    rotation(2.0, -0.4, 1.9, cases[3].rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MomentTensor t = export_esg::moment_tensor(inputs_of(c.eigenvalues, c.rows));
        const std::vector<double> expected = components(sum_of_outer_products(c.eigenvalues, c.rows));
        const std::vector<double> wrong = components(eigenvectors_as_columns(c.eigenvalues, c.rows));
        const std::vector<double> actual = components(t);
        // scale is nine times the largest eigenvalue magnitude: 27 for 'scaled axes', which allows
        // an error of 2.7e-13 per component.
        double scale = 0;
        for (double e : c.eigenvalues)
            scale = std::max(scale, std::abs(e) * 9);
        double largest_gap_to_wrong = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(actual[i], expected[i], scale * 1e-14) << "component " << i;
            largest_gap_to_wrong = std::max(largest_gap_to_wrong, std::abs(actual[i] - wrong[i]));
        }
        // Each case must also differ from the column reading by more than scale·1e-3, so a case
        // where both readings agree could not pass and the wrong reading is always caught.
        EXPECT_GT(largest_gap_to_wrong, scale * 1e-3);
    }
}

TEST(MomentTensor, ScaledEigenvectorScalesTheTensorByItsSquare) {
    const double axes[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // xx is 1.5 × 2 × 2 = 6: the vector's length of 2 enters squared because it is not normalised.
    EXPECT_EQ(export_esg::moment_tensor(inputs_of({1.5, 0, 0}, axes)).xx, 6.0);
}

// ---------------------------------------------------------------------------------------------------
// Collecting the tensor inputs of a block

using export_esg::detail::ColumnVisitor_Calculate_MT_From_Eigens;

// Only the name and SQL type vary between the descriptions these tests need.
tarvodbc::ColumnDescription tensor_column(const char* name, SQLSMALLINT type = SQL_DOUBLE) {
    return tarvodbc::ColumnDescription{name, type, 15, 0, true, false};
}

TEST(TensorInputCollection, CopiesValuesAndMarksRowsWithANull) {
    export_esg::TensorInputTable table(3);
    export_esg::InvalidRows invalid(3);
    // Three rows. set_component picks which of the twelve input slots the next visited column
    // fills: here 0 (Ev1) and later 11 (e3z).
    ColumnVisitor_Calculate_MT_From_Eigens visitor(table, invalid, 3);

    const double ev1[] = {1.5, 2.5, 3.5};
    const SQLLEN ev1_ind[] = {sizeof(double), SQL_NULL_DATA, sizeof(double)};
    visitor.set_component(0);
    // Row 1 is NULL, so it is marked invalid and its slots are left untouched.
    visitor.visit_double(tensor_column("Ev1"), ev1, ev1_ind);

    const float ev2[] = {1.1f, 0, -4.0f};
    const SQLLEN ev2_ind[] = {sizeof(float), 0 /* wrong size, but in a row already invalid */, sizeof(float)};
    visitor.set_component(11);
    visitor.visit_float(tensor_column("e3z", SQL_REAL), ev2, ev2_ind);

    EXPECT_FALSE(invalid.test(0));
    EXPECT_TRUE(invalid.test(1));
    EXPECT_FALSE(invalid.test(2));
    EXPECT_EQ(table[0][0], 1.5);
    EXPECT_EQ(table[2][0], 3.5);
    // The float is widened to double, so the stored value is the double of 1.1f and not 1.1.
    EXPECT_EQ(table[0][11], static_cast<double>(1.1f));
    EXPECT_EQ(table[2][11], -4.0);
    // The invalid row was never written.
    EXPECT_EQ(table[1][0], 0.0);
    EXPECT_EQ(table[1][11], 0.0);

    // Marks accumulate across columns: a NULL in row 2 of a later column invalidates that row too,
    // while a zero value in row 0 leaves it valid.
    const double e1x[] = {0, 0, 0};
    const SQLLEN e1x_ind[] = {sizeof(double), sizeof(double), SQL_NULL_DATA};
    visitor.set_component(3);
    visitor.visit_double(tensor_column("e1x"), e1x, e1x_ind);
    EXPECT_FALSE(invalid.test(0));
    EXPECT_TRUE(invalid.test(2));
}

TEST(TensorInputCollection, OtherColumnTypesAreRefusedByName) {
    export_esg::TensorInputTable table(1);
    export_esg::InvalidRows invalid(1);
    ColumnVisitor_Calculate_MT_From_Eigens visitor(table, invalid, 1);
    visitor.set_component(0);
    // Only double and float columns are accepted; an integer or text column throws
    // LibraryError_FormatVisit naming the column.
    const std::int32_t value[] = {1};
    const SQLLEN ind[] = {sizeof(std::int32_t)};
    EXPECT_EQ(error_text<tarvodbc::LibraryError_FormatVisit>(
                  [&] { visitor.visit_int32(tensor_column("Ev1", SQL_INTEGER), value, ind); }),
              "Format conversion not supported, column Ev1");
    const unsigned char text[] = "1.5";
    const SQLLEN text_ind[] = {3};
    EXPECT_EQ(error_text<tarvodbc::LibraryError_FormatVisit>(
                  [&] { visitor.visit_text(tensor_column("e2y", SQL_VARCHAR), text, 4, text_ind); }),
              "Format conversion not supported, column e2y");
}

TEST(TensorInputCollection, ABadIndicatorOfAValidRowIsAnError) {
    export_esg::TensorInputTable table(1);
    export_esg::InvalidRows invalid(1);
    ColumnVisitor_Calculate_MT_From_Eigens visitor(table, invalid, 1);
    visitor.set_component(2);
    const double value[] = {1};
    // 4 is not the size of a double. For a row that is not NULL this is an error naming the
    // column, while the same mismatch in an invalid row passed in the earlier test.
    const SQLLEN ind[] = {4};
    EXPECT_EQ(
        error_text<tarvodbc::TarvOdbcError>([&] { visitor.visit_double(tensor_column("Ev3"), value, ind); }),
        "Indicated size did not match expected size, column Ev3");
}

// ---------------------------------------------------------------------------------------------------
// Header and guards of the writer

std::vector<tarvodbc::ColumnDescription> descriptions(const std::vector<std::string>& names) {
    std::vector<tarvodbc::ColumnDescription> result;
    for (const std::string& name : names)
        result.push_back(tarvodbc::ColumnDescription{name, SQL_DOUBLE, 15, 0, true, false});
    return result;
}

TEST(EventFileHeader, NamesTheFirst28ColumnsQuotedWhereNeededThenTheTensor) {
    // Forty columns c1 to c40, some renamed below to check quoting.
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i)
        names.push_back("c" + std::to_string(i));
    names[0] = "Serial Time";
    names[1] = "a,b";
    names[2] = " lead";
    names[3] = "say \"x\"";
    names[27] = "trail\t";
    // names[28] is column 29. It holds a comma and would need quotes, so its absence shows the
    // header stops after 28 names.
    names[28] = "never, written";
    std::ostringstream out;
    EventFileWriter writer(out);
    writer.write_header(descriptions(names));
    // A name is quoted when it holds a comma or a quote, or begins with a space or ends with a tab
    // as here, and inner quotes are doubled; the six tensor names follow, and the line ends in CR
    // LF.
    EXPECT_EQ(out.str(),
              "Serial Time,\"a,b\",\" lead\",\"say \"\"x\"\"\",c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,"
              "c15,c16,c17,c18,c19,c20,c21,c22,c23,c24,c25,c26,c27,\"trail\t\",XX,XY,XZ,YY,YZ,ZZ\r\n");
}

TEST(EventFileWriterGuards, FewerThan40ColumnsAreRefusedWhenRowsArrive) {
    std::ostringstream out;
    EventFileWriter writer(out);
    // A short result still gets its header; only a block of rows is refused.
    writer.write_header(descriptions(std::vector<std::string>(3, "x")));
    EXPECT_EQ(out.str(), "x,x,x,XX,XY,XZ,YY,YZ,ZZ\r\n");
    out.str("");

    std::map<SQLUSMALLINT, std::shared_ptr<tarvodbc::BoundColumn>> columns;
    for (SQLUSMALLINT n = 1; n <= 39; ++n)
        columns[n] = tarvodbc::make_bound_column(tensor_column("x"));
    EXPECT_EQ(error_text<std::logic_error>([&] { writer.write_block(columns, 0); }),
              "Expected Tensor columns");
    // Forty columns, but with a gap: position 40 is missing.
    columns[41] = tarvodbc::make_bound_column(tensor_column("x"));
    // The map now has forty entries but no key 40, and it is still refused, so a count of forty
    // alone does not satisfy the writer.
    EXPECT_EQ(error_text<std::logic_error>([&] { writer.write_block(columns, 0); }),
              "Expected Tensor columns");
    // Neither refused call wrote a byte.
    EXPECT_EQ(out.str(), "");
}

TEST(EventFileWriterGuards, TensorOfARowOutsideTheBlockIsALogicError) {
    std::ostringstream out;
    EventFileWriter writer(out);
    // Before any block there is no row to ask for.
    EXPECT_EQ(error_text<std::logic_error>([&] { (void)writer.tensor(0); }),
              "Requested tensor from invalid row");

    std::map<SQLUSMALLINT, std::shared_ptr<tarvodbc::BoundColumn>> columns;
    for (SQLUSMALLINT n = 1; n <= 40; ++n)
        columns[n] = tarvodbc::make_bound_column(tensor_column("x"));
    // A block of zero rows passes the forty-column check but still holds no row 0.
    writer.write_block(columns, 0);
    EXPECT_EQ(error_text<std::logic_error>([&] { (void)writer.tensor(0); }),
              "Requested tensor from invalid row");
}

// ---------------------------------------------------------------------------------------------------
// A whole event file from a database through the SQLite ODBC driver

// Inserted out of order on purpose: the file follows Serial Time, then ID.
const char* const fixture_rows =
    "INSERT INTO Source (ID, TrgID, [Serial Time], [Mod Time], DateTime, DecSecond, Easting, Northing, "
    "Depth, Comments, Error, DynamicStressDrop, Energy, EsEp, LocalMagnitude, Ns, Nt, Nu, SeiMoment, "
    "SourceRo, StaticStressDrop, T, PeakAccP, PeakVelPa, tMag, uMag, Velocity, ApparentStress, "
    "MomentMagnitude) VALUES "
    // One NULL eigenvector component; a stray continuation byte in the text.
    "(105, 5, 45360.75, '2024-03-09 18:00:00.000', '2024-03-09 18:00:00', 1, 2, 3, 4, ' x\x80"
    "y', 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23),"
    // Rows of a rotation about z, tensor written at the precision of the values; text with letters
    // outside ASCII.
    "(103, 3, 45358.5, '2024-03-07 12:00:00.999', '2024-03-07 12:00:00', 0.25, 0.5, 0.75, 1, "
    "'Gr\xC3\xBC\xC3\x9F"
    "e f\xC3\xBCr 5\xE2\x82\xAC', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL, 2.5),"
    // Without any tensor solution; text that needs quotes; numbers that switch to exponent form.
    "(101, 1, 45358.123456789012, '2024-03-07 02:57:46.250', '2024-03-07 02:57:46', 46.66666666666667, "
    "1234.5, -987.25, 1e-7, 'He said \"hi\", then left', 0.5, 12345678901, 3, 0.1, -1.25, 5, 6, 7, 1.5e9, "
    "2.25, 0.001, 3, 0.0001, 1e-5, 1, 2, 5800, NULL, 1.75),"
    // Unit axes with eigenvalues 1, 0, -1.
    "(102, 2, 45358.25, '2024-03-07 06:00:00.000', '2024-03-07 06:00:00', 0, 1, 2, 3, 'plain', 4, 5, 6, 7, "
    "8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22),"
    // No floating value after Serial Time: the tensor is written at Serial Time's precision. NULL text.
    "(104, 4, 45359.987654321098765, NULL, '2024-03-08 23:42:11', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, 1, 2, 3, NULL, NULL, NULL, 4, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
    // Before the export window.
    "(106, 6, 36000.5, NULL, '1998-07-24 12:00:00', NULL, NULL, NULL, NULL, 'too old', NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO SeismicMomentTensor (TrgID, SiteID, Date_Time, ModTime, Sol, Waves, Ev1, Ev2, Ev3, "
    "e1x, e1y, e1z, e2x, e2y, e2z, e3x, e3y, e3z) VALUES "
    // Eigenvalues, then the eigenvectors e1, e2, e3 as rows.
    "(2, 102, '2024-03-07 06:00:00', '2024-03-07 06:10:00.000', 'GN', 'PS', 1, 0, -1, "
    "1, 0, 0, 0, 1, 0, 0, 0, 1),"
    "(3, 103, '2024-03-07 12:00:00', '2024-03-07 12:10:00.000', 'GN', 'PS', 2, -1, 0.123456789012345, "
    "0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1),"
    "(4, 104, '2024-03-08 23:42:11', '2024-03-08 23:50:00.000', 'GN', 'PSS', 1.2345678901234567, 0.5, "
    "-0.6666666666666666, 1, 0, 0, 0, 1, 0, 0, 0, 1),"
    "(5, 105, '2024-03-09 18:00:00', '2024-03-09 18:10:00.000', 'GN', 'PS', 1, 2, 3, "
    "1, 0, 0, 0, NULL, 0, 0, 0, 1);";

void make_fixture_database(const std::filesystem::path& file) {
    // Runs the generator's schema, then the rows, stopping at the first failure. Any failure,
    // including one to open, ends in a runtime_error carrying SQLite's message.
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    // The generator's own schema, so that the fixture and the sample databases cannot drift apart.
    const std::string schema(esg_gen::schema_sql());
    for (const char* sql : {schema.c_str(), fixture_rows}) {
        // Skips the rest once opening or an earlier script has failed.
        if (opened != SQLITE_OK || !error.empty())
            break;
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : "unknown error";
        // sqlite3_free accepts a null pointer, so the message is freed whether or not one was set.
        sqlite3_free(message);
    }
    // An open failure replaces any other message with SQLite's text for that code.
    if (opened != SQLITE_OK)
        error = sqlite3_errstr(opened);
    // Closed on every path, since sqlite3_open_v2 can hand back a handle even when it fails, and
    // sqlite3_close accepts null.
    sqlite3_close(db);
    if (!error.empty())
        throw std::runtime_error("Could not make the fixture database: " + error);
}

std::string read_file(const std::filesystem::path& file) {
    // Binary mode keeps the CR LF line ends and the converted bytes exactly as written.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(EventFile, IsWrittenByteForByteFromTheEventQuery) {
    TempFolder folder;
    const std::filesystem::path database = folder / "fixture.db";
    make_fixture_database(database);

    // Comments fills the text column, and the date filter leaves out row 106 from 1998, so five
    // rows remain.
    std::string query = export_esg::event_query_template;
    boost::replace_all(query, "%COMMENTS_COLUMN%", "Comments");
    boost::replace_all(query, "%WHERECLAUSE%", "DateTime >= {d '2000-01-01'} ");

    auto connection = tarvodbc::Connection::create();
    connection->connect(sqlite_connection_string(database));
    auto statement = tarvodbc::Statement::create(connection);
    statement->prepare(query);
    statement->execute();
    const std::vector<tarvodbc::ColumnDescription> described = statement->describe_columns();
    // The writer needs 40 columns, so the query's shape is checked before binding.
    ASSERT_EQ(described.size(), 40u);
    std::uint64_t bytes_per_row = 0;
    SQLUSMALLINT number = 1;
    // Columns are bound in query order, numbered from 1, and their per-row sizes are summed for
    // the block buffer.
    for (const tarvodbc::ColumnDescription& d : described) {
        auto column = tarvodbc::make_bound_column(d);
        bytes_per_row += column->bytes_per_row();
        statement->associate_column(number++, column);
    }
    // Room for two rows per block, so the rows arrive in three blocks, the last one short.
    statement->bind(2 * bytes_per_row + 32);
    // The 32 spare bytes do not fit a third row, so the five rows come in blocks of 2, 2 and 1.
    ASSERT_EQ(statement->rows_per_block(), 2u);

    const std::filesystem::path target = folder / "all_events.esg_kavel";
    std::uint64_t dropped = 0;
    int blocks = 0;
    {
        utils::OpenTemp_fstream file(target, "test");
        boost::iostreams::filtering_ostream out;
        // The filter is pushed first, so everything the writer sends is converted before it
        // reaches the file.
        out.push(iofilter_utf8_to_windows1252());
        out.push(file.stream());
        EventFileWriter writer(out);
        writer.write_header(described);
        // Each fetch fills one block, and rows_fetched gives how many of its rows are valid.
        while (statement->fetch()) {
            ++blocks;
            writer.write_block(statement->columns(), statement->rows_fetched());
        }
        // The flush sends the buffered tail through the filter before its count is read, and the
        // count is read before reset removes the filter.
        out.flush();
        dropped = out.component<iofilter_utf8_to_windows1252>(0)->dropped_bytes();
        out.reset();
        // The file is committed only when every write succeeded.
        ASSERT_TRUE(file.stream().good());
        file.commit();
    }
    // The statement is released before the connection it was made on.
    statement->reset();
    statement->retire();
    connection->disconnect();
    connection->retire();

    EXPECT_EQ(blocks, 3);
    // The only dropped byte is the stray continuation byte in row 105's comment.
    EXPECT_EQ(dropped, 1u);
    // Rows follow Serial Time. Row 101 has no tensor and row 105 has a NULL eigenvector component,
    // so both end in six empty fields. Row 103's XX, XY and YY are 0.08, 1.44 and 0.92, from
    // 2·0.36 − 0.64, 2·0.48 + 0.48 and 2·0.64 − 0.36. Row 105's comment is quoted for its leading
    // space once the stray byte is dropped.
    const std::string expected =
        "Serial Time,Mod Time,DateTime,DecSecond,Easting,Northing,Depth,Comments,Error,DynamicStressDrop,"
        "Energy,EsEp,LocalMagnitude,Ns,Nt,Nu,SeiMoment,SourceRo,StaticStressDrop,T,PeakAccP,PeakVelPa,tMag,"
        "uMag,Velocity,ApparentStress,MomentMagnitude,ID,XX,XY,XZ,YY,YZ,ZZ\r\n"
        "45358.123456789,2024-03-07 02:57:46.250,2024-03-07 02:57:46.000,46.6666667,1234.5,-987.25,1e-07,"
        "\"He said \"\"hi\"\", then left\",0.5,1.23456789e+10,3,0.1,-1.25,5,6,7,1.5e+09,2.25,0.001,3,0.0001,"
        "1e-05,1,2,5800,,1.75,101,,,,,,\r\n"
        "45358.25,2024-03-07 06:00:00.000,2024-03-07 06:00:00.000,0,1,2,3,plain,4,5,6,7,8,9,10,11,12,13,14,"
        "15,16,17,18,19,20,21,22,102,1,0,0,0,0,-1\r\n"
        "45358.5,2024-03-07 12:00:00.999,2024-03-07 12:00:00.000,0.25,0.5,0.75,1,Gr\xFC\xDF"
        "e f\xFCr 5\xAC,,,,,,,,,,,,,,,,,,,2.5,103,0.08,1.44,0,0.92,0,0.123456789\r\n"
        "45359.987654321,,2024-03-08 23:42:11.000,,,,,,,,,,,1,2,3,,,,4,,,,,,,,104,"
        "1.2345678901235,0,0,0.5,0,-0.66666666666667\r\n"
        "45360.75,2024-03-09 18:00:00.000,2024-03-09 18:00:00.000,1,2,3,4,\" "
        "xy\",5,6,7,8,9,10,11,12,13,14,15,"
        "16,17,18,19,20,21,22,23,105,,,,,,\r\n";
    EXPECT_EQ(read_file(target), expected);
}

} // namespace
