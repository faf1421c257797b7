// Loading the entries of an open: every entry is extracted on several threads
// (the open mostly waits on inflating the item table, which is walked while it
// is extracted, so that nothing waits behind it), missing indexes and lists are built on
// several threads too, and what was built goes back in one archive write, which
// like every write takes the archive's place only once it is whole. That write
// runs behind the open on a thread of its own; the catalogue object waits for
// it before any other write, a new open or its end.
#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <future>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "UDB61.h"
#include "USeekWalk.h"
#include "UTools.h"
#include "platform/core/ThreadPool.h"

namespace {

struct TEntryJob {
  std::string name;
  TMemoryStream *target = nullptr;
  // Runs on the thread that extracted the entry (or found it missing), so that
  // what is done with one entry runs beside the extraction of the others.
  std::function<void(const TEntryJob &)> after;
  // Runs as the target fills (see TZipForge::ExtractToStream).
  std::function<void()> written;
  bool found = false;
  // The stated size of the entry ExtractEntries was asked to measure, as this
  // job's archive handle has it (0 when missing); set before after runs.
  std::int64_t measured = 0;
  std::exception_ptr error;
};

// Extracts each job's entry (exact name) into its target from position 0, on
// several threads with a read-only handle of the archive each (the file, or
// archiveBytes when set). done(job) runs on the calling thread for every job
// in order as soon as it is extracted; the first job (in order) that failed
// throws its error there instead, and the targets of the jobs after it are
// left empty.
void ExtractEntries(const std::string &archivePath, const std::shared_ptr<const std::string> &archiveBytes,
                    const std::string &password, std::int64_t memory, const char *measure,
                    std::vector<TEntryJob> &jobs, const std::function<void(const TEntryJob &)> &done) {
  // What the entries found so far take, by their stated sizes.
  std::atomic<std::int64_t> taken{0};
  std::mutex mutex;
  std::condition_variable finishedOne;
  std::vector<char> finished(jobs.size(), 0);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopping{false};

  const auto work = [&] {
    std::unique_ptr<TZipForge> zip;
    std::int64_t measured = 0;
    for (;;) {
      if (stopping) return;
      const std::size_t i = next++;
      if (i >= jobs.size()) return;
      TEntryJob &job = jobs[i];
      try {
        if (!zip) {
          auto opened = std::make_unique<TZipForge>();
          opened->FileName = archivePath;
          opened->Bytes = archiveBytes;
          opened->Password = password;
          opened->Options.ShareMode = smShareDenyNone;
          opened->MaxEntrySize = std::min(opened->MaxEntrySize, memory);
          opened->OpenArchive(TZipForge::kOpenRead);
          TZFArchiveItem stated;
          measured = opened->FindFirst(measure, stated, TZipForge::faAnyFile) ? stated.UncompressedSize : 0;
          zip = std::move(opened);
        }
        job.measured = measured;
        job.target->SetPosition(0);
        TZFArchiveItem item;
        job.found = zip->FindFirst(job.name, item, TZipForge::faAnyFile);
        if (job.found && (taken += item.UncompressedSize) > memory)
          throw Exception("the catalogue's entries are too large for the memory of this computer (more than " +
                          IntToStr(memory >> 20) + " MB)");
        if (job.found) zip->ExtractToStream(job.name, *job.target, job.written);
        if (job.after) job.after(job);
      } catch (...) {
        job.error = std::current_exception();
        zip.reset();  // the next entry opens the archive afresh
      }
      {
        const std::lock_guard lock(mutex);
        finished[i] = 1;
      }
      finishedOne.notify_all();
    }
  };
  std::size_t failed = jobs.size();
  const auto wait = [&] {
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      {
        std::unique_lock lock(mutex);
        finishedOne.wait(lock, [&] { return finished[i] != 0; });
      }
      if (jobs[i].error) {
        failed = i;
        std::rethrow_exception(jobs[i].error);
      }
      done(jobs[i]);
    }
  };
  try {
    threadpool::Run(threadpool::Threads(jobs.size()), work, wait, [&] { stopping = true; });
  } catch (...) {
    // As an open one entry after the other: nothing read past the failure.
    for (std::size_t i = failed + 1; i < jobs.size(); ++i) {
      jobs[i].target->Clear();
      jobs[i].found = false;
    }
    throw;
  }
}

