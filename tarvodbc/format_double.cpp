#include "tarvodbc/format_double.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarvodbc {

namespace {

constexpr double exact_powers_of_ten[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// The text of std::to_chars(general, precision), that is printf's "%.*g", for the common case: |v| times
// an exactly representable power of ten is rounded once, so when that product is not within its error
// bound of a rounding tie, its nearest integer holds the correctly rounded digits. Everything else (ties,
// extreme exponents, precision above 15, zero, infinities, NaN) goes to std::to_chars.
char* format_general(char* out, char* end, double v, int precision) {
    const auto fallback = [&] {
        return std::to_chars(out, end, v, std::chars_format::general, precision).ptr;
    };
    if (precision < 1 || precision > 15 || !std::isfinite(v) || v == 0.0)
        return fallback();
    const double a = std::fabs(v);
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int binary_exponent = static_cast<int>(bits >> 52) - 1022;
    if (binary_exponent < -1000)
        return fallback(); // subnormal
    // floor(log10(2^(binary_exponent - 1))): the decimal exponent, or one less
    int exponent = ((binary_exponent - 1) * 78913) >> 18;
    const int p = precision;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = p - 1 - exponent;
        if (k > 22 || k < -22)
            return fallback();
        const double y = k >= 0 ? a * exact_powers_of_ten[k] : a / exact_powers_of_ten[-k];
        if (y >= exact_powers_of_ten[p]) {
            ++exponent;
            continue;
        }
        if (y < exact_powers_of_ten[p - 1]) {
            --exponent;
            continue;
        }
        const auto whole = static_cast<std::uint64_t>(y);
        const double fraction = y - static_cast<double>(whole);
        // One rounding in the product: its error is below half an ulp of y, below 10^p * 2^-53.
        if (std::fabs(fraction - 0.5) <= exact_powers_of_ten[p] * 4.5e-16)
            return fallback();
        std::uint64_t r = whole + (fraction > 0.5 ? 1 : 0);
        int x = exponent;
        if (r == static_cast<std::uint64_t>(exact_powers_of_ten[p])) {
            r /= 10;
            ++x;
        }
        char digits[16];
        for (int i = p - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + r % 10);
            r /= 10;
        }
        int n = p;
        if (v < 0)
            *out++ = '-';
        if (x < p && x >= -4) {
            if (x >= 0) {
                while (n > x + 1 && digits[n - 1] == '0')
                    --n;
                std::memcpy(out, digits, static_cast<std::size_t>(x + 1));
                out += x + 1;
                if (n > x + 1) {
                    *out++ = '.';
                    std::memcpy(out, digits + x + 1, static_cast<std::size_t>(n - x - 1));
                    out += n - x - 1;
                }
            } else {
                while (n > 0 && digits[n - 1] == '0')
                    --n;
                *out++ = '0';
                *out++ = '.';
                for (int i = 0; i < -x - 1; ++i)
                    *out++ = '0';
                std::memcpy(out, digits, static_cast<std::size_t>(n));
                out += n;
            }
        } else {
            while (n > 1 && digits[n - 1] == '0')
                --n;
            *out++ = digits[0];
            if (n > 1) {
                *out++ = '.';
                std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
                out += n - 1;
            }
            *out++ = 'e';
            *out++ = x < 0 ? '-' : '+';
            int ax = x < 0 ? -x : x;
            if (ax >= 100) {
                *out++ = static_cast<char>('0' + ax / 100);
                ax %= 100;
            }
            *out++ = static_cast<char>('0' + ax / 10);
            *out++ = static_cast<char>('0' + ax % 10);
        }
        return out;
    }
    return fallback();
}

} // namespace tarvodbc
