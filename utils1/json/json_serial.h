#pragma once

#include "utils1/json/json_node.h"

#include <QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace utils::json {

// Options passed unchanged down every nested call. Serialisers tell them apart by exact dynamic
// type, so a derived option never silently inherits the meaning of its base.
class JsonSerialInfo {
public:
    virtual ~JsonSerialInfo() = default;
};

class JsonDeserialInfo {
public:
    virtual ~JsonDeserialInfo() = default;
};

class JsonSerialInfo_NONE : public JsonSerialInfo {};
class JsonDeserialInfo_NONE : public JsonDeserialInfo {};

class JsonSerializable {
public:
    virtual ~JsonSerializable() = default;
    // Builds and returns a new node, usually an object.
    virtual JsonNode json_serialize(const JsonSerialInfo& info) const = 0;
};

class JsonDeserializable {
public:
    virtual ~JsonDeserializable() = default;
    virtual void json_deserialize(const JsonDeserialInfo& info, const JsonNode& node) = 0;
};

// Refuses a node written by a newer program: its optional "#minver" (0 when absent) must not exceed
// the version this reader supports.
void check_minver(const JsonNode& node, std::int32_t supported);

template <typename T>
concept Enumeration = std::is_enum_v<T>;

// A bool would otherwise pass for index 0 or 1.
template <typename T>
concept ItemIndex = std::integral<T> && !std::same_as<T, bool>;

template <typename T>
concept SerializableItem = std::derived_from<T, JsonSerializable>;

template <typename T>
concept DeserializableItem = std::derived_from<T, JsonDeserializable> && std::default_initializable<T>;

// Names the child that a read helper works on: the node itself, an object member or an array item.
class ChildKey {
public:
    static ChildKey self() { return ChildKey(); }
    ChildKey(const char* name) : key_(std::string_view(name)) {}
    ChildKey(std::string_view name) : key_(name) {}
    ChildKey(const std::string& name) : key_(std::string_view(name)) {}
    template <ItemIndex Index> ChildKey(Index index) : key_(static_cast<std::size_t>(index)) {}

    // Required: a missing child throws the accessor's error.
    JsonNode find(const JsonNode& node) const;
    // Optional: empty when the child is absent.
    std::shared_ptr<JsonNode> find_optional(const JsonNode& node) const;

private:
    ChildKey() = default;
    std::variant<std::monostate, std::string_view, std::size_t> key_;
};

// Conversions of single values. Each read goes through the typed accessor of JsonNode, so its
// message names the offending node.
JsonNode to_json(bool value, const JsonSerialInfo& info);
JsonNode to_json(std::int32_t value, const JsonSerialInfo& info);
JsonNode to_json(std::uint64_t value, const JsonSerialInfo& info);
JsonNode to_json(double value, const JsonSerialInfo& info);
JsonNode to_json(const std::string& value, const JsonSerialInfo& info);
// Without this a string literal would take the standard conversion to bool.
JsonNode to_json(const char* value, const JsonSerialInfo& info);
JsonNode to_json(const QString& value, const JsonSerialInfo& info);
// Written with "/" separators whatever the platform, read back with "\\".
JsonNode to_json(const std::filesystem::path& value, const JsonSerialInfo& info);
JsonNode to_json(const JsonSerializable& value, const JsonSerialInfo& info);

void from_json(const JsonNode& node, bool& value, const JsonDeserialInfo& info);
void from_json(const JsonNode& node, std::int32_t& value, const JsonDeserialInfo& info);
void from_json(const JsonNode& node, std::uint64_t& value, const JsonDeserialInfo& info);
void from_json(const JsonNode& node, double& value, const JsonDeserialInfo& info);
void from_json(const JsonNode& node, std::string& value, const JsonDeserialInfo& info);
void from_json(const JsonNode& node, QString& value, const JsonDeserialInfo& info);
void from_json(const JsonNode& node, std::filesystem::path& value, const JsonDeserialInfo& info);
void from_json(const JsonNode& node, JsonDeserializable& value, const JsonDeserialInfo& info);

template <SerializableItem T> JsonNode to_json(const std::vector<T>& values, const JsonSerialInfo& info) {
    JsonNode array = JsonNode::new_array();
    for (const T& value : values)
        array.array_append(value.json_serialize(info));
    return array;
}

// The vector ends up with exactly the items of the array, each read into a fresh default element.
template <DeserializableItem T>
void from_json(const JsonNode& node, std::vector<T>& values, const JsonDeserialInfo& info) {
    const std::size_t size = node.array_size();
    values.clear();
    values.resize(size);
    for (std::size_t index = 0; index < size; ++index)
        values[index].json_deserialize(info, node.array_get(index));
}

// Enumerations are stored as {"enum": name}, with the names indexed by enumerator value. An unknown
// name reads as the last enumerator, so a table can end with a catch-all for names of newer versions.
using EnumNames = std::span<const char* const>;

JsonNode enum_to_json(std::size_t index, EnumNames names);
std::size_t enum_from_json(const JsonNode& node, EnumNames names);

template <Enumeration E> JsonNode to_json(E value, EnumNames names) {
    return enum_to_json(static_cast<std::size_t>(value), names);
}

template <Enumeration E> void from_json(const JsonNode& node, E& value, EnumNames names) {
    value = static_cast<E>(enum_from_json(node, names));
}

// An enumeration needs its names table; without it, it would quietly be written as an integer.
template <Enumeration E> JsonNode to_json(E value, const JsonSerialInfo& info) = delete;

// Members of objects.
template <typename T>
void write_member(JsonNode& object, std::string_view name, const T& value, const JsonSerialInfo& info) {
    object.add_child(name, to_json(value, info));
}

template <Enumeration E>
void write_member(JsonNode& object, std::string_view name, E value, EnumNames names) {
    object.add_child(name, to_json(value, names));
}

template <typename T>
void read_required(const JsonNode& node, const ChildKey& key, T& value, const JsonDeserialInfo& info) {
    from_json(key.find(node), value, info);
}

// Leaves the value as it was, normally its default, when the child is absent. Returns whether it was
// present.
template <typename T>
bool read_optional(const JsonNode& node, const ChildKey& key, T& value, const JsonDeserialInfo& info) {
    const std::shared_ptr<JsonNode> child = key.find_optional(node);
    if (!child)
        return false;
    from_json(*child, value, info);
    return true;
}

template <Enumeration E>
void read_required(const JsonNode& node, const ChildKey& key, E& value, EnumNames names) {
    from_json(key.find(node), value, names);
}

template <Enumeration E>
bool read_optional(const JsonNode& node, const ChildKey& key, E& value, EnumNames names) {
    const std::shared_ptr<JsonNode> child = key.find_optional(node);
    if (!child)
        return false;
    from_json(*child, value, names);
    return true;
}

} // namespace utils::json