// Record starts that cut the item table into about that many parts, from the
// item index: 0, the starts, the table's end. Only 0 and the end when the index is too short
// or its positions do not go up inside the table; whether the parts really
// join is for their readers to check.
std::vector<std::int64_t> ItemCuts(const dbItem &items, std::size_t parts) {
  constexpr std::size_t kFewestEntries = 16384;
  const std::string_view index = items.Index.View();
  const std::size_t entries = index.size() / 8;
  const std::int64_t size = items.Size();
  std::vector<std::int64_t> cuts = {0};
  if (entries >= kFewestEntries) {
    for (std::size_t k = 1; k < parts; ++k) {
      std::uint32_t pos = 0;
      std::memcpy(&pos, index.data() + entries * k / parts * 8 + 4, sizeof pos);
      if constexpr (std::endian::native == std::endian::big) pos = __builtin_bswap32(pos);
      if (pos <= cuts.back() || pos >= size) {
        cuts.resize(1);
        break;
      }
      cuts.push_back(pos);
    }
  }
  cuts.push_back(size);
  return cuts;
}

// The item table walked record by record as its entry is extracted, so that
// the open need not walk it once the entry is whole: where the whole records
// end (as WholeRecordsSize gives it) and the index BuildIndex would write for
// them. A record only partly extracted reads as cut and is read again with the
// next block; a record decodes alike from any part of the table that holds it.
struct TItemWalk {
  explicit TItemWalk(const dbItem &table) : items(table) {}
  const dbItem &items;
  std::int64_t pos = 0;   // the end of the whole records so far
  std::int64_t last = -1;  // the start of the last of them
  std::string index;
  // Set once the item index entry has turned out missing or empty: only then
  // does the walk write the index (from the table's start on).
  std::atomic<bool> indexMissing{false};

  void Advance() {
    if (items.Size() < pos) {  // the extraction was set back
      pos = 0;
      last = -1;
      index.clear();
    }
    if (indexMissing.load(std::memory_order_relaxed) && !indexing_) {
      indexing_ = true;
      pos = 0;
      last = -1;
    }
    // Only the records' lengths and ids: the walk reads what a decode of each
    // whole record would, and stops where that would be cut off.
    const seekscan::walk::TBytes bytes = seekscan::walk::BytesOf(items.Stream);
    seekscan::walk::TItemView v;
    while (static_cast<std::size_t>(pos) < bytes.size) {
      if (!seekscan::walk::ReadItem(bytes, static_cast<std::size_t>(pos), v)) return;
      if (indexing_) {
        const auto k = static_cast<std::uint32_t>(v.id), p = static_cast<std::uint32_t>(static_cast<std::int32_t>(pos));
        char entry[8];
        for (int i = 0; i < 4; ++i) {
          entry[i] = static_cast<char>(k >> (8 * i));
          entry[4 + i] = static_cast<char>(p >> (8 * i));
        }
        index.append(entry, sizeof entry);
      }
      last = pos;
      pos = static_cast<std::int64_t>(v.end);
    }
  }
  // Without an item index: the table's tail dropped and its index written as
  // BuildIndex writes it, the table's record and position as BuildIndex
  // leaves them.
  void Index(dbItem &table) const {
    table.Stream.SetSize(pos);
    table.Index.Clear();
    table.Index.WriteString(index);
    std::int64_t at = last;
    if (at >= 0) table.ReadRecordAt(at, table.Rec);
    table.SetPosition(table.Size());
  }

 private:
  bool indexing_ = false;  // the walk writes the index
};

