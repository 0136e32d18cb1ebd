/*
 * Wraps jansson values in shared handles. Each handle owns one jansson reference and keeps a weak
 * link to the handle it was reached from. The factories and load_from_istream make roots with no
 * parent. get_child and array_get take a new reference on a stored value and link the new handle
 * to the current one. add_child and array_append store a child's value, then link the child's
 * handle to the container. node_path climbs those links, searching each container for the value,
 * to name places in error messages. Encoding and parsing run through jansson callbacks that park
 * C++ exceptions and rethrow them after jansson returns.
 */
#include "utils1/json/json_node.h"

#include "utils1/json/json_error.h"

#include <QCoreApplication>
#include <QString>

#include <jansson.h>

#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace utils::json {

namespace {

QString path_of(const JsonNode& node) {
    return QString::fromStdString(node.node_path());
}

// The name is appended without quoting. For a node at "$.Tasks" and the name "primary", this gives
// "$.Tasks.primary".
QString member_path(const JsonNode& node, std::string_view name) {
    return QString::fromStdString(node.node_path() + '.' + std::string(name));
}

constexpr std::size_t pretty_flags = JSON_INDENT(3) | JSON_PRESERVE_ORDER;
constexpr std::size_t compact_flags = JSON_COMPACT | JSON_PRESERVE_ORDER;
static_assert(pretty_flags == 0x103 && compact_flags == 0x120);

// jansson is C: exceptions must not unwind through it, so the callbacks park them here and the
// caller rethrows once jansson has returned.
struct StreamReader {
    std::istream& stream;
    std::exception_ptr error;
};

// Returns the count actually read. A count below length, down to 0 at the end, tells jansson the
// input is used up; (size_t)-1 is jansson's error return. Reading past the end sets eofbit and
// failbit, which is why load_from_istream refuses streams that throw on failbit.
std::size_t read_from_stream(void* buffer, std::size_t length, void* data) {
    auto* reader = static_cast<StreamReader*>(data);
    try {
        reader->stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(length));
        return static_cast<std::size_t>(reader->stream.gcount());
    } catch (...) {
        reader->error = std::current_exception();
        return static_cast<std::size_t>(-1);
    }
}

struct SinkWriter {
    // Held by reference, so a SinkWriter must not outlive the dump call that made it.
    const std::function<void(const char*, std::size_t)>& sink;
    std::exception_ptr error;
};

// Returning 0 accepts the piece; -1 makes json_dump_callback report failure.
int write_to_sink(const char* buffer, std::size_t size, void* data) {
    auto* writer = static_cast<SinkWriter*>(data);
    // jansson does not check every write, so it may keep encoding after a refusal.
    if (writer->error)
        return -1;
    try {
        writer->sink(buffer, size);
        return 0;
    } catch (...) {
        writer->error = std::current_exception();
        return -1;
    }
}

} // namespace

// The body of a handle. value is one owned reference, released on destruction. parent is weak, so
// a child handle never keeps its container's handle alive; once that handle is gone, the child's
// path becomes "$" and the child may be attached again.
struct JsonNode::Pimpl {
    std::weak_ptr<Pimpl> parent;
    json_t* value;

    Pimpl(json_t* owned_value, std::weak_ptr<Pimpl> parent_body) noexcept
        : parent(std::move(parent_body)), value(owned_value) {}
    ~Pimpl() { json_decref(value); }
    Pimpl(const Pimpl&) = delete;
    Pimpl& operator=(const Pimpl&) = delete;
};

JsonNode::JsonNode(std::shared_ptr<Pimpl> pimpl) noexcept : pimpl_(std::move(pimpl)) {}

// Takes over one reference. If allocating the body throws, that reference is dropped before
// rethrowing, so it is not leaked.
JsonNode JsonNode::adopt(json_t* owned_value, std::weak_ptr<Pimpl> parent) {
    try {
        return JsonNode(std::make_shared<Pimpl>(owned_value, std::move(parent)));
    } catch (...) {
        json_decref(owned_value);
        throw;
    }
}

// jansson getters return borrowed references, so one is added before adopting. The new handle's
// parent is this handle's body, and its path extends this one.
JsonNode JsonNode::child_handle(json_t* borrowed_value) const {
    return adopt(json_incref(borrowed_value), pimpl_);
}

namespace {

// A null result from the jansson constructors below is reported as std::bad_alloc.
json_t* created(json_t* value) {
    if (value == nullptr)
        throw std::bad_alloc();
    return value;
}

} // namespace

JsonNode JsonNode::new_object() {
    return adopt(created(json_object()), {});
}

