#include "random.h"

#include <chrono>
#include <utility>

namespace {

// A permuted congruential generator: a 64-bit linear congruential state,
// of which each step gives out 32 bits, shifted and rotated by its top bits.
// Small, fast and statistically sound, which is all colours need.
class TGenerator {
public:
    void Seed(std::uint64_t seed)
    {
        fState = 0;
        Next();
        fState += seed;
        Next();
    }

    std::uint32_t Next()
    {
        const std::uint64_t old = fState;
        fState = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto shifted = std::uint32_t(((old >> 18) ^ old) >> 27);
        const auto rotation = unsigned(old >> 59);
        return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
    }

    // Uniform in 0 .. range - 1: the high half of a 64-bit product, with
    // the few low halves that would favour some results drawn again.
    std::uint32_t Below(std::uint32_t range)
    {
        std::uint64_t product = std::uint64_t(Next()) * range;
        if (std::uint32_t(product) < range) {
            const std::uint32_t threshold = std::uint32_t(-range) % range;
            while (std::uint32_t(product) < threshold)
                product = std::uint64_t(Next()) * range;
        }
        return std::uint32_t(product >> 32);
    }

private:
    std::uint64_t fState = 0x853C49E6748FEA9BULL;
};

TGenerator gGenerator;
TRandomSource gSource;

} // namespace

void Randomize()
{
    gGenerator.Seed(std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

std::int32_t Random(std::int32_t range)
{
    if (gSource)
        return gSource(range);
    if (range <= 0)
        return 0;
    return std::int32_t(gGenerator.Below(std::uint32_t(range)));
}

void SetRandomSource(TRandomSource source)
{
    gSource = std::move(source);
}