// Calls f for every record of key's run (where Locate would start, then on
// while the key holds, the table's last record included) until f gives false.
// Reads through its own position, so other scans of the table may run beside.
template <class Table, class Key, class F>
void ForRun(const Table &table, std::int32_t key, Key keyOf, F f) {
  std::int64_t pos = table.RunStart(key);
  if (pos < 0) return;
  decltype(table.Rec) r;
  table.ReadRecordAt(pos, r);
  for (;;) {
    if (keyOf(r) != key) return;
    if (!f(r)) return;
    if (pos >= table.Size()) return;
    table.ReadRecordAt(pos, r);
  }
}

// Each item's line of a per-row list, item by item through a position of its own.
template <class F>
void ForEachItem(const dbItem &items, F f) {
  recItem item;
  std::int64_t pos = 0;
  while (pos < items.Size()) {
    items.ReadRecordAt(pos, item);
    f(item);
  }
}

}  // namespace

void TDB61::LoadEntries() {
  struct Entry {
    TMemoryStream &stream;
    const char *name;
    std::uint8_t progress;
    std::function<void(const TEntryJob &)> after = nullptr;
  };
  // A record cut off at a table's end would read as an empty record in every
  // scan; the table ends before it instead.
  const auto dropTail = [](auto &table) { return [&table](const TEntryJob &) { table.DropCutOffTail(); }; };
  TItemWalk itemWalk{Items};
  const Entry tables[] = {
      {Brands.Stream, dbnames::kBrand, 6, dropTail(Brands)},
      // Walked as it is extracted (to its end, once whole), its tail dropped below.
      {Items.Stream, dbnames::kItem, 15, [&itemWalk](const TEntryJob &) { itemWalk.Advance(); }},
      {Relations.Stream, dbnames::kItem2Item, 30, dropTail(Relations)},
      {Relations.StreamVV, dbnames::kItem2ItemVV, 31},
      {Descriptors.Stream, dbnames::kDescriptor, 33, dropTail(Descriptors)},
      {Identifiers.Stream, dbnames::kIdentifier, 36, dropTail(Identifiers)},
      {Qualifiers.Stream, dbnames::kQualifier, 39, dropTail(Qualifiers)},
      {Resellers.Stream, dbnames::kReseller, 41, dropTail(Resellers)},
      {ResellerItems.Stream, dbnames::kResellerItem, 48, dropTail(ResellerItems)},
      {Languages.Stream, dbnames::kLanguage, 49, dropTail(Languages)},
      {Statistics.Stream, dbnames::kStatistics, 50, dropTail(Statistics)},
  };
  struct IndexEntry {
    TMemoryStream &index;
    std::function<void()> build;
    const char *name;
    std::uint8_t progress;
  };
  const IndexEntry indexes[] = {
      {Brands.Index, [this] { Brands.BuildIndex(); }, dbnames::kIxBrand, 55},
      {Items.Index, [this] { Items.BuildIndex(); }, dbnames::kIxItem, 60},
      {Relations.Index, [this] { Relations.BuildIndex(); }, dbnames::kIxItem2Item, 70},
      {Descriptors.Index, [this] { Descriptors.BuildIndex(); }, dbnames::kIxDescriptor, 75},
      {Identifiers.Index, [this] { Identifiers.BuildIndex(); }, dbnames::kIxIdentifier, 80},
      {ResellerItems.Index, [this] { ResellerItems.BuildIndex(); }, dbnames::kIxResellerItem, 85},
  };
  enum { kComSupplies, kEan, kRefs };
  TMemoryStream listBytes[3];
  // The lists are read into their lines as soon as they are extracted; one
  // that is missing leaves its lines to be built below. A line for a row that
  // no item can have is never read: a list of a few bytes a line would take
  // four more for each.
  const auto readLines = [](TLineList &lines, bool always) {
    return [&lines, always](const TEntryJob &job) {
      if (job.found || always) lines.SetText(job.target->View(), MostRowsOf(job.measured));
      job.target->Clear();
    };
  };
  const Entry lists[] = {
      {listBytes[kComSupplies], dbnames::kComSupplies, 87, readLines(ComSuppliesLines, true)},
      {listBytes[kEan], dbnames::kEan, 89, readLines(EanLines, false)},
      {listBytes[kRefs], dbnames::kRefItem, 95, readLines(RefLines, false)},
  };

  // A missing or empty index is built as soon as it and its table are both
  // extracted (the table's tail dropped), beside the other extractions; the
  // item index only once the item table is measured, below.
  struct TPair {
    const Entry *table;
    const IndexEntry *index;
    std::atomic<int> waiting{2};
    bool built = false;
  };
  TPair pairs[] = {{&tables[0], &indexes[0]}, {&tables[2], &indexes[2]}, {&tables[4], &indexes[3]},
                   {&tables[5], &indexes[4]}, {&tables[8], &indexes[5]}};
  const auto arrive = [](TPair &pair) {
    if (--pair.waiting != 0 || pair.index->index.Size() != 0) return;
    pair.index->build();
    pair.built = true;
  };
  const auto pairOf = [&](const void *entry) -> TPair * {
    for (TPair &pair : pairs)
      if (pair.table == entry || pair.index == entry) return &pair;
    return nullptr;
  };

  std::vector<TEntryJob> jobs;
  std::vector<std::uint8_t> progress;
  auto add = [&](TMemoryStream &stream, const char *name, std::uint8_t percent,
                 std::function<void(const TEntryJob &)> after, TPair *pair) {
    stream.Clear();
    if (pair)
      after = [after = std::move(after), pair, &arrive](const TEntryJob &job) {
        if (after) after(job);
        arrive(*pair);
      };
    jobs.push_back({name, &stream, std::move(after), nullptr, false, 0, nullptr});
    if (&stream == &Items.Stream) jobs.back().written = [&itemWalk] { itemWalk.Advance(); };
    progress.push_back(percent);
  };
  for (const auto &t : tables) add(t.stream, t.name, t.progress, t.after, pairOf(&t));
  for (const auto &ix : indexes) {
    std::function<void(const TEntryJob &)> after = nullptr;
    if (&ix.index == &Items.Index)
      after = [&itemWalk](const TEntryJob &job) {
        if (job.target->Size() == 0) itemWalk.indexMissing = true;
      };
    add(ix.index, ix.name, ix.progress, std::move(after), pairOf(&ix));
  }
  for (const auto &l : lists) add(l.stream, l.name, l.progress, l.after, nullptr);

  missingTables_.clear();
  std::size_t reported = 0;
  try {
    ExtractEntries(archivePath_, archiveBytes_, password_, MemoryForEntries, dbnames::kItem, jobs,
                   [&](const TEntryJob &job) {
      if (reported < std::size(tables) && !job.found) missingTables_.push_back(job.name);
      if (job.name == dbnames::kRefItem) Progress(93);
      Progress(progress[reported++]);
    });
  } catch (...) {
    // Lists read past the failure or not: none is kept from a failed open.
    ComSuppliesLines.Clear();
    EanLines.Clear();
    RefLines.Clear();
    throw;
  }
  const auto found = [&](const char *name) {
    for (const auto &job : jobs)
      if (job.name == name) return job.found;
    return false;
  };
  const bool indexItems = Items.Index.Size() == 0;
  if (indexItems) {
    // The walk writes the index from where it learnt that it is missing.
    itemWalk.indexMissing = true;
    itemWalk.Advance();
    itemWalk.Index(Items);
  }
  else
    Items.Stream.SetSize(itemWalk.pos);
  const bool haveEan = found(dbnames::kEan), haveRefs = found(dbnames::kRefItem);

  // The missing per-row lists, in parts of the item table where its index
  // cuts it (one walk when the parts do not join). Tasks read through their
  // own positions.
  std::vector<std::pair<std::string, TStream *>> built;
  std::vector<std::function<void()>> tasks;
  for (const auto &ix : indexes) {
    const TPair *pair = pairOf(&ix);
    if (pair ? pair->built : &ix.index == &Items.Index && indexItems) built.emplace_back(ix.name, &ix.index);
  }
  struct TListBuild {
    bool missing;
    TLineList &lines;
    std::string (TDB61::*lineOf)(const recItem &) const;
    void (TDB61::*whole)();
    const char *name;
  };
  const TListBuild builds[] = {
      {!haveEan, EanLines, &TDB61::EanLineOf, &TDB61::BuildEanLines, dbnames::kEan},
      {!haveRefs, RefLines, &TDB61::RefLineOf, &TDB61::BuildRefLines, dbnames::kRefItem},
  };
  // The lines read the identifier and relation tables all over: many small
  // parts on every core.
  const std::vector<std::int64_t> cuts = ItemCuts(Items, 32);
  const std::size_t parts = cuts.size() - 1;
  std::vector<std::vector<TLineList>> partLines(std::size(builds), std::vector<TLineList>(parts));
  std::vector<std::vector<char>> joined(std::size(builds), std::vector<char>(parts, 0));
  tasks.clear();
  for (std::size_t l = 0; l < std::size(builds); ++l) {
    if (!builds[l].missing) continue;
    for (std::size_t k = 0; k < parts; ++k)
      tasks.push_back([&, l, k] {
        const TListBuild &list = builds[l];
        TLineList &out = partLines[l][k];
        recItem item;
        std::int64_t pos = cuts[k];
        const bool last = k + 1 == parts;
        while (pos < (last ? Items.Size() : cuts[k + 1])) {
          // A record that cannot be read ends the table, which only the last part may reach.
          if (!Items.ReadRecordAt(pos, item) && !last) return;
          out.Add((this->*list.lineOf)(item));
        }
        joined[l][k] = last || pos == cuts[k + 1];
      });
  }
  threadpool::RunAllWide(tasks);
  // The lists' stored text is made by the store from the parts (each line
  // ends in CR LF, so the parts' texts join into the whole list's text).
  std::vector<TMadeEntry> made;
  for (std::size_t l = 0; l < std::size(builds); ++l) {
    const TListBuild &list = builds[l];
    if (!list.missing) continue;
    if (std::all_of(joined[l].begin(), joined[l].end(), [](char j) { return j != 0; })) {
      list.lines.Clear();
      for (const TLineList &part : partLines[l]) list.lines.Append(part);
      auto parts = std::make_shared<std::vector<TLineList>>(std::move(partLines[l]));
      made.emplace_back(list.name, [parts](TMemoryStream &out) {
        for (const TLineList &part : *parts) out.WriteString(part.Text());
      });
    } else {
      (this->*list.whole)();
      auto text = std::make_shared<std::string>(list.lines.Text());
      made.emplace_back(list.name, [text](TMemoryStream &out) { out.WriteString(*text); });
    }
  }
  // Every thread opened the archive on its own: read across a new catalogue
  // renamed over it, the tables are of two catalogues. The next try reads the
  // new one.
  if (archiveStamp_) {
    TFileStamp now;
    if (!TFileStamp::Of(archivePath_, now) || !(now == *archiveStamp_))
      throw Exception("the archive \"" + archivePath_ + "\" was replaced while it was read");
  }
  // The open's users need not wait for the archive write.
  StoreEntriesBehind(built, std::move(made));
}

