/*
 * Tests a JSON node library. Nodes are built by parse, which wraps load_from_istream over a string
 * stream, or by the new_* constructors, and are read with typed accessors. The json_error these
 * accessors throw carries a user text that names the node by a path starting at "$". json_failure
 * runs an action and reduces its outcome to that text, so most tests compare exact messages. A
 * node's path comes from parent links that last only while the parent handle lives, so the order
 * in which handles are created and released matters here. Later groups cover encoding with
 * dump_to_string and dump_with_callback, and the write_member, read_required and read_optional
 * helpers used by the sample structs Server and Job.
 */
#include "utils1/json/json_error.h"
#include "utils1/json/json_node.h"
#include "utils1/json/json_serial.h"

#include <QString>

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <typeinfo>
#include <vector>

using namespace utils;
using namespace utils::json;

namespace {

// Returned when the action ends without a json_error. No expected message equals it, so a missing
// throw shows up as an ordinary mismatch in EXPECT_EQ.
const std::string no_json_error = "<no json_error thrown>";

// The user text of the json_error that the action throws; any other outcome fails the test.
std::string json_failure(const std::function<void()>& action) {
    // Only json_error is caught here. Any other exception leaves the helper, and gtest reports it
    // as an unexpected exception in the calling test.
    try {
        action();
    } catch (const json_error& error) {
        // get_error_info returns a pointer to the attached errinfo_user_text value, or null if the
        // thrower attached none. The null case becomes a marker string, so it is never
        // dereferenced.
        const UserError* user = boost::get_error_info<errinfo_user_text>(error);
        if (user == nullptr)
            return "<json_error without user text>";
        // The user text is a QString. It is converted to std::string so it can be compared with
        // the UTF-8 literals the tests expect.
        return user->text.toStdString();
    }
    return no_json_error;
}

// Lets tests feed string literals to load_from_istream. The stream is destroyed when parse
// returns, and the tests go on using the node it returned.
JsonNode parse(const std::string& text) {
    std::istringstream in(text);
    return JsonNode::load_from_istream(in);
}

// One member per accessor case. "big" and "small" are each one past the int32 limits, "max32" and
// "min32" sit exactly on them, and "max64" is the largest int64, which asUInt64 is expected to
// accept.
const char* const sample_document = R"({
   "b": true,
   "i": 3,
   "big": 2147483648,
   "small": -2147483649,
   "max32": 2147483647,
   "min32": -2147483648,
   "neg": -1,
   "zero": 0,
   "max64": 9223372036854775807,
   "r": 1.5,
   "s": "text",
   "o": {"inner": 1},
   "a": [10, 20],
   "n": null
})";

} // namespace

// ---------------------------------------------------------------------------------------------
// Paths in messages

TEST(JsonNodePath, NamesEachStepFromTheRoot) {
    const JsonNode root = parse(R"({"Tasks": [{"primary": {"server": "db1"}}]})");
    // The document root, with no parent, reports the bare "$".
    EXPECT_EQ(root.node_path(), "$");
    // Each handle keeps the one above it named; see StopsWhereTheParentHandleWasReleased.
    const JsonNode tasks = root.get_child("Tasks");
    // An array item adds "[index]" to the path, and an object member adds ".name".
    const JsonNode task = tasks.array_get(0);
    const JsonNode primary = task.get_child("primary");
    const JsonNode server = primary.get_child("server");
    // The path is built by walking the parent links up to the root: server, primary, item 0,
    // Tasks, then $. That is why all four handles above are kept alive as named variables.
    EXPECT_EQ(server.node_path(), "$.Tasks[0].primary.server");
    // A string read as an integer fails, and the message carries the full path of the node that
    // was misread.
    EXPECT_EQ(json_failure([&] { server.asInt64(); }),
              "Expected an integer for node $.Tasks[0].primary.server");
    EXPECT_EQ(json_failure([&] { root.asString(); }), "Expected text for node $");

    const JsonNode array_root = parse("[[1, 2], [3]]");
    // A top-level array gives a path made only of indexes: item 1 of the root, then item 0 of
    // that.
    EXPECT_EQ(array_root.array_get(1).array_get(0).node_path(), "$[1][0]");
}

// Built documents get their paths from attachment rather than from parsing. Here tasks is attached
// to root before its items are appended.
TEST(JsonNodePath, BuiltDocumentNamesAttachedNodes) {
    JsonNode root = JsonNode::new_object();
    JsonNode tasks = JsonNode::new_array();
    JsonNode task = JsonNode::new_object();
    JsonNode primary = JsonNode::new_object();
    JsonNode server = JsonNode::new_string("db1");
    root.add_child("Tasks", tasks);
    // An empty object goes in first so that task is item 1. Its path therefore shows its position
    // in the array, "[1]".
    tasks.array_append(JsonNode::new_object());
    tasks.array_append(task);
    task.add_child("primary", primary);
    primary.add_child("server", server);
    // primary was added to task after task was appended, and server after that, yet the full path
    // still resolves through root.
    EXPECT_EQ(server.node_path(), "$.Tasks[1].primary.server");
    // The dump shows primary inside the appended task, so the test expects append and add_child to
    // link the same node body rather than take a snapshot of it.
    EXPECT_EQ(root.dump_to_string(true), R"({"Tasks":[{},{"primary":{"server":"db1"}}]})");
}

TEST(JsonNodePath, StopsWhereTheParentHandleWasReleased) {
    const JsonNode root = parse(R"({"Tasks": [{"primary": {"server": "db1"}}]})");
    // The handles of Tasks and of its item are temporaries, released at the end of the statement.
    const JsonNode primary = root.get_child("Tasks").array_get(0).get_child("primary");
    // Both ancestors between root and primary were temporaries. With them gone, primary has no
    // live parent and reports itself as "$", even though it is not the document root.
    EXPECT_EQ(primary.node_path(), "$");
    // A child fetched afterwards still links to the live primary handle, so its path restarts
    // there.
    EXPECT_EQ(primary.get_child("server").node_path(), "$.server");
}

