#include "platform.h"

namespace utils::platform {

// The driver managers on these systems have no desktop window to attach a dialog to; they accept
// a null parent and decide themselves whether a prompt is possible.
void* desktop_window_handle() {
    return nullptr;
}

} // namespace utils::platform