JsonNode JsonNode::new_array() {
    return adopt(created(json_array()), {});
}

JsonNode JsonNode::new_bool(bool value) {
    return adopt(created(json_boolean(value)), {});
}

JsonNode JsonNode::new_int64(std::int64_t value) {
    return adopt(created(json_integer(static_cast<json_int_t>(value))), {});
}

// The limit is the largest json_int_t. For example, 2^63 - 1 is stored and 2^63 is refused.
JsonNode JsonNode::new_uint64(std::uint64_t value) {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<json_int_t>::max()))
        UTILS_THROW_USER_ERROR(json_error, QCoreApplication::translate(
                                               "json", "Positive number %1 too big to store in JSON format")
                                               .arg(value));
    return adopt(created(json_integer(static_cast<json_int_t>(value))), {});
}

JsonNode JsonNode::new_double(double value) {
    // jansson has no value for these; refusing here keeps empty values out of every document.
    if (!std::isfinite(value))
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Cannot store a number that is not finite in JSON format"));
    return adopt(created(json_real(value)), {});
}

// The size is passed explicitly, so bytes after an embedded zero are kept. A null result from
// json_stringn is reported as text that is not valid UTF-8.
JsonNode JsonNode::new_string(std::string_view utf8) {
    json_t* value = json_stringn(utf8.data(), utf8.size());
    if (value == nullptr)
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Cannot store text that is not valid UTF-8 in JSON format"));
    return adopt(value, {});
}

void JsonNode::checkIsObject() const {
    if (!json_is_object(pimpl_->value))
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Expected an object for node %1").arg(path_of(*this)));
}

void JsonNode::checkIsArray() const {
    if (!json_is_array(pimpl_->value))
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Expected an array for node %1").arg(path_of(*this)));
}

bool JsonNode::asBool() const {
    if (!json_is_boolean(pimpl_->value))
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Expected a boolean for node %1").arg(path_of(*this)));
    return json_is_true(pimpl_->value);
}

std::int64_t JsonNode::asInt64() const {
    if (!json_is_integer(pimpl_->value))
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Expected an integer for node %1").arg(path_of(*this)));
    return json_integer_value(pimpl_->value);
}

// 3000000000 passes asInt64 and then fails here as "too big". A value that is not an integer fails
// inside asInt64 first, with its own message.
std::int32_t JsonNode::asInt32() const {
    const std::int64_t value = asInt64();
    if (value < std::numeric_limits<std::int32_t>::min())
        UTILS_THROW_USER_ERROR(json_error, QCoreApplication::translate(
                                               "json", "Expected a 32 bit integer for node %1 (too small)")
                                               .arg(path_of(*this)));
    if (value > std::numeric_limits<std::int32_t>::max())
        UTILS_THROW_USER_ERROR(
            json_error, QCoreApplication::translate("json", "Expected a 32 bit integer for node %1 (too big)")
                            .arg(path_of(*this)));
    return static_cast<std::int32_t>(value);
}

// Values come from signed storage, so the result always lies between 0 and the signed 64-bit
// maximum.
std::uint64_t JsonNode::asUInt64() const {
    const std::int64_t value = asInt64();
    if (value < 0)
        UTILS_THROW_USER_ERROR(json_error,
                               QCoreApplication::translate("json", "Expected a positive integer for node %1")
                                   .arg(path_of(*this)));
    return static_cast<std::uint64_t>(value);
}

// A stored integer such as 3 reads as 3.0. Integers beyond 2^53 may be rounded by the conversion.
double JsonNode::asDouble() const {
    if (json_is_real(pimpl_->value))
        return json_real_value(pimpl_->value);
    if (json_is_integer(pimpl_->value))
        return static_cast<double>(json_integer_value(pimpl_->value));
    UTILS_THROW_USER_ERROR(
        json_error,
        QCoreApplication::translate("json", "Expected a real number for node %1").arg(path_of(*this)));
}

// The stored length is used, so an embedded zero byte does not cut the text.
std::string JsonNode::asString() const {
    if (!json_is_string(pimpl_->value))
        UTILS_THROW_USER_ERROR(
            json_error, QCoreApplication::translate("json", "Expected text for node %1").arg(path_of(*this)));
    return std::string(json_string_value(pimpl_->value), json_string_length(pimpl_->value));
}

// Throws when this is not an object, whereas get_child_optional just returns empty.
bool JsonNode::is_child(std::string_view name) const {
    checkIsObject();
    return json_object_getn(pimpl_->value, name.data(), name.size()) != nullptr;
}