// ---------------------------------------------------------------------------------------------
// Typed reads

TEST(JsonNodeAccessors, ReadValuesInRange) {
    const JsonNode doc = parse(sample_document);
    EXPECT_TRUE(doc.get_child("b").asBool());
    EXPECT_EQ(doc.get_child("i").asInt64(), 3);
    // Reads exactly at the int32 limits must succeed. The failures one step past them are in
    // WrongTypeOrRangeNamesTheNode.
    EXPECT_EQ(doc.get_child("max32").asInt32(), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit int, so negating it
    // would give a wider type.
    EXPECT_EQ(doc.get_child("min32").asInt32(), -2147483647 - 1);
    EXPECT_EQ(doc.get_child("zero").asUInt64(), 0u);
    // The int64 maximum must also be readable as unsigned.
    EXPECT_EQ(doc.get_child("max64").asUInt64(), 9223372036854775807u);
    EXPECT_EQ(doc.get_child("r").asDouble(), 1.5);
    EXPECT_EQ(doc.get_child("s").asString(), "text");
    EXPECT_NO_THROW(doc.get_child("o").checkIsObject());
    EXPECT_NO_THROW(doc.get_child("a").checkIsArray());

    // asDouble accepts an integer node, so 3 reads as 3.0. The reverse, asInt32 on 1.5, fails in
    // the next test.
    const double three = doc.get_child("i").asDouble();
    EXPECT_EQ(three, 3.0);
}

TEST(JsonNodeAccessors, WrongTypeOrRangeNamesTheNode) {
    const JsonNode doc = parse(sample_document);
    // Each case gives a member of sample_document, a read expected to fail on it, and the exact
    // user text.
    struct Case {
        const char* member;
        std::function<void(const JsonNode&)> read;
        const char* message;
    };
    // Out-of-range reads add "(too big)" or "(too small)". A real where an integer is wanted gives
    // the plain integer message, and -1 read as unsigned gives the positive-integer message.
    // Booleans are not taken as reals, and null is not taken as a boolean or as text.
    const Case cases[] = {
        {"big", [](const JsonNode& n) { n.asInt32(); }, "Expected a 32 bit integer for node $.big (too big)"},
        {"small", [](const JsonNode& n) { n.asInt32(); },
         "Expected a 32 bit integer for node $.small (too small)"},
        {"r", [](const JsonNode& n) { n.asInt32(); }, "Expected an integer for node $.r"},
        {"neg", [](const JsonNode& n) { n.asUInt64(); }, "Expected a positive integer for node $.neg"},
        {"r", [](const JsonNode& n) { n.asUInt64(); }, "Expected an integer for node $.r"},
        {"s", [](const JsonNode& n) { n.asInt64(); }, "Expected an integer for node $.s"},
        {"i", [](const JsonNode& n) { n.asBool(); }, "Expected a boolean for node $.i"},
        {"n", [](const JsonNode& n) { n.asBool(); }, "Expected a boolean for node $.n"},
        {"s", [](const JsonNode& n) { n.asDouble(); }, "Expected a real number for node $.s"},
        {"b", [](const JsonNode& n) { n.asDouble(); }, "Expected a real number for node $.b"},
        {"n", [](const JsonNode& n) { n.asString(); }, "Expected text for node $.n"},
        {"a", [](const JsonNode& n) { n.checkIsObject(); }, "Expected an object for node $.a"},
        {"o", [](const JsonNode& n) { n.checkIsArray(); }, "Expected an array for node $.o"},
    };
    for (const Case& c : cases) {
        // Several cases share a member ("r", "s", "n"), so the trace carries the expected message
        // as well, to tell them apart.
        SCOPED_TRACE(std::string(c.member) + " -> " + c.message);
        const JsonNode node = doc.get_child(c.member);
        EXPECT_EQ(json_failure([&] { c.read(node); }), c.message);
    }
}

// Beyond the user text, each json_error is expected to carry boost's throw_file and throw_function
// error infos, which record where it was thrown.
TEST(JsonNodeAccessors, FailuresCarryTheThrowLocation) {
    const JsonNode node = JsonNode::new_array();
    try {
        node.asBool();
        // FAIL() returns from the test, so this line is reached only if asBool did not throw.
        FAIL() << "asBool on an array did not throw";
    } catch (const json_error& error) {
        const char* const* file = boost::get_error_info<boost::throw_file>(error);
        ASSERT_NE(file, nullptr);
        // Checks only that the throw happened inside the library's json_node source, not in this
        // test file. The file is printed if the check fails.
        EXPECT_NE(std::string(*file).find("utils1/json/json_node"), std::string::npos) << *file;
        EXPECT_NE(boost::get_error_info<boost::throw_function>(error), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Constructors

TEST(JsonNodeConstructors, UInt64StopsAtTheSignedLimit) {
    // The largest int64 value is accepted. One more is refused, as is the uint64 maximum, and the
    // message prints the refused number in full.
    EXPECT_EQ(JsonNode::new_uint64(9223372036854775807u).asUInt64(), 9223372036854775807u);
    EXPECT_EQ(json_failure([] { JsonNode::new_uint64(9223372036854775808u); }),
              "Positive number 9223372036854775808 too big to store in JSON format");
    EXPECT_EQ(json_failure([] { JsonNode::new_uint64(std::numeric_limits<std::uint64_t>::max()); }),
              "Positive number 18446744073709551615 too big to store in JSON format");
}

TEST(JsonNodeConstructors, RefusesValuesWithoutJsonForm) {
    // NaN and both infinities have no JSON number form. Each must be refused with the same
    // message, and the streamed value shows which one failed.
    const double refused[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : refused)
        EXPECT_EQ(json_failure([value] { JsonNode::new_double(value); }),
                  "Cannot store a number that is not finite in JSON format")
            << value;
    // Text with a byte sequence that is not valid UTF-8 is refused when the node is built, not
    // later when it is dumped.
    EXPECT_EQ(json_failure([] { JsonNode::new_string("bad \xc3\x28 byte"); }),
              "Cannot store text that is not valid UTF-8 in JSON format");
    // Ordinary values pass through unchanged: a negative fraction, non-ASCII text, false, and the
    // int64 minimum.
    EXPECT_EQ(JsonNode::new_double(-0.25).asDouble(), -0.25);
    EXPECT_EQ(JsonNode::new_string("Zoë").asString(), "Zoë");
    EXPECT_FALSE(JsonNode::new_bool(false).asBool());
    EXPECT_EQ(JsonNode::new_int64(std::numeric_limits<std::int64_t>::min()).asInt64(),
              std::numeric_limits<std::int64_t>::min());
}

// ---------------------------------------------------------------------------------------------
// Object members and array items

TEST(JsonNodeChildren, LookUpMembersAndItems) {
    const JsonNode doc = parse(sample_document);
    EXPECT_TRUE(doc.is_child("o"));
    EXPECT_FALSE(doc.is_child("missing"));
    EXPECT_EQ(doc.get_child("o").get_child("inner").asInt32(), 1);

    // get_child_optional gives a null pointer for a missing member instead of throwing. The node
    // it returns still knows its path because doc is alive.
    const std::shared_ptr<JsonNode> present = doc.get_child_optional("s");
    ASSERT_TRUE(present);
    EXPECT_EQ(present->node_path(), "$.s");
    EXPECT_FALSE(doc.get_child_optional("missing"));
    // Asked on an array, get_child_optional gives empty rather than the "Expected an object" error
    // that get_child and is_child raise in the next test.
    EXPECT_FALSE(doc.get_child("a").get_child_optional("s"));

    const JsonNode array = doc.get_child("a");
    EXPECT_EQ(array.array_size(), 2u);
    EXPECT_EQ(array.array_get(1).asInt32(), 20);
    const std::shared_ptr<JsonNode> item = array.array_get_optional(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->node_path(), "$.a[0]");
    // Index 2 of a two-item array is out of range, so the optional lookup gives empty.
    EXPECT_FALSE(array.array_get_optional(2));
    // Asking an object for an item gives empty too, with no type error.
    EXPECT_FALSE(doc.get_child("o").array_get_optional(0));
}

TEST(JsonNodeChildren, MisusedLookUpsNameTheNode) {
    const JsonNode doc = parse(sample_document);
    const JsonNode array = doc.get_child("a");
    const JsonNode object = doc.get_child("o");
    // Non-optional lookups on the wrong kind of node throw, naming the node that was misused.
    EXPECT_EQ(json_failure([&] { array.get_child("x"); }), "Expected an object for node $.a");
    EXPECT_EQ(json_failure([&] { array.is_child("x"); }), "Expected an object for node $.a");
    // A missing member or index is named by the path it would have had, for example "$.o.missing"
    // or "$.a[2]".
    EXPECT_EQ(json_failure([&] { object.get_child("missing"); }), "Expected to find $.o.missing");
    EXPECT_EQ(json_failure([&] { array.array_get(2); }), "Expected to find $.a[2]");
    EXPECT_EQ(json_failure([&] { object.array_get(0); }), "Expected an array for node $.o");
    EXPECT_EQ(json_failure([&] { object.array_size(); }), "Expected an array for node $.o");
}

TEST(JsonNodeChildren, DeleteRemovesOnlyPresentMembers) {
    JsonNode doc = parse(R"({"keep": 1, "drop": 2})");
    // Deleting a present member removes it, and the compact dump shows only "keep" left.
    doc.delete_child("drop");
    EXPECT_FALSE(doc.is_child("drop"));
    EXPECT_EQ(doc.dump_to_string(true), R"({"keep":1})");
    // Deleting the same key a second time fails instead of being ignored.
    EXPECT_EQ(json_failure([&] { doc.delete_child("drop"); }), "Expected to find $.drop");
    JsonNode array = JsonNode::new_array();
    // delete_child is an object operation. On an array it fails with the object-type message.
    EXPECT_EQ(json_failure([&] { array.delete_child("x"); }), "Expected an object for node $");
}

TEST(JsonNodeChildren, RepeatedKeyKeepsTheFirstValue) {
    JsonNode root = JsonNode::new_object();
    JsonNode inner = JsonNode::new_object();
    // inner is attached before "k" is added, so the repeated-key message below can include
    // "$.inner".
    root.add_child("inner", inner);
    inner.add_child("k", JsonNode::new_int64(1));
    JsonNode second = JsonNode::new_int64(2);
    // A second value under an existing key is refused, and the first value stays, as the dump
    // shows.
    EXPECT_EQ(json_failure([&] { inner.add_child("k", second); }), "Repeated key $.inner.k");
    EXPECT_EQ(root.dump_to_string(true), R"({"inner":{"k":1}})");
    // The refused node was not attached anywhere.
    root.add_child("other", second);
    EXPECT_EQ(second.node_path(), "$.other");
}

TEST(JsonNodeChildren, AppendingToNonArrayOrAddingToNonObjectFails) {
    JsonNode object = JsonNode::new_object();
    JsonNode array = JsonNode::new_array();
    // array_append needs an array and add_child needs an object. Each mismatch is reported against
    // the node being added to.
    EXPECT_EQ(json_failure([&] { object.array_append(JsonNode::new_int64(1)); }),
              "Expected an array for node $");
    EXPECT_EQ(json_failure([&] { array.add_child("x", JsonNode::new_int64(1)); }),
              "Expected an object for node $");
}

// ---------------------------------------------------------------------------------------------
// Parent links

TEST(JsonNodeParent, SecondAttachFailsWhileTheFirstParentLives) {
    // One message covers all three ways of attaching a node that already has a live parent.
    const std::string message = "REPORT TO BRENN: Cannot attach node more than once";
    JsonNode child = JsonNode::new_int64(7);
    JsonNode second = JsonNode::new_object();
    JsonNode list = JsonNode::new_array();
    {
        // first lives only in this block, so its hold on child ends at the closing brace.
        JsonNode first = JsonNode::new_object();
        first.add_child("c", child);
        // add_child, array_append and set_parent are all refused while first is alive.
        EXPECT_EQ(json_failure([&] { second.add_child("c", child); }), message);
        EXPECT_EQ(json_failure([&] { list.array_append(child); }), message);
        EXPECT_EQ(json_failure([&] { child.set_parent(second); }), message);
        // The refused attaches leave their targets unchanged, and child keeps the path from its
        // first parent.
        EXPECT_FALSE(second.is_child("c"));
        EXPECT_EQ(list.array_size(), 0u);
        EXPECT_EQ(child.node_path(), "$.c");
    }
    // The first parent's body is gone, so the node is free again.
    second.add_child("again", child);
    EXPECT_EQ(child.node_path(), "$.again");
    // The dump shows the value 7 under its new key and nothing left from the failed attempts.
    EXPECT_EQ(second.dump_to_string(true), R"({"again":7})");
}

TEST(JsonNodeParent, NodeCannotBeStoredInsideItself) {
    JsonNode outer = JsonNode::new_object();
    JsonNode inner = JsonNode::new_array();
    outer.add_child("inner", inner);
    const std::string message = "REPORT TO PROGRAMMER: Cannot attach a node inside itself";
    // A node cannot become its own member.
    EXPECT_EQ(json_failure([&] { outer.add_child("self", outer); }), message);
    // inner already sits inside outer, so putting outer into inner would make a cycle. This is
    // refused with the same message.
    EXPECT_EQ(json_failure([&] { inner.array_append(outer); }), message);
    // The refused attaches leave outer as it was.
    EXPECT_EQ(outer.dump_to_string(true), R"({"inner":[]})");
}

// ---------------------------------------------------------------------------------------------
// Parsing

TEST(JsonLoad, ParseErrorsGiveLineColumnAndReason) {
    // Messages take the form "line L column C, message: reason near 'token'". Lines and columns
    // count from 1, except that empty input reports column 0.
    struct Case {
        const char* document;
        const char* message;
    };
    const Case cases[] = {
        {R"({"a":1,"a":2})",
         "Error parsing file, line 1 column 10, message: duplicate object key near '\"a\"'"},
        {"3", "Error parsing file, line 1 column 1, message: '[' or '{' expected near '3'"},
        {"{} x", "Error parsing file, line 1 column 4, message: end of file expected near 'x'"},
        {"{\n  \"a\": 1,\n  \"b\": [1, 2,, 3]\n}",
         "Error parsing file, line 3 column 14, message: unexpected token near ','"},
        {"", "Error parsing file, line 1 column 0, message: '[' or '{' expected near end of file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(json_failure([&] { parse(c.document); }), c.message);
    }
}

TEST(JsonLoad, ReadsNestedDocumentsAndWhitespace) {
    // Leading and trailing whitespace and newlines are skipped, and -2.5e3 reads as -2500.
    const JsonNode doc = parse("  \n{\"a\": [true, {\"b\": \"Zoë\"}], \"c\": -2.5e3}\n\n");
    EXPECT_EQ(doc.get_child("a").array_get(1).get_child("b").asString(), "Zoë");
    EXPECT_EQ(doc.get_child("c").asDouble(), -2500.0);
    // An empty top-level array parses and has size 0.
    EXPECT_EQ(parse("[]").array_size(), 0u);
}

TEST(JsonLoad, RefusesAStreamThatThrowsOnFailbit) {
    std::istringstream in("{}");
    // With failbit set to throw, reaching end of file while reading would raise a stream
    // exception. load_from_istream therefore refuses the stream up front.
    in.exceptions(std::ios_base::failbit);
    try {
        JsonNode::load_from_istream(in);
        FAIL() << "no logic error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "We are going to read past EOF, do not set failbit");
    }
    // tellg still at 0 shows the refusal happened before any byte was consumed.
    EXPECT_EQ(in.tellg(), 0) << "the stream was read";
}

namespace {

// A source that fails after handing out its first bytes, as a broken network share would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string start) : start_(std::move(start)) {
        // Makes the whole start string the get area. Once it is used up, the stream calls
        // underflow for more.
        setg(start_.data(), start_.data(), start_.data() + start_.size());
    }

protected:
    // Throws where an ordinary buffer would return end of file, so the failure comes after the
    // first bytes have been read.
    int_type underflow() override { throw std::runtime_error("device gone"); }

private:
    // Owns the bytes the get area points into. Being a member, it lives exactly as long as the
    // buffer.
    std::string start_;
};

} // namespace

TEST(JsonLoad, StreamErrorsReachTheCallerUnchanged) {
    // The text is an unfinished document, so the parser must ask for more input and reach
    // underflow.
    FailingBuffer buffer(R"({"a": [1, 2)");
    std::istream in(&buffer);
    // With badbit in the exception mask, the stream rethrows an exception raised by its buffer.
    // The test expects that runtime_error to reach the caller without being converted to a
    // json_error.
    in.exceptions(std::ios_base::badbit);
    try {
        JsonNode::load_from_istream(in);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "device gone");
    }
}

TEST(JsonLoad, MalformedInputGivesOnlyParseErrors) {
    // Every entry is malformed. Each one must end in a parse error that carries a line and column,
    // not in success, a bare json_error, or any other exception.
    std::vector<std::pair<std::string, std::string>> documents;
    const std::string valid = R"({"Tasks": [{"name": "Zoë", "n": [1, 2.5, null, true]}], "x": {}})";
    // Every proper prefix, the empty one included, is an unfinished document.
    for (std::size_t length = 0; length < valid.size(); ++length)
        documents.emplace_back("truncated to " + std::to_string(length), valid.substr(0, length));
    // The length is given explicitly because the literal contains NUL bytes, which would otherwise
    // cut the string short. The same holds for the next entry.
    documents.emplace_back("binary", std::string("\x00\x01\xff\xfe{[\x80\"", 9));
    documents.emplace_back("NUL inside", std::string("{\"a\":\x00 1}", 9));
    // 100000 levels of nesting, unclosed, closed, and as objects. Even the balanced form is
    // expected to be refused with a parse error.
    documents.emplace_back("deep open", std::string(100000, '['));
    documents.emplace_back("deep closed", std::string(100000, '[') + std::string(100000, ']'));
    std::string deep_objects;
    for (int i = 0; i < 100000; ++i)
        deep_objects += "{\"a\":";
    documents.emplace_back("deep objects", deep_objects + "1" + std::string(100000, '}'));
    // The duplicate key sits several levels down, to check that the duplicate check applies at
    // every depth.
    documents.emplace_back("deep duplicate", R"({"a": [{"b": {"c": 1, "d": [{"e": 1, "e": 1}]}}]})");
    // Bad text encodings, both in values and in keys, a lone surrogate escape and an escaped NUL
    // are all expected to be refused.
    documents.emplace_back("invalid UTF-8", "{\"a\": \"\xc3\x28\"}");
    documents.emplace_back("overlong UTF-8", "{\"a\": \"\xc0\xaf\"}");
    documents.emplace_back("invalid UTF-8 key", "{\"\xff\": 1}");
    documents.emplace_back("lone surrogate", R"({"a": "\ud800"})");
    documents.emplace_back("NUL escape", R"({"a": "\u0000"})");
    // A number too large for int64 and a real beyond the double range are refused rather than
    // clamped.
    documents.emplace_back("huge integer", "[99999999999999999999]");
    documents.emplace_back("huge real", "[1e400]");
    // Top-level scalars, trailing content, trailing commas and single-quoted keys are all outside
    // the accepted grammar.
    documents.emplace_back("bare string", R"("text")");
    documents.emplace_back("two documents", "{} {}");
    documents.emplace_back("trailing comma", R"({"a": 1,})");
    documents.emplace_back("single quotes", "{'a': 1}");
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        std::string text;
        try {
            parse(document);
            text = "<parsed>";
        } catch (const json_error& error) {
            const UserError* user = boost::get_error_info<errinfo_user_text>(error);
            text = user != nullptr ? user->text.toStdString() : "<no user text>";
        } catch (const std::exception& error) {
            text = std::string("<other exception> ") + error.what();
        }
        // rfind with start 0 can only match at position 0, so this is a prefix test.
        EXPECT_EQ(text.rfind("Error parsing file, line ", 0), 0u) << text;
        EXPECT_NE(text.find(" column "), std::string::npos) << text;
    }
}

// ---------------------------------------------------------------------------------------------
// Encoding

namespace {

// Members are added out of alphabetical order ("zeta" before "alpha") so the dumps can show that
// insertion order is kept. The real 1.0 shows how a whole-number double is written, and the nested
// empty array shows the empty case.
JsonNode encoder_sample() {
    JsonNode root = JsonNode::new_object();
    root.add_child("zeta", JsonNode::new_int64(1));
    root.add_child("alpha", JsonNode::new_string("Zoë/ü"));
    root.add_child("real", JsonNode::new_double(1.0));
    JsonNode nested = JsonNode::new_object();
    JsonNode list = JsonNode::new_array();
    list.array_append(JsonNode::new_int64(1));
    list.array_append(JsonNode::new_double(2.5));
    nested.add_child("list", list);
    nested.add_child("empty", JsonNode::new_array());
    root.add_child("nested", nested);
    root.add_child("flag", JsonNode::new_bool(false));
    return root;
}

} // namespace

TEST(JsonDump, IndentedFormKeepsOrderAndEndsWithNewline) {
    // Indentation is three spaces per level, with ": " after each key. An empty array stays on one
    // line as "[]", "/" and non-ASCII text are written unescaped, and the text ends with a
    // newline.
    EXPECT_EQ(encoder_sample().dump_to_string(false), "{\n"
                                                      "   \"zeta\": 1,\n"
                                                      "   \"alpha\": \"Zoë/ü\",\n"
                                                      "   \"real\": 1.0,\n"
                                                      "   \"nested\": {\n"
                                                      "      \"list\": [\n"
                                                      "         1,\n"
                                                      "         2.5\n"
                                                      "      ],\n"
                                                      "      \"empty\": []\n"
                                                      "   },\n"
                                                      "   \"flag\": false\n"
                                                      "}\n");
}

TEST(JsonDump, CompactFormHasNoSpacesAndNoNewline) {
    // The same content with no spaces or newlines at all. The real keeps its ".0", so it stays a
    // real when read back.
    EXPECT_EQ(encoder_sample().dump_to_string(true),
              R"({"zeta":1,"alpha":"Zoë/ü","real":1.0,"nested":{"list":[1,2.5],"empty":[]},"flag":false})");
}

TEST(JsonDump, RoundTripKeepsValuesExactly) {
    JsonNode root = encoder_sample();
    // 0.1 has no exact binary form, and 5e-324 is the smallest positive subnormal double. Both
    // must survive the round trip bit for bit.
    root.add_child("tenth", JsonNode::new_double(0.1));
    root.add_child("tiny", JsonNode::new_double(5e-324));
    root.add_child("min64", JsonNode::new_int64(std::numeric_limits<std::int64_t>::min()));
    for (bool compact : {false, true}) {
        const std::string text = root.dump_to_string(compact);
        const JsonNode again = parse(text);
        // Re-dumping the parsed text must give identical text, so the output is stable in both
        // forms.
        EXPECT_EQ(again.dump_to_string(compact), text);
        EXPECT_EQ(again.get_child("tenth").asDouble(), 0.1);
        EXPECT_EQ(again.get_child("tiny").asDouble(), 5e-324);
        EXPECT_EQ(again.get_child("real").asDouble(), 1.0);
    }
}

TEST(JsonDump, OnlyObjectsAndArraysCanBeDocuments) {
    // Encoding refuses a scalar at the top level, matching the parse rule that a document is an
    // object or an array.
    EXPECT_EQ(json_failure([] { JsonNode::new_int64(1).dump_to_string(false); }),
              "Error encoding JSON - must be an Object or an Array");
    // The smallest valid document, in indented form, still ends with a newline.
    EXPECT_EQ(JsonNode::new_array().dump_to_string(false), "[]\n");
}

TEST(JsonDump, CallbackReceivesTheSameBytesAndItsErrorsPassThrough) {
    const JsonNode root = encoder_sample();
    std::string pieces;
    int calls = 0;
    // The callback receives the output in pieces. Joined, they must equal dump_to_string, and more
    // than one call shows the output really is split.
    root.dump_with_callback(
        false,
        [&](const char* data, std::size_t size) {
            pieces.append(data, size);
            ++calls;
        },
        DumpTarget::Stream);
    EXPECT_EQ(pieces, root.dump_to_string(false));
    EXPECT_GT(calls, 1);

    int seen = 0;
    try {
        // The sink throws on its third call. The exception must reach the caller unchanged.
        root.dump_with_callback(
            true,
            [&](const char*, std::size_t) {
                if (++seen == 3)
                    throw std::runtime_error("disk full");
            },
            DumpTarget::Stream);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "disk full");
    }
    // seen stopping at 3 shows the encoder made no more calls after the sink failed.
    EXPECT_EQ(seen, 3) << "the encoder went on after the sink failed";
}

