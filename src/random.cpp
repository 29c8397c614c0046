#include "random.h"

#include <chrono>
#include <random>
#include <utility>

namespace {

std::mt19937& Generator()
{
    static std::mt19937 generator;
    return generator;
}

TRandomSource& Source()
{
    static TRandomSource source;
    return source;
}

} // namespace

void Randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    Generator().seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

std::int32_t Random(std::int32_t range)
{
    if (Source())
        return Source()(range);
    if (range <= 0)
        return 0;
    return std::uniform_int_distribution<std::int32_t>(0, range - 1)(Generator());
}

void SetRandomSource(TRandomSource source)
{
    Source() = std::move(source);
}
