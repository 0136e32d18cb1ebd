/*
 * Holds the out-of-line throw that the UTF-8 to Windows-1252 filter raises on an impossible
 * sequence length.
 */
#include "export_esg/iofilter_utf8_to_windows1252.h"

#include <stdexcept>

namespace export_esg {

void iofilter_utf8_to_windows1252::throw_invalid_state() {
    throw std::logic_error("REPORT TO BRENN: Invalid Windows-1252 transcoder state");
}

} // namespace export_esg
