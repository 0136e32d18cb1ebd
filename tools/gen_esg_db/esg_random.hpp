#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace esg_gen {

// Own generator and distributions instead of <random>'s: the standard leaves
// the algorithms of its distributions to each C++ library, and a seed must keep
// naming the same database when the tool is built with another one.
class Random {
public:
    explicit Random(std::uint64_t seed) {
        // splitmix64 spreads a small seed over the whole state, which must not be all zero.
        for (auto& word : state_) {
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    // xoshiro256**
    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // [0, 1) with 53 random bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }

    // [0, n) for n > 0; the modulo bias is far below anything the data shows.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low + 1)));
    }

    bool chance(double probability) { return uniform() < probability; }

    // Box-Muller without caching the second value, so that the sequence of
    // draws does not depend on how many normals were taken before.
    double normal(double mean, double sigma) {
        double u1 = uniform();
        while (u1 <= 0.0)
            u1 = uniform();
        const double u2 = uniform();
        return mean + sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

    double exponential(double rate) { return -std::log1p(-uniform()) / rate; }

    // Value whose base-10 logarithm is normally distributed.
    double log10_normal(double mean_log10, double sigma_log10) {
        return std::pow(10.0, normal(mean_log10, sigma_log10));
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t state_[4] = {};
};

} // namespace esg_gen