std::string TDB61::EanLineOf(const recItem &item) const {
  std::string line;
  if (item.Type == 2) {
    ForRun(
        Identifiers, item.Id, [](const recIdentifier &r) { return r.ItemId; },
        [&line](const recIdentifier &r) {
          if (r.Kind == 2 && r.Flag == 0 && !r.Text.empty()) {
            line = r.Text;
            return false;
          }
          return true;
        });
  }
  return line;
}

std::string TDB61::RefLineOf(const recItem &item) const {
  std::string text;
  if (item.Type == 2) {
    ForRun(
        Relations, item.Id, [](const recItem2Item &r) { return r.Item; },
        [&text](const recItem2Item &r) {
          if (r.Type == 0 && r.Subtype == 5) text += "," + IntToStr(r.Related);
          return true;
        });
  }
  std::string_view line = text.empty() ? std::string_view() : std::string_view(text).substr(1);
  if (line.size() > 1000) line = line.substr(0, 1000);
  return std::string(line);
}

void TDB61::BuildEanLines() {
  EanLines.Clear();
  ForEachItem(Items, [this](const recItem &item) { EanLines.Add(EanLineOf(item)); });
}

void TDB61::BuildRefLines() {
  RefLines.Clear();
  ForEachItem(Items, [this](const recItem &item) { RefLines.Add(RefLineOf(item)); });
}

