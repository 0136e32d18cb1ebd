/*
 * Tests the string encryption helpers: encrypt_string and decrypt_string round trip with the
 * built-in pass phrase. The tests decode the base64 output with libsodium to check the blob
 * layout, that two encryptions of one text differ, that flipping one byte or using another phrase
 * fails, and which error texts malformed or older inputs produce. The local helpers convert
 * between base64 text and bytes in the original variant, and turn a thrown std::runtime_error into
 * its message so that cases compare as strings.
 */
#include "utils1/secrets/secret_store.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <functional>

using utils::built_in_pass_phrase;
using utils::decrypt_string;
using utils::encrypt_string;

namespace {

// Only std::runtime_error is caught, so any other exception escapes and fails the test; an action
// that throws nothing yields "(no error)".
std::string runtime_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

std::vector<unsigned char> decoded(const std::string& text) {
    // Base64 never decodes to more bytes than it has characters, so text.size() is a sufficient
    // buffer; the vector is shrunk to the decoded length afterwards.
    std::vector<unsigned char> bytes(text.size());
    std::size_t length = 0;
    // With no ignore set and no end pointer, libsodium rejects any character outside the alphabet
    // and any trailing text.
    EXPECT_EQ(sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                                nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    bytes.resize(length);
    return bytes;
}

std::string encoded(const std::vector<unsigned char>& bytes) {
    // ENCODED_LEN counts the terminating NUL that sodium_bin2base64 writes, and pop_back then
    // removes it.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

} // namespace

TEST(SecretStore, RoundTripsAndFormat) {
    for (const std::string original : {std::string(), std::string("s3cret;pass word"),
                                       std::string("P\xC3\xA4ssw\xC3\xB6rt \xE2\x82\xAC")}) {
        std::string plain = original;
        const std::string protected_text = encrypt_string(plain, built_in_pass_phrase);
        EXPECT_EQ(plain, std::string(original.size(), '\0')) << "the caller's copy is cleared, length kept";
        const std::vector<unsigned char> bytes = decoded(protected_text);
        // The blob is 46 bytes plus one byte per plaintext byte, and it begins with the six-byte
        // marker checked next.
        ASSERT_EQ(bytes.size(), 46 + original.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "Kvenc1");
        EXPECT_EQ(decrypt_string(protected_text, built_in_pass_phrase), original);
    }
    std::string empty;
    // An empty text still yields a 46-byte blob, which is 16 groups of up to 3 bytes and so 64
    // base64 characters.
    EXPECT_EQ(encrypt_string(empty, built_in_pass_phrase).size(), 64u);
}

TEST(SecretStore, EveryEncryptionHasItsOwnNonce) {
    std::string first = "same", second = "same";
    const std::string a = encrypt_string(first, built_in_pass_phrase);
    const std::string b = encrypt_string(second, built_in_pass_phrase);
    EXPECT_NE(a, b);
    EXPECT_EQ(decrypt_string(a, built_in_pass_phrase), "same");
    EXPECT_EQ(decrypt_string(b, built_in_pass_phrase), "same");
}

TEST(SecretStore, DamageIsDetected) {
    std::string plain = "password";
    const std::vector<unsigned char> bytes = decoded(encrypt_string(plain, built_in_pass_phrase));
    // For the 8-byte "password" the blob is 54 bytes: bytes 30 to 45 form the tag and 46 to 53 the
    // ciphertext, so both ends of each part are hit.
    for (const std::size_t offset : {30u, 45u, 46u, 53u}) { // tag first and last, cipher first and last
        std::vector<unsigned char> damaged = bytes;
        damaged[offset] ^= 0x01;
        EXPECT_EQ(runtime_text([&] { decrypt_string(encoded(damaged), built_in_pass_phrase); }),
                  "could not decrypt")
            << offset;
    }
    EXPECT_EQ(runtime_text([&] { decrypt_string(encoded(bytes), "another phrase"); }), "could not decrypt");
}

TEST(SecretStore, MalformedAndOlderTexts) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "Error decrypting data (bad base64)."},
        {"ab!d", "Error decrypting data (bad base64)."},
        {"ab\ncd==", "Error decrypting data (bad base64)."},
        {"====", "Error decrypting data (bad base64)."},
        {"abcd====", "Error decrypting data (bad base64)."},
        {"a=b=", "Error decrypting data (bad base64)."},
        {"ab=c", "Error decrypting data (bad base64)."},
        {"abc-", "Error decrypting data (bad base64)."},
        // Three "=" are still padding; bits after the last whole byte need not be zero. Both decode to
        // a short blob of the older format.
        {"ab==", "Unknown error decrypting data."},
        {"QR==", "Unknown error decrypting data."},
        {"QUJ=", "Unknown error decrypting data."},
        {"QUI=", "Unknown error decrypting data."},
        {"abcda===", "Unknown error decrypting data."},
        // Short, or long without the magic: the older platform format, which this platform cannot open.
        {encoded(std::vector<unsigned char>(20, 7)), "Unknown error decrypting data."},
        {encoded(std::vector<unsigned char>(60, 7)), "Unknown error decrypting data."},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(runtime_text([&] { decrypt_string(text, built_in_pass_phrase); }), message) << text;
    // Empty text decodes to no bytes and is returned as empty, not rejected.
    EXPECT_EQ(decrypt_string("", built_in_pass_phrase), "");
    EXPECT_EQ(decrypt_string("a===", built_in_pass_phrase), "") << "six bits make no byte";
}

TEST(SecretStore, BitsAfterTheLastByteAreIgnored) {
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 46 + 4 bytes: one "=" of padding, so the last character carries two unused bits; 46 + 3: two "=",
    // four unused bits.
    for (const std::string& original : {std::string("pass"), std::string("pas")}) {
        std::string plain = original;
        std::string text = encrypt_string(plain, built_in_pass_phrase);
        const std::size_t padding = text.find('=');
        ASSERT_NE(padding, std::string::npos) << text;
        // last is the final alphabet character before the padding, which holds the bits left over
        // after the last whole byte.
        const std::size_t last = padding - 1;
        const std::size_t index = std::string_view(alphabet).find(text[last]);
        // For 50 bytes the last character uses 4 of its 6 bits, and for 49 bytes only 2, so a
        // conforming encoder leaves its index a multiple of 4.
        ASSERT_EQ(index % 4, 0u) << "an encoder leaves the unused bits zero";
        // index + 1 sets the lowest unused bit, and since index is at most 60 it stays inside the
        // alphabet; decryption must still give the original.
        text[last] = alphabet[index + 1];
        EXPECT_EQ(decrypt_string(text, built_in_pass_phrase), original) << text;
    }
}