// ---------------------------------------------------------------------------------------------
// Serialisation

namespace {

// The enumerators match colour_names index by index. On reading, the last name also stands for any
// unrecognised text, as UnknownEnumerationNameGivesTheLastValue shows.
enum class Colour { Red, Green, Unknown };
// Names are indexed by enumeration value. enum_to_json refuses an index that has no name.
constexpr const char* colour_names[] = {"Red", "Green", "Unknown"};

// Asks serialisers to leave out the host names.
class HideHosts : public JsonSerialInfo {};

// host is required when read, while port and encrypted are optional and keep their current values
// when absent.
struct Server : JsonSerializable, JsonDeserializable {
    std::string host = "localhost";
    std::int32_t port = 1433;
    bool encrypted = false;

    JsonNode json_serialize(const JsonSerialInfo& info) const override {
        JsonNode node = JsonNode::new_object();
        // host is written unless info is a HideHosts. OptionsReachNestedSerialisers relies on this
        // check seeing the HideHosts object that Job passes down.
        if (typeid(info) != typeid(HideHosts))
            write_member(node, "host", host, info);
        write_member(node, "port", port, info);
        write_member(node, "encrypted", encrypted, info);
        return node;
    }
    void json_deserialize(const JsonDeserialInfo& info, const JsonNode& node) override {
        // Version 0 is the highest this type accepts. A node whose "#minver" is greater is
        // refused, as ReadErrorsNameTheMember shows.
        check_minver(node, 0);
        read_required(node, "host", host, info);
        read_optional(node, "port", port, info);
        read_optional(node, "encrypted", encrypted, info);
    }
};

// Covers each kind of member the helpers map: Qt text, a filesystem path, an unsigned integer, a
// real, std::string, an enumeration, a nested object and a vector of objects.
struct Job : JsonSerializable, JsonDeserializable {
    QString title;
    std::filesystem::path folder;
    std::uint64_t rows = 0;
    double limit = 0.5;
    std::string note;
    Colour colour = Colour::Red;
    Server primary;
    std::vector<Server> mirrors;

