// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

// Raised when an index falls outside the bounds of an array.
class ERangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// An array whose every index is tested against its bounds: a wrong index
// raises ERangeError instead of reaching memory beside the array.
template <class TItem, std::size_t Count>
class TCheckedArray {
public:
    static constexpr int High = int(Count) - 1;

    TItem& operator[](int index) { return fItems[Checked(index)]; }
    const TItem& operator[](int index) const { return fItems[Checked(index)]; }

private:
    static std::size_t Checked(int index)
    {
        if (index < 0 || index > High) {
            throw ERangeError("Range check error: index " + std::to_string(index) + " is outside 0 .. "
                              + std::to_string(High));
        }
        return std::size_t(index);
    }

    std::array<TItem, Count> fItems{};
};
