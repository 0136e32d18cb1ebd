/*
 * Checks tarvodbc::format_general against std::to_chars in general format, which serves as the
 * reference. Both write into a 64-byte stack buffer, and the texts up to the returned end pointers
 * are compared. A fixed table of edge values runs at every precision from 0 to 17: signed zeros,
 * values around the switch between fixed and scientific notation, values that round up to a new
 * digit, extremes, infinities and NaN. Then 200000 pseudo-random values from a fixed seed run, a
 * quarter of them built to end in a 5.
 */
#include "tarvodbc/format_double.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// to_chars writes no terminator and returns the end of its text in ptr, so the string is built
// from that range; 64 bytes covers the longest text these precisions produce.
std::string reference(double value, int precision) {
    char text[64];
    return std::string(
        text, std::to_chars(text, text + sizeof(text), value, std::chars_format::general, precision).ptr);
}

// format_general is used with the same contract as to_chars, returning the end of what it wrote,
// so both strings are cut the same way.
std::string fast(double value, int precision) {
    char text[64];
    return std::string(text, tarvodbc::format_general(text, text + sizeof(text), value, precision));
}

} // namespace

TEST(FormatGeneral, MatchesTheStandardTextForEveryKindOfValue) {
    const double specials[] = {0.0,
                               -0.0,
                               1.0,
                               -1.0,
                               0.5,
                               9.5,
                               0.00001,
                               0.0001,
                               123456789.0,
                               1e15,
                               1e16,
                               1e-5,
                               9.9999999995,
                               99999.9999999,
                               45263.149849999987,
                               1.10000002384185791,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    // Precision 0 is included; the general format treats it as 1, and both formatters must agree
    // on that.
    for (const double value : specials)
        for (int precision = 0; precision <= 17; ++precision)
            EXPECT_EQ(fast(value, precision), reference(value, precision)) << value << " at " << precision;

    // Values of every magnitude, and values made to sit exactly on rounding ties.
    std::mt19937_64 random(20240315);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> digits(1, 15);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const int precision = digits(random);
        // A mantissa in [1,10) times 10^e, with e from -30 to 30, covers magnitudes where general
        // format picks fixed notation and where it picks scientific.
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        // Worked example for precision 3 and a mantissa draw of 4.2: round(4200) + 0.5 = 4200.5,
        // and 4200.5 / 1000 = 4.2005. As a double this is only near that decimal, so each
        // formatter must round from the exact binary value.
        if (i % 4 == 0) // a tie: p significant digits followed by a 5
            value =
                (std::round(mantissa(random) * std::pow(10.0, precision)) + 0.5) / std::pow(10.0, precision);
        // Odd iterations are negated so that sign handling is compared too.
        if (i % 2 == 1)
            value = -value;
        // ASSERT stops at the first mismatch, so a broken formatter reports one value rather than
        // thousands.
        ASSERT_EQ(fast(value, precision), reference(value, precision)) << value << " at " << precision;
        ++checked;
    }
    // Confirms the loop ran to the end, since a failed ASSERT returns from the test before this
    // line.
    EXPECT_EQ(checked, 200000);
}
