#pragma once

#include <string>

namespace utils {

// The pass phrase the program protects stored database passwords with.
inline constexpr const char* built_in_pass_phrase = "Tq4vLm8_ZsPw2hRk9BxYc7NdJ3fGaE";

// Protects a password for storage: Base64 of "Kvenc1", a fresh 24-byte nonce and the secret box of
// the text under a key derived from the pass phrase. The caller's plain text is overwritten with
// zeros (its length is kept). Throws std::runtime_error.
std::string encrypt_string(std::string& plain, const std::string& pass_phrase);

// The plain text of a protected text, in the current format or the older platform format.
// Throws std::runtime_error with the texts the user sees.
std::string decrypt_string(const std::string& protected_text, const std::string& pass_phrase);

} // namespace utils
