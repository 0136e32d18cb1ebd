#pragma once

#include <array>
#include <cstddef>

namespace export_esg {

// Used as an array index everywhere, in this order.
enum ExportKind { All = 0, VeryRecent = 1, Recent = 2, Archive = 3 };

inline constexpr std::size_t export_kind_count = 4;

// As shown in status texts and error messages.
inline constexpr std::array<const char*, export_kind_count> export_kind_names = {"All", "VeryRecent",
                                                                                 "Recent", "Archive"};

inline constexpr std::array<const char*, export_kind_count> export_file_names = {
    "all_events.esg_kavel", "very_recent_events.esg_kavel", "recent_events.esg_kavel",
    "archive_events.esg_kavel"};

} // namespace export_esg