namespace {

// Adds the entries to the archive open for writing, all deflated at once, else
// one after the other leaving out any that cannot be added.
void AddEntries(TZipForge &zip, const std::vector<std::pair<std::string, TStream *>> &entries) {
  try {
    zip.AddFromStreams(entries);
  } catch (...) {
    for (const auto &[name, stream] : entries) {
      try {
        zip.AddFromStream(name, *stream);
      } catch (...) {
      }
    }
  }
}

}  // namespace

void TDB61::StoreEntries(const std::vector<std::pair<std::string, TStream *>> &entries) {
  if (!StoreBack || archiveBytes_ || entries.empty()) return;
  // Best effort: what is not stored is built again at the next open.
  try {
    OpenArchive(TZipForge::kOpenReadWrite);
    AddEntries(*archive_, entries);
  } catch (...) {
  }
  CloseArchive();
}

void TDB61::StoreEntriesBehind(const std::vector<std::pair<std::string, TStream *>> &entries,
                               std::vector<TMadeEntry> made) {
  if (!StoreBack || archiveBytes_ || (entries.empty() && made.empty())) return;
  WaitForStore();
  // The catalogue's own streams are read by its users from here on: the store
  // gets copies, and an archive handle of its own.
  struct TCopies {
    std::vector<std::string> names;
    std::vector<TMemoryStream> streams;
  };
  auto copies = std::make_shared<TCopies>();
  copies->streams.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    copies->names.push_back(entries[i].first);
    copies->streams[i].LoadFromStream(*entries[i].second);
  }
  auto later = std::make_shared<std::vector<TMadeEntry>>(std::move(made));
  auto store = [copies, later, path = archivePath_, password = password_,
                stamp = archiveStamp_]() -> std::optional<TFileStamp> {
    try {
      // The made entries after the others, as they were added before.
      copies->streams.resize(copies->names.size() + later->size());
      for (std::size_t i = 0; i < later->size(); ++i) {
        copies->names.push_back((*later)[i].first);
        (*later)[i].second(copies->streams[copies->names.size() - 1]);
      }
      std::vector<std::pair<std::string, TStream *>> own;
      for (std::size_t i = 0; i < copies->names.size(); ++i) own.emplace_back(copies->names[i], &copies->streams[i]);
      TZipForge zip;
      zip.FileName = path;
      zip.Password = password;
      zip.Options.ShareMode = smShareDenyNone;
      zip.WriteOver = stamp;
      zip.OpenArchive(TZipForge::kOpenReadWrite);
      AddEntries(zip, own);
      zip.CloseArchive();
      return zip.Written();
    } catch (...) {
      // as a store on the open's thread: built again at the next open
    }
    return std::nullopt;
  };
  try {
    store_ = std::async(std::launch::async, store);
  } catch (const std::system_error &) {
    // no thread to be had
    if (const std::optional<TFileStamp> written = store()) archiveStamp_ = written;
  }
}
