#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils::crash {

// One file the crashed process had loaded, from the lowest to the highest address of its mappings.
struct LoadedModule {
    std::string path;
    std::uint64_t base = 0; // where the file's start is mapped: offsets below are from here
    std::uint64_t end = 0;
};

// Where an address lies: the module and the offset that the module's own tools understand
// (addr2line -e module offset).
struct ModuleAddress {
    std::string path;
    std::uint64_t offset = 0;
};

// The files of a /proc/<pid>/maps text that hold code (an executable mapping), in address order.
// Anonymous mappings, data files, [stack], [heap] and the like are left out; [vdso] stays, since
// stacks pass through it.
std::vector<LoadedModule> parse_loaded_modules(const std::string& maps_text);

std::optional<ModuleAddress> locate_address(const std::vector<LoadedModule>& modules, std::uint64_t address);

} // namespace utils::crash
