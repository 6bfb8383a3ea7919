#include "platform/random.h"

#include <cstdint>

namespace platform {

namespace {
// The portable linear congruential generator of the C standard's example
// rand(); its 15-bit output is the range lecturers' code was written for.
constexpr std::uint32_t multiplier = 1103515245u;
constexpr std::uint32_t increment = 12345u;
std::uint32_t state = 1;

std::uint32_t stepped(std::uint32_t s)
{
    return s * multiplier + increment;
}

int output(std::uint32_t s)
{
    return static_cast<int>((s / 65536u) % 32768u);
}

// The state n steps after s, in log2(n) squarings of the step
// s -> a·s + c (mod 2^32): twice that step is s -> a²·s + c·(a + 1).
std::uint32_t advanced(std::uint32_t s, std::uint64_t n)
{
    std::uint32_t a = multiplier, c = increment;
    std::uint32_t mul = 1, add = 0;
    for (; n; n >>= 1) {
        if (n & 1) {
            mul *= a;
            add = add * a + c;
        }
        c *= a + 1;
        a *= a;
    }
    return mul * s + add;
}
} // namespace

void randomSeed(unsigned seed)
{
    state = seed;
}

int randomNext()
{
    state = stepped(state);
    return output(state);
}

RandomStretch::RandomStretch(std::uint64_t count)
    : start(state)
{
    state = advanced(state, count);
}

RandomStretch::Reader RandomStretch::from(std::uint64_t offset) const
{
    return Reader(advanced(start, offset));
}

int RandomStretch::Reader::next()
{
    state = stepped(state);
    return output(state);
}

} // namespace platform
