// SPDX-License-Identifier: MIT
#include "random.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <utility>

namespace {

std::mt19937 gGenerator;
TRandomSource gSource;

} // namespace

void Randomize()
{
    gGenerator.seed(std::mt19937::result_type(std::chrono::system_clock::now().time_since_epoch().count()));
}

std::int32_t Random(std::int32_t range)
{
    // A source that is set gets even a range of 0 or below, and its value goes back unchecked.
    if (gSource)
        return gSource(range);
    if (range <= 0)
        return 0;
    // Both bounds are inclusive: a range of 6 gives 0 to 5, and 0 would give invalid bounds.
    return std::uniform_int_distribution<std::int32_t>(0, range - 1)(gGenerator);
}

void SetRandomSource(TRandomSource source)
{
    gSource = std::move(source);
}
