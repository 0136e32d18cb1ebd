#include "platform.h"

#include <langinfo.h>
#include <odbcinst.h>

#include <atomic>
#include <cstring>

namespace utils::platform {

namespace {
// -1 no override, 0 or 1 the forced finding.
std::atomic<int> long_paths_override{-1};
} // namespace

// unixODBC takes the parent of its connection dialog as a description of the user interface to use;
// an empty one lets it pick its dialog plugin, or go on without a dialog when none is installed.
void* desktop_window_handle() {
    static ODBCINSTWND desktop{};
    return &desktop;
}

bool long_paths_enabled() {
    const int forced = long_paths_override.load();
    if (forced >= 0)
        return forced == 1;
    return true;
}

void override_long_paths_enabled(std::optional<bool> finding) {
    long_paths_override.store(finding ? (*finding ? 1 : 0) : -1);
}

// The character set of the process locale decides how narrow file names are encoded here.
bool system_encoding_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// This platform has no data-protection service: such blobs cannot be opened here, and there is no
// system text to explain why.
UnprotectResult unprotect_data(const std::vector<unsigned char>&, const std::string&) {
    return {};
}

} // namespace utils::platform
