#pragma once
// The order the lists' two-column exchange sort leaves its rows in, equal keys
// included, without its quadratic number of comparisons.
#include <string_view>
#include <vector>

// The sort: for each row i and each later row j, rows i and j are exchanged
// when key(i) > key(j) (byte order). order[k] is the index into keys of the
// row it leaves at k. O(n log n), plus the rotations of equal keys (at most
// the number of smaller keys per group).
std::vector<int> ExchangeSortOrder(const std::vector<std::string_view> &keys);
