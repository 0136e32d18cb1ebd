#include "process_maps.h"

#include <algorithm>
#include <sstream>

namespace utils::crash {

namespace {

struct Mapping {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t file_offset = 0;
    std::string path;
};

// "start-end perms offset dev inode path"; the path may hold spaces and is the rest of the line.
std::optional<Mapping> parse_mapping(const std::string& line) {
    std::istringstream fields(line);
    std::string range;
    std::string permissions;
    std::string offset;
    std::string device;
    std::string inode;
    if (!(fields >> range >> permissions >> offset >> device >> inode))
        return std::nullopt;
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    Mapping mapping;
    try {
        mapping.start = std::stoull(range.substr(0, dash), nullptr, 16);
        mapping.end = std::stoull(range.substr(dash + 1), nullptr, 16);
        mapping.file_offset = std::stoull(offset, nullptr, 16);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::string path;
    std::getline(fields >> std::ws, path);
    mapping.path = path;
    return mapping;
}

bool is_module(const std::string& path) {
    return (!path.empty() && path.front() == '/') || path == "[vdso]";
}

} // namespace

std::vector<LoadedModule> parse_loaded_modules(const std::string& maps_text) {
    std::vector<LoadedModule> modules;
    std::istringstream lines(maps_text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::optional<Mapping> mapping = parse_mapping(line);
        if (!mapping || !is_module(mapping->path))
            continue;
        // The mappings of one file follow each other; a file mapped again further on is a module
        // again (a library loaded twice under one name is rare, but its offsets must not mix).
        if (!modules.empty() && modules.back().path == mapping->path &&
            modules.back().end <= mapping->start && mapping->file_offset != 0) {
            modules.back().end = mapping->end;
            continue;
        }
        modules.push_back({mapping->path, mapping->start - mapping->file_offset, mapping->end});
    }
    return modules;
}

std::optional<ModuleAddress> locate_address(const std::vector<LoadedModule>& modules, std::uint64_t address) {
    const auto found = std::find_if(modules.begin(), modules.end(), [address](const LoadedModule& module) {
        return address >= module.base && address < module.end;
    });
    if (found == modules.end())
        return std::nullopt;
    return ModuleAddress{found->path, address - found->base};
}

} // namespace utils::crash
