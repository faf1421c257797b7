// Loading the entries of an open: every entry is extracted on several threads
// (the open mostly waits on inflating), missing indexes and lists are built on
// several threads too, and what was built goes back in one archive write, which
// like every write takes the archive's place only once it is whole.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "UDB61.h"
#include "UTools.h"
#include "platform/core/ThreadPool.h"

namespace {

struct TEntryJob {
  std::string name;
  TMemoryStream *target = nullptr;
  bool found = false;
  std::exception_ptr error;
};

// Extracts each job's entry (exact name) into its target from position 0, on
// several threads with a read-only handle of the archive each (the file, or
// archiveBytes when set). done(job) runs on the calling thread for every job
// in order as soon as it is extracted; the first job (in order) that failed
// throws its error there instead, and the targets of the jobs after it are
// left empty.
void ExtractEntries(const std::string &archivePath, const std::shared_ptr<const std::string> &archiveBytes,
                    const std::string &password, std::vector<TEntryJob> &jobs,
                    const std::function<void(const TEntryJob &)> &done) {
  std::mutex mutex;
  std::condition_variable finishedOne;
  std::vector<char> finished(jobs.size(), 0);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopping{false};

  const auto work = [&] {
    std::unique_ptr<TZipForge> zip;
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
          opened->OpenArchive(TZipForge::kOpenRead);
          zip = std::move(opened);
        }
        job.target->SetPosition(0);
        TZFArchiveItem item;
        job.found = zip->FindFirst(job.name, item, TZipForge::faAnyFile);
        if (job.found) zip->ExtractToStream(job.name, *job.target);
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
  };
  const Entry tables[] = {
      {Brands.Stream, dbnames::kBrand, 6},
      {Items.Stream, dbnames::kItem, 15},
      {Relations.Stream, dbnames::kItem2Item, 30},
      {Relations.StreamVV, dbnames::kItem2ItemVV, 31},
      {Descriptors.Stream, dbnames::kDescriptor, 33},
      {Identifiers.Stream, dbnames::kIdentifier, 36},
      {Qualifiers.Stream, dbnames::kQualifier, 39},
      {Resellers.Stream, dbnames::kReseller, 41},
      {ResellerItems.Stream, dbnames::kResellerItem, 48},
      {Languages.Stream, dbnames::kLanguage, 49},
      {Statistics.Stream, dbnames::kStatistics, 50},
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
  const Entry lists[] = {
      {listBytes[kComSupplies], dbnames::kComSupplies, 87},
      {listBytes[kEan], dbnames::kEan, 89},
      {listBytes[kRefs], dbnames::kRefItem, 95},
  };

  std::vector<TEntryJob> jobs;
  std::vector<std::uint8_t> progress;
  auto add = [&](TMemoryStream &stream, const char *name, std::uint8_t percent) {
    stream.Clear();
    jobs.push_back({name, &stream, false, nullptr});
    progress.push_back(percent);
  };
  for (const auto &t : tables) add(t.stream, t.name, t.progress);
  for (const auto &ix : indexes) add(ix.index, ix.name, ix.progress);
  for (const auto &l : lists) add(l.stream, l.name, l.progress);

  missingTables_.clear();
  std::size_t reported = 0;
  ExtractEntries(archivePath_, archiveBytes_, password_, jobs, [&](const TEntryJob &job) {
    if (reported < std::size(tables) && !job.found) missingTables_.push_back(job.name);
    if (job.name == dbnames::kRefItem) Progress(93);
    Progress(progress[reported++]);
  });
  const auto found = [&](const char *name) {
    for (const auto &job : jobs)
      if (job.name == name) return job.found;
    return false;
  };

  // A record cut off at a table's end would read as an empty record in every
  // scan; the table ends before it instead.
  Brands.DropCutOffTail();
  Items.DropCutOffTail();
  Relations.DropCutOffTail();
  Descriptors.DropCutOffTail();
  Identifiers.DropCutOffTail();
  Qualifiers.DropCutOffTail();
  Resellers.DropCutOffTail();
  ResellerItems.DropCutOffTail();
  Languages.DropCutOffTail();
  Statistics.DropCutOffTail();

  ComSuppliesLines.SetText(listBytes[kComSupplies].View());
  listBytes[kComSupplies].Clear();
  const bool haveEan = found(dbnames::kEan), haveRefs = found(dbnames::kRefItem);
  if (haveEan) EanLines.SetText(listBytes[kEan].View());
  if (haveRefs) RefLines.SetText(listBytes[kRefs].View());
  listBytes[kEan].Clear();
  listBytes[kRefs].Clear();

  // Missing or empty indexes are built; the EAN lines need the identifier
  // index and the reference lines the relation index, so each runs after its
  // index in one task. Tasks touch different tables, or read through their own
  // positions.
  std::vector<std::pair<std::string, TStream *>> built;
  std::vector<std::function<void()>> tasks;
  std::function<void()> beforeEan = [] {}, beforeRefs = [] {};
  for (const auto &ix : indexes) {
    if (ix.index.Size() != 0) continue;  // found and not empty
    built.emplace_back(ix.name, &ix.index);
    if (&ix.index == &Identifiers.Index && !haveEan)
      beforeEan = ix.build;
    else if (&ix.index == &Relations.Index && !haveRefs)
      beforeRefs = ix.build;
    else
      tasks.push_back(ix.build);
  }
  if (!haveEan) {
    tasks.push_back([&] {
      beforeEan();
      BuildEanLines();
      listBytes[kEan].WriteString(EanLines.Text());
    });
    built.emplace_back(dbnames::kEan, &listBytes[kEan]);
  }
  if (!haveRefs) {
    tasks.push_back([&] {
      beforeRefs();
      BuildRefLines();
      listBytes[kRefs].WriteString(RefLines.Text());
    });
    built.emplace_back(dbnames::kRefItem, &listBytes[kRefs]);
  }
  threadpool::RunAll(tasks);
  StoreEntries(built);
}

void TDB61::BuildEanLines() {
  EanLines.Clear();
  ForEachItem(Items, [this](const recItem &item) {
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
    EanLines.Add(line);
  });
}

void TDB61::BuildRefLines() {
  RefLines.Clear();
  ForEachItem(Items, [this](const recItem &item) {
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
    RefLines.Add(line);
  });
}

void TDB61::StoreEntries(const std::vector<std::pair<std::string, TStream *>> &entries) {
  if (!StoreBack || archiveBytes_ || entries.empty()) return;
  // Best effort: what is not stored is built again at the next open.
  try {
    OpenArchive(TZipForge::kOpenReadWrite);
    for (const auto &[name, stream] : entries) {
      try {
        archive_->AddFromStream(name, *stream);
      } catch (...) {
      }
    }
  } catch (...) {
  }
  CloseArchive();
}
