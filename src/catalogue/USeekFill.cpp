#include "USeekFill.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "UDBrecords.h"
#include "USearchTexts.h"
#include "USeekQuery.h"
#include "platform/core/ThreadPool.h"

namespace seekfill {

namespace {

// Positions of hits and where their records go: list[at] on. The list's
// records from unmade on were left unmade by its growth (UItemArray.h);
// kNoneUnmade until it has grown.
constexpr std::size_t kNoneUnmade = std::numeric_limits<std::size_t>::max();
struct TFill {
  const std::vector<std::int64_t> *positions;
  TItemArray *list;
  std::size_t at;
  std::size_t unmade;
};

// Hits whose records one task reads: positions[from, to) into out[from, to);
// out[unmade] on is not made yet, until the task has made it (made).
struct TSlice {
  const std::int64_t *positions;
  recItem *out;
  std::size_t from, to;
  std::size_t unmade;
  bool made = false;
};

// Makes the records of out[from, to) past unmade (which cannot fail).
void MakeRecords(recItem *out, std::size_t from, std::size_t to, std::size_t unmade) {
  for (std::size_t k = std::max(from, unmade); k < to; ++k) ::new (static_cast<void *>(out + k)) recItem();
}

// Grows list to size, its new records unmade: what fills it makes them.
std::size_t GrowUnmade(TItemArray &list, std::size_t size) {
  const std::size_t made = std::min(list.size(), size);
  const itemarray::TUnmadeRecords unmade;
  list.resize(size);
  return made;
}

// Makes, when it goes, the records a search that failed part way left
// unmade (the lists outlive it): every one of the fills while no slice is
// handed out, else those of the slices that never ran.
struct TMakeLeftUnmade {
  const std::vector<TFill> &fills;
  const std::vector<TSlice> &slices;
  bool handedOut = false;
  ~TMakeLeftUnmade() {
    if (!handedOut) {
      for (const TFill &fill : fills)
        MakeRecords(fill.list->data(), fill.at, fill.at + fill.positions->size(), fill.unmade);
      return;
    }
    for (const TSlice &slice : slices)
      if (!slice.made) MakeRecords(slice.out, slice.from, slice.to, slice.unmade);
  }
};

// Reads the records of one slice. The records lie apart in a table larger
// than the caches: a few ahead are asked for (their first lines and the slots
// they go to) while one is decoded. The records of the last search are
// overwritten in place, which keeps their text buffers: a long list costs no
// memory allocation per record the next time. (The prefetches stay in this
// loop: GCC takes a function of prefetches alone for one without effects and
// drops its calls, silently.)
void FillSlice(const dbItem &items, TSlice &slice) {
  constexpr std::size_t kAhead = 8;
  // All made before the first read, which may fail.
  MakeRecords(slice.out, slice.from, slice.to, slice.unmade);
  slice.made = true;
  const unsigned char *const bytes = items.Stream.Memory();
  for (std::size_t k = slice.from; k < slice.to; ++k) {
    if (k + kAhead < slice.to) {
      const unsigned char *ahead = bytes + slice.positions[k + kAhead];
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      __builtin_prefetch(ahead + 128);
      // The slot is written whole (its texts in place where they fit).
      const char *slot = reinterpret_cast<const char *>(&slice.out[k + kAhead]);
      for (std::size_t line = 0; line < sizeof(recItem); line += 64) __builtin_prefetch(slot + line, 1);
    }
    std::int64_t pos = slice.positions[k];
    items.ReadRecordAt(pos, slice.out[k]);
  }
}

// Tasks that read the records of the hits into their lists, which are large
// enough; slices keeps what they read and must outlive them. Reading tens of
// thousands of records is much of a search for a common word: they are read
// in parts on several threads.
std::vector<std::function<void()>> FillTasks(const dbItem &items, const std::vector<TFill> &fills,
                                             std::vector<TSlice> &slices) {
  constexpr std::size_t kPart = 256;
  slices.clear();
  for (const TFill &fill : fills) {
    const std::vector<std::int64_t> &positions = *fill.positions;
    recItem *const out = fill.list->data() + fill.at;
    const std::size_t unmade = fill.unmade > fill.at ? fill.unmade - fill.at : 0;
    for (std::size_t from = 0; from < positions.size(); from += kPart)
      slices.push_back({positions.data(), out, from, std::min(positions.size(), from + kPart), unmade});
  }
  // The threads take the tasks in order, each the next. Records not made yet
  // mostly lie in memory just taken from the system, whose pages fault in as
  // they are filled; threads faulting within the same 2 MB wait for one
  // another on its page table. Such slices are handed out spread over the lists.
  const std::size_t n = slices.size();
  const bool fresh = std::any_of(slices.begin(), slices.end(), [](const TSlice &s) { return s.unmade < s.to; });
  std::size_t spread = 1;
  if (fresh) {
    const std::size_t threads = std::max<std::size_t>(1, threadpool::WideThreads(n));
    spread = (n + threads - 1) / threads;
  }
  std::vector<std::function<void()>> tasks;
  tasks.reserve(n);
  for (std::size_t first = 0; first < spread; ++first)
    for (std::size_t k = first; k < n; k += spread)
      // Small enough for the function object to hold without an allocation.
      tasks.push_back([&items, slice = &slices[k]] { FillSlice(items, *slice); });
  return tasks;
}

}  // namespace

void FillResults(const dbItem &items, const seekscan::THits &hits, TItemArray &exact, TItemArray &similar) {
  std::vector<TFill> fills = {{&hits.exact, &exact, 0, kNoneUnmade}, {&hits.similar, &similar, 0, kNoneUnmade}};
  std::vector<TSlice> slices;
  TMakeLeftUnmade made{fills, slices};
  fills[0].unmade = GrowUnmade(exact, hits.exact.size());
  fills[1].unmade = GrowUnmade(similar, hits.similar.size());
  const std::vector<std::function<void()>> parts = FillTasks(items, fills, slices);
  made.handedOut = true;
  if (parts.size() == 1)
    parts.front()();
  else if (!parts.empty())
    threadpool::RunAllWide(parts);
}

void SearchTextsAndFill(const dbItem &items, const seekscan::TSearchTexts &texts, const seekscan::TQuery &q,
                        TItemArray &exact, TItemArray &similar) {
  const std::string_view word = seekscan::ScanWord(q);
  std::vector<seekscan::TPieceHits> found(texts.pieces.size());
  std::vector<std::function<void()>> scans;
  scans.reserve(texts.pieces.size());
  for (std::size_t k = 0; k < texts.pieces.size(); ++k)
    scans.push_back([&, k] {
      seekscan::TPieceHits own;  // apart from the neighbours' lists while it grows
      seekscan::ScanPiece(texts.pieces[k], q, word, own);
      found[k] = std::move(own);
    });
  std::vector<TFill> fills;
  std::vector<TSlice> slices;
  TMakeLeftUnmade made{fills, slices};
  threadpool::RunAllWideThen(scans, [&] {
    std::size_t exactSize = 0, similarSize = 0;
    fills.reserve(found.size() * 2);
    for (const seekscan::TPieceHits &h : found) {
      fills.push_back({&h.exact, &exact, exactSize, kNoneUnmade});
      fills.push_back({&h.similar, &similar, similarSize, kNoneUnmade});
      exactSize += h.exact.size();
      similarSize += h.similar.size();
    }
    const std::size_t exactMade = GrowUnmade(exact, exactSize);
    for (TFill &fill : fills)
      if (fill.list == &exact) fill.unmade = exactMade;
    const std::size_t similarMade = GrowUnmade(similar, similarSize);
    for (TFill &fill : fills)
      if (fill.list == &similar) fill.unmade = similarMade;
    std::vector<std::function<void()>> tasks = FillTasks(items, fills, slices);
    made.handedOut = true;
    return tasks;
  });
}

}  // namespace seekfill
