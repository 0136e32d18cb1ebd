#pragma once

// The one place where the program meets the operating system for things that differ between
// Windows and the other platforms. Everything else calls these functions instead of a system API.

namespace utils::platform {

// Parent for dialogs that the ODBC driver manager shows when no window of ours is given.
void* desktop_window_handle();

} // namespace utils::platform