    JsonNode json_serialize(const JsonSerialInfo& info) const override {
        JsonNode node = JsonNode::new_object();
        write_member(node, "title", title, info);
        write_member(node, "folder", folder, info);
        write_member(node, "rows", rows, info);
        write_member(node, "limit", limit, info);
        write_member(node, "note", note, info);
        // The enumeration overload takes the name table in place of info. It is written as an
        // object holding an "enum" member, as WrittenFormOfEachMapping shows.
        write_member(node, "colour", colour, colour_names);
        write_member(node, "primary", primary, info);
        write_member(node, "mirrors", mirrors, info);
        return node;
    }
    // Members are read in this order, so the first one that fails decides which error message a
    // bad document produces.
    void json_deserialize(const JsonDeserialInfo& info, const JsonNode& node) override {
        check_minver(node, 0);
        read_required(node, "title", title, info);
        read_required(node, "folder", folder, info);
        read_required(node, "rows", rows, info);
        read_optional(node, "limit", limit, info);
        read_optional(node, "note", note, info);
        read_optional(node, "colour", colour, colour_names);
        read_required(node, "primary", primary, info);
        read_optional(node, "mirrors", mirrors, info);
    }
};

// Builds a Server in one expression, for sample values and expected results.
Server server(std::string host, std::int32_t port, bool encrypted) {
    Server s;
    s.host = std::move(host);
    s.port = port;
    s.encrypted = encrypted;
    return s;
}

// Values sit at awkward points: rows at the largest value new_uint64 accepts, limit at 0.1, which
// has no exact binary form, a note with quotes that need escaping, and a non-ASCII title.
Job sample_job() {
    Job job;
    job.title = QStringLiteral("Mine Ünterberg");
    // The platform's own separators: "\\" on Windows, "/" elsewhere.
    job.folder = std::filesystem::path("C:/Data/ESG").make_preferred();
    job.rows = 9223372036854775807u;
    job.limit = 0.1;
    job.note = "a \"quoted\" note";
    job.colour = Colour::Green;
    job.primary = server("sql01", 1500, true);
    job.mirrors = {server("m1", 1, false), server("m2", 2, true)};
    return job;
}

// Server defines no comparison, so its three members are checked one by one.
void expect_same_server(const Server& a, const Server& b) {
    EXPECT_EQ(a.host, b.host);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.encrypted, b.encrypted);
}

} // namespace

