/*
 * Encrypts and decrypts stored passwords with libsodium's secret box, under a key derived from a
 * pass phrase with Argon2id, and carries the result as Base64 text. An encrypted blob is the
 * six-byte marker, the nonce, then the authentication tag and cipher text. decrypt_string
 * recognises the marker and otherwise hands the bytes to the platform's older protection scheme.
 * Both public functions initialise sodium before any other call.
 */
#include "utils1/secrets/secret_store.h"

#include "utils1/base/platform.h"

#include <QCoreApplication>

#include <sodium.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace utils {

namespace {

constexpr char magic[] = "Kvenc1";
// The marker is written without its terminating null, so its size is given here rather than taken
// from sizeof.
constexpr std::size_t magic_size = 6;
constexpr std::size_t nonce_offset = magic_size;
constexpr std::size_t box_offset = nonce_offset + crypto_secretbox_NONCEBYTES;
// The tag is counted in the header although it sits at box_offset: 6 + 24 + 16 = 46 bytes of
// overhead before the plain text length.
constexpr std::size_t header_size = box_offset + crypto_secretbox_MACBYTES;
static_assert(header_size == 46);

[[noreturn]] void fail(const char* text) {
    throw std::runtime_error(QCoreApplication::translate("utils", text).toStdString());
}

void ensure_sodium() {
    // Initialisation runs once per process; sodium_init returns 0, or 1 when already initialised,
    // and negative only on failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        fail(QT_TRANSLATE_NOOP("utils", "out of memory"));
}

// Holds the derived key and clears it when done.
struct Key {
    // The destructor clears the key even when derive_key or decryption throws.
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

void derive_key(Key& key, const std::string& pass_phrase) {
    const unsigned char salt[crypto_pwhash_SALTBYTES] = {};
    // Every stored text depends on these fixed cost settings and algorithm; changing any of them
    // derives a different key, and existing texts no longer open.
    if (crypto_pwhash(key.bytes.data(), key.bytes.size(), pass_phrase.data(), pass_phrase.size(), salt, 2,
                      67108864, crypto_pwhash_ALG_ARGON2ID13) != 0)
        fail(QT_TRANSLATE_NOOP("utils", "out of memory"));
}

// The six bits of a Base64 character, or -1 outside the alphabet.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Refuses only a length that is not a multiple of four, more than three "=" at the end, and characters
// outside the alphabet before them. Earlier versions wrote and read texts with that check alone, so
// bits after the last whole byte are dropped whatever they hold, and a lone character before "==="
// makes no byte at all.
std::vector<unsigned char> decode_base64(const std::string& text) {
    const auto bad = [] { fail(QT_TRANSLATE_NOOP("utils", "Error decrypting data (bad base64).")); };
    if (text.size() % 4 != 0)
        bad();
    std::size_t padding = 0;
    // Counts the "=" characters at the end; a text of only "=" is counted in full and then refused
    // by the limit below.
    while (padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    if (padding > 3)
        bad();
    const std::size_t characters = text.size() - padding;
    std::vector<unsigned char> bytes;
    bytes.reserve(characters * 3 / 4);
    std::uint32_t bits = 0;
    int bit_count = 0;
    // Each character adds six bits and each whole byte is emitted as soon as eight are held. For
    // example, "QQ==" has two characters with value 16: the bits become 1040 (12 bits), 1040 >> 4
    // = 65 is emitted, and the 4 leftover bits are dropped.
    for (std::size_t i = 0; i < characters; ++i) {
        const int value = base64_value(text[i]);
        if (value < 0)
            bad();
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<unsigned char>(bits >> bit_count));
            // Keeps only the bits not yet emitted, so bits never holds more than 12 bits.
            bits &= (1u << bit_count) - 1;
        }
    }
    return bytes;
}

std::string encode_base64(const std::vector<unsigned char>& bytes) {
    // The length libsodium reports includes a terminating null, which is written too and then
    // removed below.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1); // the terminator
    return text;
}

} // namespace

std::string encrypt_string(std::string& plain, const std::string& pass_phrase) {
    ensure_sodium();
    // The secret box writes the tag and then the cipher text at box_offset, filling the buffer
    // exactly.
    std::vector<unsigned char> buffer(header_size + plain.size());
    std::copy(magic, magic + magic_size, buffer.begin());
    Key key;
    derive_key(key, pass_phrase);
    // A fresh random nonce for each call, so the same password encrypts to different texts.
    randombytes_buf(buffer.data() + nonce_offset, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(buffer.data() + box_offset, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), buffer.data() + nonce_offset, key.bytes.data());
    // Clears the caller's plain text once it is encrypted, keeping its length.
    sodium_memzero(plain.data(), plain.size());
    return encode_base64(buffer);
}

std::string decrypt_string(const std::string& protected_text, const std::string& pass_phrase) {
    ensure_sodium();
    const std::vector<unsigned char> bytes = decode_base64(protected_text);
    // A blob holding at least the full header and starting with the marker is in the current
    // format; anything shorter or unmarked goes to the older path below.
    if (bytes.size() > header_size - 1 && std::equal(magic, magic + magic_size, bytes.begin())) {
        Key key;
        derive_key(key, pass_phrase);
        // Cipher text and tag together are bytes.size() - box_offset; the plain text is that minus
        // the tag.
        std::string plain(bytes.size() - header_size, '\0');
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                       bytes.data() + box_offset, bytes.size() - box_offset,
                                       bytes.data() + nonce_offset, key.bytes.data()) != 0)
            fail(QT_TRANSLATE_NOOP("utils", "could not decrypt"));
        return plain;
    }
    // An empty text decodes to no bytes and gives an empty password rather than an error.
    if (bytes.empty())
        return {};
    const platform::UnprotectResult result = platform::unprotect_data(bytes, pass_phrase);
    if (result.plain)
        return *result.plain;
    // A message from the platform is shown to the user; without one a generic message is thrown.
    if (!result.system_text.empty())
        throw std::runtime_error(QCoreApplication::translate("utils", "Error decrypting data: %1")
                                     .arg(QString::fromStdString(result.system_text))
                                     .toStdString());
    fail(QT_TRANSLATE_NOOP("utils", "Unknown error decrypting data."));
}

} // namespace utils
