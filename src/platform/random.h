// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

// Seeds the generator from the clock. The program does this once, at start.
void Randomize();

// A uniformly distributed integer in 0 .. range - 1; 0 when range is not
// above 0.
std::int32_t Random(std::int32_t range);

// Where Random takes its values from. A test sets a source of its own to
// know which values come; an empty source brings back the generator.
using TRandomSource = std::function<std::int32_t(std::int32_t range)>;
void SetRandomSource(TRandomSource source);
