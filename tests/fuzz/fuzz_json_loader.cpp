// libFuzzer target for the JSON loader: any byte sequence must either load or fail with a json_error,
// and whatever loads must encode and load again to the same text.

#include "utils1/json/json_error.h"
#include "utils1/json/json_node.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using utils::json::json_error;
using utils::json::JsonNode;

JsonNode load(const std::string& bytes) {
    std::istringstream in(bytes);
    return JsonNode::load_from_istream(in);
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Reads each value through every accessor so that the path walk and the type checks run on all
// that the parser accepts; objects have no key listing, so only a few likely keys are probed.
void visit(const JsonNode& node) {
    const std::string path = node.node_path();
    require(!path.empty() && path[0] == '$');
    const auto quietly = [](auto&& read) {
        try {
            read();
        } catch (const json_error&) {
        }
    };
    quietly([&] { node.asBool(); });
    quietly([&] { node.asInt32(); });
    quietly([&] { node.asUInt64(); });
    quietly([&] { node.asDouble(); });
    quietly([&] { node.asString(); });
    std::size_t items = 0;
    quietly([&] { items = node.array_size(); });
    for (std::size_t index = 0; index < items; ++index)
        visit(node.array_get(index));
    require(!node.array_get_optional(items));
    for (const char* key : {"a", "", "Tasks", "enum", "#minver"}) {
        if (const auto child = node.get_child_optional(key)) {
            require(node.is_child(key));
            visit(*child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const JsonNode root = load(bytes);
        visit(root);
        for (bool compact : {false, true}) {
            const std::string text = root.dump_to_string(compact);
            require(compact || (!text.empty() && text.back() == '\n'));
            require(load(text).dump_to_string(compact) == text);
        }
    } catch (const json_error&) {
    }
    return 0;
}
