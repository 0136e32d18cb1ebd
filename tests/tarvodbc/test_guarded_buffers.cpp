/*
 * Exercises the guarded buffers that receive ODBC output, together with the driver-length and
 * multiplication checks. These are fixed-capacity narrow and wide text buffers and single guarded
 * values. Each buffer keeps a guard just past its declared capacity: check_guard reports "Buffer
 * was overrun" once that guard changes, and rearm restores it. Text may be read only after
 * set_wanted has recorded whether the driver returned NULL, and rearm clears that record again.
 * Misuse surfaces as a LibraryBug, whose message the tests compare exactly.
 */
#include "tarvodbc/guarded_buffers.h"

#include <sqlext.h>

#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <cstring>
#include <functional>

using namespace tarvodbc;

namespace {

// Returns the message of the LibraryBug the action threw, or a fixed marker when none was thrown,
// so that each expectation compares one string; any other exception type propagates and fails the
// test.
std::string bug_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const LibraryBug& bug) {
        return bug.message();
    }
    return "(no LibraryBug)";
}

} // namespace

TEST(GuardedText, RejectsCapacitiesThatCannotReceiveText) {
    // A negative capacity is refused, and so is zero, because a zero-length output buffer can
    // never report truncation.
    EXPECT_EQ(bug_text([] { GuardedNarrowText text(-1); }), "String size less than zero");
    EXPECT_EQ(
        bug_text([] { GuardedWideText text(0); }),
        "Initialising string of size zero. Not an error, but could be a problem - do not expect to "
        "receive an SQL_SUCCESS_WITH_INFO if the string is truncated. Without an output buffer, no text "
        "will be written at all, thus no text will be truncated.");
}

TEST(GuardedText, DetectsAWritePastTheDeclaredCapacity) {
    GuardedNarrowText narrow(8);
    std::memset(narrow.data(), 'x', 8);
    EXPECT_NO_THROW(narrow.check_guard());
    // Index 8 is the first byte past the 8-byte capacity, which is where the guard sits.
    narrow.data()[8] = 'x';
    EXPECT_EQ(bug_text([&] { narrow.check_guard(); }), "Buffer was overrun");
    // Rearming restores the guard, after which the same buffer checks clean again.
    narrow.rearm();
    EXPECT_NO_THROW(narrow.check_guard());

    GuardedWideText wide(4);
    // Wide capacity counts char16_t units, so index 4 lies past four units; even writing a zero
    // there is detected as an overrun.
    wide.data()[4] = u'\0';
    EXPECT_EQ(bug_text([&] { wide.check_guard(); }), "Buffer was overrun");
}

TEST(GuardedText, ReadsUpToTheFirstNulOrTheCapacity) {
    GuardedNarrowText text(6);
    std::memcpy(text.data(), "ab\0cd", 5);
    // false records a real value rather than NULL; reading stops at the first NUL, so "ab" comes
    // back.
    text.set_wanted(false);
    EXPECT_EQ(text.read_string(), "ab");

    // With all six bytes filled and no NUL, reading stops at the capacity instead of running into
    // the guard.
    std::memcpy(text.data(), "abcdef", 6); // no terminator inside the capacity
    EXPECT_EQ(text.read_string(), "abcdef");

    // Once NULL is recorded, read_string yields an empty string whatever the buffer holds.
    text.set_wanted(true);
    EXPECT_EQ(text.read_string(), "");
}

TEST(GuardedText, ReadingBeforeTheLengthWasRecordedIsABug) {
    GuardedNarrowText text(4);
    EXPECT_EQ(bug_text([&] { (void)text.read_string(); }), "Did not initialise wanted_is_null");
    text.set_wanted(false);
    // Rearming also clears the recorded NULL state, so set_wanted must follow each rearm before
    // any read.
    text.rearm();
    EXPECT_EQ(bug_text([&] { (void)text.read_string(); }), "Did not initialise wanted_is_null");
}

