#pragma once

namespace tarvodbc {

// Writes value as std::to_chars(general, precision) would (printf's "%.*g"), several times faster
// for the values an export meets; returns the end of the text. Needs 32 characters of room.
char* format_general(char* out, char* end, double value, int precision);

} // namespace tarvodbc
