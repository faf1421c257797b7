#pragma once
// Texts put in ascending byte order (unsigned char: character codes, a prefix
// first), stable.
#include <string_view>
#include <vector>

// order[k] is the index into texts of the k-th text; equal texts keep their
// order.
std::vector<int> StableByteOrder(const std::vector<std::string_view> &texts);