TEST(GuardedText, ConvertsUtf16ToUtf8AndRejectsBrokenSurrogates) {
    GuardedWideText text(8);
    // The last character lies above U+FFFF and needs a surrogate pair, so three characters take
    // four UTF-16 units, as read_units shows; sizeof also copies the terminating zero.
    const char16_t value[] = u"\u00fc\u20ac\U0001F600";
    std::memcpy(text.data(), value, sizeof(value));
    text.set_wanted(false);
    EXPECT_EQ(text.read_string(), "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(text.read_units().size(), 4u);

    // A high surrogate must be followed by a low one; this failure comes from the UTF-8 conversion
    // as utf8::invalid_utf16, not as a LibraryBug.
    text.data()[0] = 0xD800; // lone high surrogate followed by a letter
    text.data()[1] = u'a';
    text.data()[2] = 0;
    EXPECT_THROW((void)text.read_string(), utf8::invalid_utf16);
}

TEST(GuardedText, ResizeKeepsTheGuardAndDeclaredLengthIsRangeChecked) {
    GuardedWideText text(4);
    // Growing the buffer moves the guard to the new end, so filling all 100 units leaves the guard
    // intact.
    text.resize(100);
    EXPECT_EQ(text.capacity(), 100);
    EXPECT_EQ(text.declared_length(), 100);
    std::memset(text.data(), 0x41, 100 * 2);
    EXPECT_NO_THROW(text.check_guard());

    text.resize(40000);
    // declared_length passes the capacity through a checked numeric cast into a type too small for
    // 40000, so the cast throws positive_overflow instead of truncating.
    EXPECT_THROW((void)text.declared_length(), boost::numeric::positive_overflow);
}

TEST(GuardedValue, DetectsAWriteBeyondTheValue) {
    GuardedValue<SQLSMALLINT> small;
    *small.ptr() = -5;
    EXPECT_NO_THROW(small.check_guard());
    EXPECT_EQ(small.value(), -5);
    // Four bytes written into a two-byte value spill into the guard.
    SQLINTEGER wider = 7; // a driver writing a 32-bit value where 16 bits were asked for
    std::memcpy(small.ptr(), &wider, sizeof(wider));
    EXPECT_EQ(bug_text([&] { small.check_guard(); }), "Buffer was overrun");
    small.rearm();
    EXPECT_NO_THROW(small.check_guard());

    GuardedValue<SQLLEN> large;
    *large.ptr() = SQL_NTS;
    EXPECT_NO_THROW(large.check_guard());
    EXPECT_EQ(large.value(), SQL_NTS);
}

TEST(ReportedLength, SortsDriverLengths) {
    // Zero and positive lengths return false and SQL_NULL_DATA returns true; SQL_NO_TOTAL and any
    // other negative value are LibraryBugs.
    EXPECT_FALSE(check_reported_length(0));
    EXPECT_FALSE(check_reported_length(1023));
    EXPECT_TRUE(check_reported_length(SQL_NULL_DATA));
    EXPECT_EQ(bug_text([] { check_reported_length(SQL_NO_TOTAL); }), "Does not support SQL_NO_TOTAL");
    EXPECT_EQ(bug_text([] { check_reported_length(-7); }), "Invalid strlen");
    EXPECT_EQ(bug_text([] { check_reported_length(-3); }), "Invalid strlen");
}

TEST(CheckedMultiply, RefusesProductsThatDoNotFitSixtyFourBits) {
    EXPECT_EQ(checked_multiply(0, ~0ull), 0u);
    EXPECT_EQ(checked_multiply(51, 32766), 51u * 32766u);
    // 2^31 × 2^32 = 2^63, which still fits an unsigned 64-bit result.
    EXPECT_EQ(checked_multiply(1ull << 31, 1ull << 32), 1ull << 63);
    EXPECT_EQ(bug_text([] { (void)checked_multiply(1ull << 32, 1ull << 32); }), "Multiply integer overflow");
    // Both sides of 2^64, where a product in double precision rounds to 2^64 itself.
    EXPECT_EQ(checked_multiply(4294967297ull, 4294967295ull), ~0ull);
    EXPECT_EQ(bug_text([] { (void)checked_multiply(4294967297ull, 4294967296ull); }),
              "Multiply integer overflow");
}
