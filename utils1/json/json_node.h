#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

// jansson's value type, kept out of this header.
struct json_t;

namespace utils::json {

// Which kind of output an encoder failure is reported against.
enum class DumpTarget { String, Stream };

// A shared handle on one JSON value that remembers the handle it was reached from, so that every
// error can name the place in the document where it arose. Copies share one body; a child
// accessor returns a new handle on the same value.
class JsonNode {
public:
    static JsonNode new_object();
    static JsonNode new_array();
    static JsonNode new_bool(bool value);
    static JsonNode new_int64(std::int64_t value);
    // Values above the signed 64-bit range cannot be stored.
    static JsonNode new_uint64(std::uint64_t value);
    // NaN and infinities have no JSON form and are refused.
    static JsonNode new_double(double value);
    // The text must be valid UTF-8.
    static JsonNode new_string(std::string_view utf8);

    void checkIsObject() const;
    void checkIsArray() const;
    bool asBool() const;
    std::int64_t asInt64() const;
    std::int32_t asInt32() const;
    std::uint64_t asUInt64() const;
    // Integers are accepted as well, since a writer may have dropped the decimal point.
    double asDouble() const;
    std::string asString() const;

    bool is_child(std::string_view name) const;
    JsonNode get_child(std::string_view name) const;
    // Empty when this is not an object or the key is absent.
    std::shared_ptr<JsonNode> get_child_optional(std::string_view name) const;
    void add_child(std::string_view name, JsonNode child);
    void delete_child(std::string_view name);

    std::size_t array_size() const;
    JsonNode array_get(std::size_t index) const;
    // Empty when this is not an array or the index is past the end.
    std::shared_ptr<JsonNode> array_get_optional(std::size_t index) const;
    void array_append(JsonNode child);

    // A node has at most one live parent; once that parent's body is gone it may be attached again.
    void set_parent(const JsonNode& parent);
    // "$" for a root, then ".key" and "[index]" steps down to this node, e.g. "$.Tasks[0].primary".
    std::string node_path() const;

    // Indented by three spaces with a final newline, or compact; keys keep their insertion order.
    std::string dump_to_string(bool compact) const;
    // Hands the encoded document to the sink piece by piece as the encoder produces it. An exception
    // thrown by the sink stops the encoder and reaches the caller unchanged.
    void dump_with_callback(bool compact, const std::function<void(const char*, std::size_t)>& sink,
                            DumpTarget target) const;

    // Reads until the stream runs dry; the top level must be an object or an array and no object may
    // repeat a key.
    static JsonNode load_from_istream(std::istream& stream);

private:
    struct Pimpl;
    explicit JsonNode(std::shared_ptr<Pimpl> pimpl) noexcept;

    std::shared_ptr<Pimpl> pimpl_;

    static JsonNode adopt(json_t* owned_value, std::weak_ptr<Pimpl> parent);
    JsonNode child_handle(json_t* borrowed_value) const;
    void check_can_hold(const JsonNode& child) const;
};

} // namespace utils::json
