#include "ExchangeOrder.h"

#include <deque>

#include "ByteOrder.h"

// Why this gives the exchange sort's order. Pass i of the sort carries the
// running minimum along the rows after i: each row that is a new strict
// minimum takes the place of the next one, and the first row of the smallest
// key ends at i. For the rows of one key v, rows with larger keys never change
// what happens to them, nor does the order among smaller keys: only where the
// smaller rows stand. While smaller rows are left, a pass either takes a
// smaller row from the front, or, when a v row leads the v and smaller rows,
// that row moves past the v rows up to the next smaller row, which goes. So,
// walking the rows of key v and smaller in their first order: a v row joins
// the back of the run, a smaller row moves the run's front to its back, and
// the run at the end is the order of the v rows.
namespace {

// Counts of positions taken by rows of smaller keys.
class Counts {
 public:
  explicit Counts(std::size_t n) : tree_(n + 1, 0) {}
  void Add(std::size_t at) {
    for (std::size_t i = at + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Positions before `end`.
  int Before(std::size_t end) const {
    int sum = 0;
    for (std::size_t i = end; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

 private:
  std::vector<int> tree_;
};

void Rotate(std::deque<int> &run, int steps) {
  if (run.empty()) return;
  const auto size = static_cast<int>(run.size());
  steps %= size;
  if (steps <= size / 2) {
    for (int s = 0; s < steps; ++s) run.push_back(run.front()), run.pop_front();
  } else {
    for (int s = steps; s < size; ++s) run.push_front(run.back()), run.pop_back();
  }
}

}  // namespace

std::vector<int> ExchangeSortOrder(const std::vector<std::string_view> &keys) {
  std::vector<int> order = StableByteOrder(keys);
  const std::size_t n = order.size();
  bool ties = false;
  for (std::size_t k = 1; k < n && !ties; ++k)
    ties = keys[static_cast<std::size_t>(order[k - 1])] == keys[static_cast<std::size_t>(order[k])];
  if (!ties) return order;

  Counts smaller(n);
  std::deque<int> run;
  for (std::size_t g = 0; g < n;) {
    const std::string_view key = keys[static_cast<std::size_t>(order[g])];
    std::size_t h = g + 1;
    while (h < n && keys[static_cast<std::size_t>(order[h])] == key) ++h;
    if (h - g > 1) {
      // The stable order lists the group's rows by their first place.
      run.clear();
      int before = 0;
      for (std::size_t k = g; k < h; ++k) {
        const int at = smaller.Before(static_cast<std::size_t>(order[k]));
        Rotate(run, at - before);
        before = at;
        run.push_back(order[k]);
      }
      Rotate(run, smaller.Before(n) - before);
      std::copy(run.begin(), run.end(), order.begin() + static_cast<std::ptrdiff_t>(g));
    }
    for (std::size_t k = g; k < h; ++k) smaller.Add(static_cast<std::size_t>(order[k]));
    g = h;
  }
  return order;
}