JsonNode JsonNode::get_child(std::string_view name) const {
    checkIsObject();
    json_t* child = json_object_getn(pimpl_->value, name.data(), name.size());
    if (child == nullptr)
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Expected to find %1").arg(member_path(*this, name)));
    return child_handle(child);
}

std::shared_ptr<JsonNode> JsonNode::get_child_optional(std::string_view name) const {
    if (!json_is_object(pimpl_->value))
        return {};
    json_t* child = json_object_getn(pimpl_->value, name.data(), name.size());
    if (child == nullptr)
        return {};
    return std::make_shared<JsonNode>(child_handle(child));
}

// Three refusals. First, the child already has a live parent. Second, the child's value is this
// node's value or the value of an ancestor reached through the parent links. Third, the child's
// value is null. The walk sees only ancestors linked through handles.
void JsonNode::check_can_hold(const JsonNode& child) const {
    if (child.pimpl_->parent.lock())
        UTILS_THROW_USER_ERROR(json_error, QCoreApplication::translate(
                                               "json", "REPORT TO BRENN: Cannot attach node more than once"));
    // A value stored inside itself would never be freed and would send node_path round in circles.
    for (std::shared_ptr<Pimpl> body = pimpl_; body; body = body->parent.lock()) {
        if (body->value == child.pimpl_->value)
            UTILS_THROW_USER_ERROR(json_error,
                                   QCoreApplication::translate(
                                       "json", "REPORT TO PROGRAMMER: Cannot attach a node inside itself"));
    }
    if (child.pimpl_->value == nullptr)
        UTILS_THROW_USER_ERROR(json_error, QCoreApplication::translate(
                                               "json", "REPORT TO PROGRAMMER: Cannot attach an empty node"));
}

// Duplicate keys are refused first, because json_object_setn would otherwise replace the existing
// member. The store adds its own reference, so the child handle keeps its own as well.
void JsonNode::add_child(std::string_view name, JsonNode child) {
    checkIsObject();
    if (json_object_getn(pimpl_->value, name.data(), name.size()) != nullptr)
        UTILS_THROW_USER_ERROR(
            json_error, QCoreApplication::translate("json", "Repeated key %1").arg(member_path(*this, name)));
    // Checked before storing so that a refused attach leaves this object unchanged.
    check_can_hold(child);
    if (json_object_setn(pimpl_->value, name.data(), name.size(), child.pimpl_->value) != 0)
        UTILS_THROW_USER_ERROR(json_error,
                               QCoreApplication::translate(
                                   "json", "Cannot store the key %1 in JSON format, it is not valid UTF-8")
                                   .arg(member_path(*this, name)));
    // The parent is recorded only after the store succeeded. A refused or failed store therefore
    // leaves the child free to be attached elsewhere.
    child.set_parent(*this);
}

// A nonzero result means the key was absent. Handles already taken on the removed value keep it
// alive through their own references, but their node_path then throws, because the value is no
// longer in its container.
void JsonNode::delete_child(std::string_view name) {
    checkIsObject();
    if (json_object_deln(pimpl_->value, name.data(), name.size()) != 0)
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Expected to find %1").arg(member_path(*this, name)));
}

std::size_t JsonNode::array_size() const {
    checkIsArray();
    return json_array_size(pimpl_->value);
}

// json_array_get returns null for any index at or beyond the size, which is reported with the
// index appended, e.g. "$.Tasks[5]".
JsonNode JsonNode::array_get(std::size_t index) const {
    checkIsArray();
    json_t* item = json_array_get(pimpl_->value, index);
    if (item == nullptr)
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Expected to find %1[%2]").arg(path_of(*this)).arg(index));
    return child_handle(item);
}

std::shared_ptr<JsonNode> JsonNode::array_get_optional(std::size_t index) const {
    if (!json_is_array(pimpl_->value))
        return {};
    json_t* item = json_array_get(pimpl_->value, index);
    if (item == nullptr)
        return {};
    return std::make_shared<JsonNode>(child_handle(item));
}

// The append adds its own reference to the child's value. The parent link is set only after the
// append succeeds.
void JsonNode::array_append(JsonNode child) {
    checkIsArray();
    check_can_hold(child);
    if (json_array_append(pimpl_->value, child.pimpl_->value) != 0)
        throw std::bad_alloc();
    child.set_parent(*this);
}

// Refused while a live parent exists. For example, a handle from get_child stays parented for as
// long as the container's handle lives.
void JsonNode::set_parent(const JsonNode& parent) {
    if (pimpl_->parent.lock())
        UTILS_THROW_USER_ERROR(json_error, QCoreApplication::translate(
                                               "json", "REPORT TO BRENN: Cannot attach node more than once"));
    pimpl_->parent = parent.pimpl_;
}