TEST(JsonSerial, NestedObjectsAndVectorsRoundTrip) {
    const Job job = sample_job();
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "indented");
        const std::string text = job.json_serialize(JsonSerialInfo_NONE()).dump_to_string(compact);
        Job read;
        // read starts with three stale mirrors. Ending with exactly two shows that the vector is
        // replaced, not merged or added to.
        read.mirrors = {server("old", 9, true), server("old", 9, true), server("old", 9, true)};
        read.json_deserialize(JsonDeserialInfo_NONE(), parse(text));
        EXPECT_EQ(read.title, job.title);
        // Written with "/" separators, read back with the platform's own.
        EXPECT_EQ(read.folder, job.folder);
        // rows at the int64 maximum must pass through write and read unchanged.
        EXPECT_EQ(read.rows, job.rows);
        EXPECT_EQ(read.limit, job.limit);
        EXPECT_EQ(read.note, job.note);
        EXPECT_EQ(read.colour, job.colour);
        expect_same_server(read.primary, job.primary);
        ASSERT_EQ(read.mirrors.size(), 2u);
        expect_same_server(read.mirrors[0], job.mirrors[0]);
        expect_same_server(read.mirrors[1], job.mirrors[1]);
    }
}

TEST(JsonSerial, WrittenFormOfEachMapping) {
    const JsonNode node = sample_job().json_serialize(JsonSerialInfo_NONE());
    // The path is written in generic form, "C:/Data/ESG". 0.1 is written with 17 significant
    // digits, 0.10000000000000001, which reads back to the same double. The colour is written as
    // {"enum": name}.
    EXPECT_EQ(
        node.dump_to_string(true),
        R"({"title":"Mine Ünterberg","folder":"C:/Data/ESG","rows":9223372036854775807,"limit":0.10000000000000001,)"
        R"("note":"a \"quoted\" note","colour":{"enum":"Green"},)"
        R"("primary":{"host":"sql01","port":1500,"encrypted":true},)"
        R"("mirrors":[{"host":"m1","port":1,"encrypted":false},{"host":"m2","port":2,"encrypted":true}]})");
}

