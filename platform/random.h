#pragma once

#include <cstdint>

namespace platform {

/// Largest value that randomNext() returns.
constexpr int randomMax = 32767;

/// Restart the process-wide sequence: the same seed always gives the same
/// sequence. Before the first call the generator behaves as if seeded with 1.
void randomSeed(unsigned seed);

/// Next value of the process-wide sequence, uniformly in 0 ... randomMax.
/// Shared by every screen of the program; not thread-safe (one GUI thread).
int randomNext();

/// The next `count` values of the process-wide sequence, taken at once so
/// that threads can read them in parts: afterwards the sequence goes on as if
/// randomNext() had been called count times, and value k of the stretch is
/// the one the (k + 1)-th of those calls would have given.
class RandomStretch
{
public:
    explicit RandomStretch(std::uint64_t count);

    /// Reads the stretch on from value `offset`, one value a call.
    class Reader
    {
    public:
        int next();

    private:
        friend class RandomStretch;
        explicit Reader(std::uint32_t state)
            : state(state)
        {
        }
        std::uint32_t state;
    };

    Reader from(std::uint64_t offset) const;

private:
    std::uint32_t start;
};

} // namespace platform