// Each step finds the current value inside its container by identity, so the cost at each level
// grows with the size of that container. Steps are gathered from the bottom up and then reversed.
// For example, ".primary", "[0]", ".Tasks" becomes "$.Tasks[0].primary".
std::string JsonNode::node_path() const {
    std::vector<std::string> steps;
    const json_t* current = pimpl_->value;
    std::shared_ptr<Pimpl> parent = pimpl_->parent.lock();
    while (parent) {
        // Taken first so that the chain above stays alive while this step is named.
        std::shared_ptr<Pimpl> grandparent = parent->parent.lock();
        json_t* container = parent->value;
        if (json_is_object(container)) {
            // The handle stores no key, so the key is found by scanning for the member whose value
            // is this exact pointer.
            void* iter = json_object_iter(container);
            while (iter != nullptr && json_object_iter_value(iter) != current)
                iter = json_object_iter_next(container, iter);
            if (iter == nullptr)
                UTILS_THROW_USER_ERROR(
                    json_error, QCoreApplication::translate("json", "REPORT TO BRENN: child not found"));
            steps.push_back('.' + std::string(json_object_iter_key(iter), json_object_iter_key_len(iter)));
        } else if (json_is_array(container)) {
            const std::size_t size = json_array_size(container);
            std::size_t index = 0;
            while (index < size && json_array_get(container, index) != current)
                ++index;
            if (index == size)
                UTILS_THROW_USER_ERROR(
                    json_error,
                    QCoreApplication::translate("json", "REPORT TO PROGRAMMER: array entry not found"));
            steps.push_back('[' + std::to_string(index) + ']');
        } else {
            UTILS_THROW_USER_ERROR(
                json_error, QCoreApplication::translate("json", "REPORT TO PROGRAMMER: Invalid parent node"));
        }
        // The container becomes the value searched for one level higher.
        current = container;
        parent = std::move(grandparent);
    }
    std::string path = "$";
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        path += *step;
    return path;
}

// Only an object or an array may be encoded. A parked sink exception is rethrown before jansson's
// result is looked at, because a refused write also makes the encoder fail. The final newline is
// sent only in pretty mode, after encoding has succeeded.
void JsonNode::dump_with_callback(bool compact, const std::function<void(const char*, std::size_t)>& sink,
                                  DumpTarget target) const {
    if (!json_is_object(pimpl_->value) && !json_is_array(pimpl_->value))
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "Error encoding JSON - must be an Object or an Array"));
    SinkWriter writer{sink, {}};
    const int result =
        json_dump_callback(pimpl_->value, write_to_sink, &writer, compact ? compact_flags : pretty_flags);
    if (writer.error)
        std::rethrow_exception(writer.error);
    if (result != 0) {
        // target only selects which message is shown; both branches throw json_error.
        if (target == DumpTarget::String)
            UTILS_THROW_USER_ERROR(json_error,
                                   QCoreApplication::translate("json", "Error writing out to string"));
        UTILS_THROW_USER_ERROR(json_error,
                               QCoreApplication::translate("json", "Error writing out to stream"));
    }
    if (!compact)
        sink("\n", 1);
}

// In pretty mode the text ends with the newline added by dump_with_callback.
std::string JsonNode::dump_to_string(bool compact) const {
    std::string text;
    dump_with_callback(
        compact, [&text](const char* piece, std::size_t size) { text.append(piece, size); },
        DumpTarget::String);
    return text;
}

JsonNode JsonNode::load_from_istream(std::istream& stream) {
    // A failbit exception would fire at the end of every document, since the reader reads until the
    // stream runs dry.
    if ((stream.exceptions() & std::ios_base::failbit) != 0)
        throw std::logic_error("We are going to read past EOF, do not set failbit");
    // Parsing rejects repeated keys. Without JSON_DECODE_ANY, jansson accepts only an object or an
    // array at the top.
    StreamReader reader{stream, {}};
    json_error_t error;
    json_t* root = json_load_callback(read_from_stream, &reader, JSON_REJECT_DUPLICATES, &error);
    // A stream exception takes precedence over any parse result. Whatever was parsed is released
    // before the exception is rethrown.
    if (reader.error) {
        json_decref(root);
        std::rethrow_exception(reader.error);
    }
    if (root == nullptr)
        UTILS_THROW_USER_ERROR(json_error, QCoreApplication::translate(
                                               "json", "Error parsing file, line %1 column %2, message: %3")
                                               .arg(error.line)
                                               .arg(error.column)
                                               .arg(QString::fromUtf8(error.text)));
    // The result is a root: its path is "$".
    return adopt(root, {});
}

} // namespace utils::json
