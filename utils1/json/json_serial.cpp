/*
 * Converts single values to and from JsonNode. Every to_json builds a fresh, parentless node
 * through a JsonNode factory. Every from_json reads through a typed accessor, so a failure names
 * the node's path. ChildKey picks the node itself, an object member or an array item for the read
 * helpers. Enumerations are written as {"enum": name} and read back by searching the names table,
 * with the last entry as the fallback. check_minver refuses nodes marked with a version newer than
 * the reader supports.
 */
#include "utils1/json/json_serial.h"

#include "utils1/json/json_error.h"

#include <QCoreApplication>

#include <boost/numeric/conversion/cast.hpp>

#include <algorithm>

namespace utils::json {

// A node that is not an object counts as version 0. A "#minver" that is not a 32-bit integer
// throws from asInt32. For example, a stored 2 against a supported 1 throws, while an absent key
// or a stored 0 passes.
void check_minver(const JsonNode& node, std::int32_t supported) {
    std::int32_t stored = 0;
    if (const std::shared_ptr<JsonNode> minver = node.get_child_optional("#minver"))
        stored = minver->asInt32();
    if (stored > supported)
        UTILS_THROW_USER_ERROR(json_error,
                               QCoreApplication::translate(
                                   "json", "Unsupported version %1 on node %2, max version supported is %3")
                                   .arg(stored)
                                   .arg(QString::fromStdString(node.node_path()))
                                   .arg(supported));
}

// The string_view branch names a member and the size_t branch an array item. The empty case
// returns the node itself, as a copy that shares its body.
JsonNode ChildKey::find(const JsonNode& node) const {
    if (const auto* name = std::get_if<std::string_view>(&key_))
        return node.get_child(*name);
    if (const auto* index = std::get_if<std::size_t>(&key_))
        return node.array_get(*index);
    return node;
}

// The self case is never empty.
std::shared_ptr<JsonNode> ChildKey::find_optional(const JsonNode& node) const {
    if (const auto* name = std::get_if<std::string_view>(&key_))
        return node.get_child_optional(*name);
    if (const auto* index = std::get_if<std::size_t>(&key_))
        return node.array_get_optional(*index);
    return std::make_shared<JsonNode>(node);
}

JsonNode to_json(bool value, const JsonSerialInfo&) {
    return JsonNode::new_bool(value);
}

// The 32-bit value is widened into jansson's 64-bit integer storage.
JsonNode to_json(std::int32_t value, const JsonSerialInfo&) {
    return JsonNode::new_int64(value);
}

JsonNode to_json(std::uint64_t value, const JsonSerialInfo&) {
    return JsonNode::new_uint64(value);
}

JsonNode to_json(double value, const JsonSerialInfo&) {
    return JsonNode::new_double(value);
}

JsonNode to_json(const std::string& value, const JsonSerialInfo&) {
    return JsonNode::new_string(value);
}

JsonNode to_json(const char* value, const JsonSerialInfo&) {
    return JsonNode::new_string(value);
}

JsonNode to_json(const QString& value, const JsonSerialInfo&) {
    const QByteArray utf8 = value.toUtf8();
    return JsonNode::new_string(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

JsonNode to_json(const std::filesystem::path& value, const JsonSerialInfo&) {
    // "/" separators wherever the platform has another; where "\\" is no separator it is part of a name
    // and must come back as it was.
    const std::u8string utf8 = value.generic_u8string();
    // The UTF-8 bytes are copied unchanged into a std::string for new_string.
    return JsonNode::new_string(std::string(utf8.begin(), utf8.end()));
}

JsonNode to_json(const JsonSerializable& value, const JsonSerialInfo& info) {
    return value.json_serialize(info);
}

void from_json(const JsonNode& node, bool& value, const JsonDeserialInfo&) {
    value = node.asBool();
}

void from_json(const JsonNode& node, std::int32_t& value, const JsonDeserialInfo&) {
    value = node.asInt32();
}

void from_json(const JsonNode& node, std::uint64_t& value, const JsonDeserialInfo&) {
    value = node.asUInt64();
}

void from_json(const JsonNode& node, double& value, const JsonDeserialInfo&) {
    value = node.asDouble();
}

void from_json(const JsonNode& node, std::string& value, const JsonDeserialInfo&) {
    value = node.asString();
}

void from_json(const JsonNode& node, QString& value, const JsonDeserialInfo&) {
    const std::string utf8 = node.asString();
    // QString sizes were 32-bit for long; an overflow must not silently cut the text.
    value = QString::fromUtf8(utf8.data(), boost::numeric_cast<int>(utf8.size()));
}

void from_json(const JsonNode& node, std::filesystem::path& value, const JsonDeserialInfo&) {
    // Stored with "/" separators; the platform's own separators are put back.
    const std::string text = node.asString();
    value = std::filesystem::path(std::u8string(text.begin(), text.end())).make_preferred();
}

void from_json(const JsonNode& node, JsonDeserializable& value, const JsonDeserialInfo& info) {
    value.json_deserialize(info, node);
}

// For names {"A", "B", "Other"}, index 1 gives {"enum": "B"}, and index 3 is refused.
JsonNode enum_to_json(std::size_t index, EnumNames names) {
    if (index >= names.size())
        UTILS_THROW_USER_ERROR(
            json_error,
            QCoreApplication::translate("json", "REPORT TO PROGRAMMER: Enumeration value %1 has no name")
                .arg(index));
    JsonNode node = JsonNode::new_object();
    node.add_child("enum", JsonNode::new_string(names[index]));
    return node;
}

// check_minver with 0 refuses any node carrying a positive "#minver". The "enum" text is read
// before the table is checked, so a node missing that key throws first.
std::size_t enum_from_json(const JsonNode& node, EnumNames names) {
    check_minver(node, 0);
    const std::string text = node.get_child("enum").asString();
    if (names.empty())
        UTILS_THROW_USER_ERROR(json_error, QCoreApplication::translate(
                                               "json", "REPORT TO PROGRAMMER: Enumeration without names"));
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&text](const char* name) { return text == std::string_view(name); });
    // A name not in the table maps to the last index. For example, "C" against {"A", "B", "Other"}
    // reads as 2.
    return found != names.end() ? static_cast<std::size_t>(found - names.begin()) : names.size() - 1;
}

} // namespace utils::json