TEST(JsonSerial, OptionsReachNestedSerialisers) {
    // HideHosts given to Job reaches the nested Server serialisers, both the direct member and the
    // vector items. Their other members are still written.
    const JsonNode node = sample_job().json_serialize(HideHosts());
    EXPECT_FALSE(node.get_child("primary").is_child("host"));
    EXPECT_FALSE(node.get_child("mirrors").array_get(1).is_child("host"));
    EXPECT_EQ(node.get_child("mirrors").array_get(1).get_child("port").asInt32(), 2);
}

TEST(JsonSerial, PathsAreWrittenInTheGenericFormOfThePlatform) {
    // Each case pairs an input path with the exact string expected in JSON. Windows separators
    // become "/", while elsewhere a backslash is kept as an ordinary character.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {"/data/esg/out", "/data/esg/out"},
        {"relative/out", "relative/out"},
#ifdef _WIN32
        {"\\\\server\\share/sub\\file.txt", "//server/share/sub/file.txt"},
        {"D:\\Export\\MineA", "D:/Export/MineA"},
#else
        // A backslash is an ordinary character of a file name here, not a separator.
        {"/tmp/a\\b", "/tmp/a\\b"},
        {"\\\\server\\share/sub\\file.txt", "\\\\server\\share/sub\\file.txt"},
#endif
    };
    for (const auto& [path, written] : cases) {
        SCOPED_TRACE(path.string());
        JsonNode node = JsonNode::new_object();
        write_member(node, "p", path, JsonSerialInfo_NONE());
        EXPECT_EQ(node.get_child("p").asString(), written);
        std::filesystem::path read;
        read_required(node, "p", read, JsonDeserialInfo_NONE());
        // Read back, the path is compared with its preferred form, which has the platform's own
        // separators.
        EXPECT_EQ(read, std::filesystem::path(path).make_preferred());
    }
}

