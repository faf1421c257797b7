#pragma once
// Storage for the cells of a long list's rows. A fill of 200,000 rows would
// otherwise make 200,000 heap blocks, and touching their fresh pages one by
// one costs more than filling them: the pool carves blocks from large chunks
// backed by huge pages where the system allows, and reuses freed blocks. It
// gives its chunks back once no block is in use.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TRowPool {
 public:
  TRowPool() = default;
  TRowPool(const TRowPool &) = delete;
  TRowPool &operator=(const TRowPool &) = delete;
  ~TRowPool();

  void *Take(std::size_t bytes);
  // Makes sure the next blocks worth bytes come from one chunk. A large one
  // is touched on several threads first, in plain pages: faulting in fresh
  // memory one page after another on the GUI thread costs more than filling
  // it, and a huge page's first touch, where the system hands out memory it
  // has not used yet, costs several times a plain page's.
  void Reserve(std::size_t bytes);
  void Give(void *p, std::size_t bytes);
  std::size_t Live() const { return live_; }
  // Bytes of chunks every pool of the program holds now.
  static std::size_t HeldInAll();

 private:
  void Release();
  void NewChunk(std::size_t bytes, bool touch);

  std::vector<std::pair<void *, std::size_t>> chunks_;  // mapped, with their sizes
  char *next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t live_ = 0;
  std::unordered_map<std::size_t, std::vector<void *>> free_;
};

// A std allocator over a TRowPool; without a pool it is the heap's. Copies of
// a container take the heap (a copied row belongs to nobody's pool); moves
// and swaps keep the pool with the storage.
template <class T>
struct TRowPoolAllocator {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using propagate_on_container_copy_assignment = std::false_type;
  using is_always_equal = std::false_type;

  TRowPool *pool = nullptr;

  TRowPoolAllocator() = default;
  explicit TRowPoolAllocator(TRowPool *p) : pool(p) {}
  template <class U>
  TRowPoolAllocator(const TRowPoolAllocator<U> &o) : pool(o.pool) {}

  T *allocate(std::size_t n) {
    if (!pool) return std::allocator<T>().allocate(n);
    return static_cast<T *>(pool->Take(n * sizeof(T)));
  }
  void deallocate(T *p, std::size_t n) {
    if (!pool) return std::allocator<T>().deallocate(p, n);
    pool->Give(p, n * sizeof(T));
  }
  TRowPoolAllocator select_on_container_copy_construction() const { return TRowPoolAllocator(); }
  template <class U>
  bool operator==(const TRowPoolAllocator<U> &o) const {
    return pool == o.pool;
  }
};
