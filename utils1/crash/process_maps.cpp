#include "utils1/crash/process_maps.h"

#include <algorithm>
#include <sstream>

namespace utils::crash {

namespace {

struct Mapping {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t file_offset = 0;
    bool executable = false;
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
        mapping.executable = permissions.find('x') != std::string::npos;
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
    struct Candidate {
        LoadedModule module;
        bool has_code = false;
    };
    std::vector<Candidate> candidates;
    std::istringstream lines(maps_text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::optional<Mapping> mapping = parse_mapping(line);
        if (!mapping || !is_module(mapping->path))
            continue;
        // The mappings of one file follow each other; the same file mapped afresh from its start
        // is a module of its own, so that offsets of two loads never mix.
        if (!candidates.empty() && candidates.back().module.path == mapping->path &&
            candidates.back().module.end <= mapping->start && mapping->file_offset != 0) {
            candidates.back().module.end = mapping->end;
            candidates.back().has_code = candidates.back().has_code || mapping->executable;
            continue;
        }
        candidates.push_back(
            {{mapping->path, mapping->start - mapping->file_offset, mapping->end}, mapping->executable});
    }
    // Fonts, locale tables and other data files are mapped too; only code can be on a stack.
    std::vector<LoadedModule> modules;
    for (Candidate& candidate : candidates)
        if (candidate.has_code)
            modules.push_back(std::move(candidate.module));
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