TEST(JsonSerial, OptionalMembersKeepTheirValueWhenAbsent) {
    Server s;
    s.port = 5000;
    s.encrypted = true;
    // Only host is present, so port and encrypted keep the values set above rather than the struct
    // defaults.
    s.json_deserialize(JsonDeserialInfo_NONE(), parse(R"({"host": "h"})"));
    EXPECT_EQ(s.host, "h");
    EXPECT_EQ(s.port, 5000);
    EXPECT_TRUE(s.encrypted);

    // Vector items are fresh default elements, not the ones the vector held before.
    Job job;
    job.mirrors = {server("old", 9, true)};
    job.json_deserialize(JsonDeserialInfo_NONE(),
                         parse(R"({"title": "t", "folder": "f", "rows": 1, "primary": {"host": "p"},)"
                               R"( "mirrors": [{"host": "new"}]})"));
    ASSERT_EQ(job.mirrors.size(), 1u);
    // The new item has the Server defaults 1433 and false, not the 9 and true of the old item.
    expect_same_server(job.mirrors[0], server("new", 1433, false));
    // limit and colour are optional and absent, so they keep Job's defaults.
    EXPECT_EQ(job.limit, 0.5);
    EXPECT_EQ(job.colour, Colour::Red);
}

TEST(JsonSerial, ReadErrorsNameTheMember) {
    // head supplies the required title, folder and rows, so each case below fails on a later
    // member.
    const std::string head = R"({"title": "t", "folder": "f", "rows": 1, )";
    struct Case {
        std::string document;
        const char* message;
    };
    // Paths follow nesting through objects, vector items and the enumeration object. "#minver" is
    // checked on each object that calls check_minver, including the enumeration's. A "#minver"
    // given as text fails as an integer read.
    const Case cases[] = {
        {R"({"folder": "f"})", "Expected to find $.title"},
        {head + R"("primary": {}})", "Expected to find $.primary.host"},
        {head + R"("primary": {"host": "p"}, "mirrors": [{"host": "a"}, {"port": 1}]})",
         "Expected to find $.mirrors[1].host"},
        {head + R"("primary": {"host": "p"}, "mirrors": {}})", "Expected an array for node $.mirrors"},
        {head + R"("primary": {"host": "p", "port": 2147483648}})",
         "Expected a 32 bit integer for node $.primary.port (too big)"},
        {R"({"title": "t", "folder": "f", "rows": -1, "primary": {"host": "p"}})",
         "Expected a positive integer for node $.rows"},
        {head + R"("primary": {"host": "p"}, "limit": "x"})", "Expected a real number for node $.limit"},
        {head + R"("primary": {"host": "p"}, "colour": {"name": "Red"}})", "Expected to find $.colour.enum"},
        {head + R"("primary": {"host": "p"}, "colour": "Red"})", "Expected an object for node $.colour"},
        {head + R"("primary": {"host": "p"}, "#minver": 1})",
         "Unsupported version 1 on node $, max version supported is 0"},
        {head + R"("primary": {"host": "p", "#minver": 3}})",
         "Unsupported version 3 on node $.primary, max version supported is 0"},
        {head + R"("primary": {"host": "p"}, "colour": {"enum": "Red", "#minver": 1}})",
         "Unsupported version 1 on node $.colour, max version supported is 0"},
        {head + R"("primary": {"host": "p"}, "#minver": "1"})", "Expected an integer for node $.#minver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // A fresh Job for each case, so a partial read from one case cannot affect the next.
        Job job;
        EXPECT_EQ(json_failure([&] { job.json_deserialize(JsonDeserialInfo_NONE(), parse(c.document)); }),
                  c.message);
    }
}

TEST(JsonSerial, VersionCheckAcceptsUpToTheSupportedVersion) {
    // A missing "#minver" counts as supported, and a value equal to the limit is accepted. Only a
    // greater value is refused.
    EXPECT_NO_THROW(check_minver(parse("{}"), 0));
    EXPECT_NO_THROW(check_minver(parse(R"({"#minver": 0})"), 0));
    EXPECT_NO_THROW(check_minver(parse(R"({"#minver": 2})"), 2));
    EXPECT_EQ(json_failure([] { check_minver(parse(R"({"#minver": 3})"), 2); }),
              "Unsupported version 3 on node $, max version supported is 2");
}

TEST(JsonSerial, UnknownEnumerationNameGivesTheLastValue) {
    struct Case {
        const char* text;
        Colour expected;
    };
    // Matching is exact, so differences in case or a trailing space count as unknown. Any
    // unmatched text, the empty text included, maps to the last entry, Unknown.
    const Case cases[] = {
        {"Red", Colour::Red},        {"Green", Colour::Green},  {"Unknown", Colour::Unknown},
        {"green", Colour::Unknown},  {"RED", Colour::Unknown},  {"", Colour::Unknown},
        {"Green ", Colour::Unknown}, {"Blue", Colour::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonNode holder = JsonNode::new_object();
        JsonNode value = JsonNode::new_object();
        value.add_child("enum", JsonNode::new_string(c.text));
        holder.add_child("colour", value);
        // read starts as Green, so getting Unknown back shows that the read wrote a value.
        Colour read = Colour::Green;
        read_required(holder, "colour", read, colour_names);
        EXPECT_EQ(read, c.expected);
    }
    // Index 3 is past the three names, so writing it fails.
    EXPECT_EQ(json_failure([] { enum_to_json(3, colour_names); }),
              "REPORT TO PROGRAMMER: Enumeration value 3 has no name");
}

// A string key picks an object member, an integer key picks an array item, and ChildKey::self()
// reads the given node itself.
TEST(JsonSerial, KeysSelectMembersItemsOrTheNodeItself) {
    const JsonNode doc = parse(R"({"list": [4, 5, 6], "text": "Grüße"})");
    const JsonNode list = doc.get_child("list");
    std::int32_t value = -1;
    read_required(list, 1, value, JsonDeserialInfo_NONE());
    EXPECT_EQ(value, 5);
    // An optional read at an out-of-range index returns false and leaves value at 5.
    EXPECT_FALSE(read_optional(list, 3, value, JsonDeserialInfo_NONE()));
    EXPECT_EQ(value, 5);
    // The required form of the same read fails, naming the missing item by path.
    EXPECT_EQ(json_failure([&] { read_required(list, 3, value, JsonDeserialInfo_NONE()); }),
              "Expected to find $.list[3]");

    QString text;
    EXPECT_TRUE(read_optional(doc, "text", text, JsonDeserialInfo_NONE()));
    EXPECT_EQ(text, QStringLiteral("Grüße"));
    std::string utf8;
    // self() reads the text node directly, here into UTF-8 bytes instead of a QString.
    read_required(doc.get_child("text"), ChildKey::self(), utf8, JsonDeserialInfo_NONE());
    EXPECT_EQ(utf8, "Grüße");
    // A string key on an array gives false from the optional read rather than a type error.
    EXPECT_FALSE(read_optional(list, "text", utf8, JsonDeserialInfo_NONE()));
}

TEST(JsonSerial, WritingAValueWithoutJsonFormFails) {
    JsonNode node = JsonNode::new_object();
    // Values with no JSON form are refused by write_member just as by the node constructors.
    EXPECT_EQ(json_failure([&] { write_member(node, "x", std::nan(""), JsonSerialInfo_NONE()); }),
              "Cannot store a number that is not finite in JSON format");
    EXPECT_EQ(json_failure([&] {
                  write_member(node, "rows", std::uint64_t{9223372036854775808u}, JsonSerialInfo_NONE());
              }),
              "Positive number 9223372036854775808 too big to store in JSON format");
    // The failed writes left no member behind.
    EXPECT_EQ(node.dump_to_string(true), "{}");
    // A plain string literal is also accepted as a value.
    write_member(node, "literal", "text", JsonSerialInfo_NONE());
    EXPECT_EQ(node.get_child("literal").asString(), "text");
}
