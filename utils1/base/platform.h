#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The one place where the program meets the operating system for things that differ between
// Windows and the other platforms. Everything else calls these functions instead of a system API.

class QWidget;

namespace utils::platform {

// What a window hands the ODBC layer as the parent of the driver manager's data-source dialog.
// Needs the desktop session: linked only into the windows.
void* native_window_handle(QWidget* window);

// Connects without asking anyone and returns the driver's completed connection string; throws
// the ODBC layer's errors.
using ConnectWithoutPrompt = std::function<std::string(const std::string& connection_string)>;
// Shows a data-source dialog of the program's own, for driver managers that have none. Returns the
// completed string of the connection it made, or nothing when the user cancelled.
using DataSourceChooser =
    std::function<std::optional<std::string>(void* parent_window, const ConnectWithoutPrompt&)>;

// The connection layer asks this chooser instead of the driver manager once one is installed.
void set_data_source_chooser(DataSourceChooser chooser);
const DataSourceChooser& data_source_chooser();
// Installs the chooser built from the desktop's widgets where the driver manager has no dialog of
// its own. Needs the desktop session: linked only into the windows.
void install_desktop_data_source_chooser();

// Parent for dialogs that the ODBC driver manager shows when no window of ours is given.
void* desktop_window_handle();

// Whether the machine lifts the old 260-character path limit. Systems without such a limit
// answer true; tests may force a finding to exercise the warning path.
bool long_paths_enabled();
void override_long_paths_enabled(std::optional<bool> finding);

// Whether file names in the system's narrow encoding are UTF-8.
bool system_encoding_is_utf8();

// Opens a blob of the platform's own data protection, which older versions stored passwords in.
// Where there is no such service the plain text stays empty and so does the system text.
struct UnprotectResult {
    std::optional<std::string> plain;
    std::string system_text;
};
UnprotectResult unprotect_data(const std::vector<unsigned char>& blob, const std::string& entropy);

// The folder of the program's translations: beside the program in the build tree, under the
// shared data folder of the installed layout.
std::string translations_folder(const std::string& application_folder);

// The folder of the libraries that only this program loads (the SQLite extension): under lib beside
// the program's folder, in the build tree and in the installed layout alike.
std::string private_library_folder(const std::string& application_folder);

// Gives the calling thread a signal stack of its own, so that a crash report can still be made when
// the thread overflows its stack: every thread the program starts calls this first. The stack goes
// with the thread. Calling it again on the same thread does nothing.
void give_thread_a_signal_stack();

// Marks the process as on its way out (a termination request, or the normal end): a crash handler
// that ends from now on is not started again. Async-signal-safe.
void note_process_ending() noexcept;

// Starts the out-of-process crash handler for this process; false when it could not be started.
bool start_crash_handler(const std::string& handler_program, const std::string& database_folder);

// Time since an arbitrary start that goes on while the machine is suspended, unlike the monotonic
// clock: a deadline measured with it is due at wake-up when it passed during the sleep.
std::chrono::nanoseconds time_counting_suspend();

// Whether the signal is ignored now, before the program handled it: set so by whoever started it
// (nohup ignores SIGHUP, a shell's background job SIGINT), and then to be left ignored.
bool ignored_by_parent(int signal_number);

// A descriptor that becomes readable once the process is asked to end (the session ending, a
// service manager stopping it, Ctrl+C); the request is then read from it as one byte, the signal
// number. Created on the first call, which also installs the signal handlers (SIGTERM always;
// SIGHUP and SIGINT unless the parent left them ignored).
int termination_request_fd();

// Asks the desktop's file manager to open the folder of a file with the file selected. False when
// no file manager answered (the caller then opens the folder itself). Needs the desktop session.
bool show_file_in_file_manager(const std::string& path);
// The same for a folder: its content is shown.
bool show_folder_in_file_manager(const std::string& path);

} // namespace utils::platform
