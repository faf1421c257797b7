// The screens on the 300,000-product sample catalogue, offscreen: start to the
// main window, a search, the category page and its filter, a group, the news
// page, an item page, a brand page and its largest tree row, the reseller page
// with most entries (its tree and filter), the finder, a search hitting most
// products and queries of repeated words. Each figure runs once (a page opened
// a second time is only selected) and is timed until the page has painted; the
// table at the end sets each beside its target.
//
// build/vimora_screen_bench; the catalogue comes from benchcatalogue::Folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "BenchCatalogue.h"
#include "Forms.h"
#include "Tabs.h"
#include "Main.h"
#include "Seams.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UFormBrand.h"
#include "UFormCategory.h"
#include "UFormIndex.h"
#include "UFormReseller.h"
#include "UFormWizard.h"
#include "UNews.h"
#include "USeek.h"
#include "UFormSeek.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Figure {
  std::string name;
  double ms = 0;
  std::string target;
  bool met = false;
};
// Rows stay in the order they were added, and main prints them after the last benchmark.
std::vector<Figure> &Figures() {
  static std::vector<Figure> figures;
  return figures;
}

double Since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Lets the window lay out and paint what the last step changed.
void Settle() {
  // Several rounds, because handling one event can post others, such as a paint after a layout.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

std::string DataFolder() {
  // Joining an empty name adds the trailing separator, so callers can append a file name directly.
  return (benchcatalogue::Folder(true) / "").string();
}

// Measured once and then returned from the static; -1 means not measured yet. The time is taken
// before the local catalogue is destroyed, so closing it is not counted.
double OpenAloneMs() {
  static double ms = -1;
  if (ms >= 0) return ms;
  const auto t0 = Clock::now();
  TDB61 db(DataFolder() + "db61.zip");
  std::string error = db.Open();
  if (error.empty()) error = db.LoadLanguage(44);
  if (!error.empty()) throw std::runtime_error(error);
  ms = Since(t0);
  return ms;
}

TFormMain *window = nullptr;
double startMs = -1;

// Creates the window on first use and returns the same one afterwards. startMs covers
// construction, loading and the first painting, but not the separate open that precedes them.
TFormMain &Window() {
  if (window) return *window;
  OpenAloneMs();  // first, so that both read a warm archive
  const auto t0 = Clock::now();
  window = new TFormMain();
  FormMain = window;
  // Stopped before Settle processes events, so it cannot fire there; LoadAll is called directly
  // inside the timed span instead.
  window->tmrStart->SetEnabled(false);
  window->Parameter = DefaultParameterRecord();
  window->DataPath = DataFolder();
  window->Language = 44;
  window->resize(1280, 900);
  window->LoadAll();
  if (window->Terminating() || !window->DB) throw std::runtime_error("the catalogue did not load");
  window->show();
  Settle();
  startMs = Since(t0);
  return *window;
}

// What the pages below open: the largest supply category, a group, the first
// product, the brand with most products.
struct Picks {
  recItem category, group, product;
  recBrand brand;
  int categoryRows = 0;
};
// Chosen in one pass over the items and kept for the whole run. The catalogue is the window's own,
// so the first call also creates the window if there is none.
const Picks &Pick() {
  static Picks picks;
  static bool done = false;
  if (done) return picks;
  done = true;
  TDB61 &db = *Window().DB;
  std::map<std::int32_t, int> perCategory, perBrand;
  std::map<std::int32_t, recItem> categories;
  db.Items.SetPosition(0);
  recItem item;
  while (db.Items.ReadRecordTo(item)) {
    // These rows are kept by Id because the Category of a Type 2 row is looked up among them
    // below.
    if (item.Type == 1 && item.Category == 2001) categories[item.Id] = item;
    if (item.Type == 1 && item.Category == 2002 && picks.group.Id == 0) picks.group = item;
    if (item.Type != 2) continue;
    if (picks.product.Id == 0 && item.Category >= 145200000) picks.product = item;
    if (item.Category >= 145200000 && item.Category <= 145499999) ++perCategory[item.Category];
    ++perBrand[item.BrandId];
  }
  // The toner cartridges when the catalogue names them so, else the largest.
  auto isToner = [&](std::int32_t id) {
    // Leaving out the first letter matches both "Toner" and "toner". The [] would insert an empty
    // record for an unknown id, so callers check count first.
    const std::string &name = categories[id].LongText;
    return name.find("oner") != std::string::npos || name.find("ONER") != std::string::npos;
  };
  bool toner = false;
  for (const auto &[id, n] : perCategory)
    if (categories.count(id) && isToner(id)) toner = true;
  // With any toner category present, only those compete: one of 10 rows wins over an ink category
  // of 500. Without one, the 500 wins. On a tie the lower id stays, as the map is walked in rising
  // order and the comparison is strict.
  for (const auto &[id, n] : perCategory)
    if (n > picks.categoryRows && categories.count(id) && (!toner || isToner(id))) {
      picks.categoryRows = n;
      picks.category = categories[id];
    }
  int most = 0;
  std::int32_t brandId = 0;
  for (const auto &[id, n] : perBrand)
    if (n > most) most = n, brandId = id;
  picks.brand = db.Brands.GetRecord(brandId);
  return picks;
}

// The library wants seconds, so 250 ms is passed as 0.25. A time equal to the target counts as
// met.
void Record(benchmark::State &state, const std::string &name, double ms, double targetMs, const std::string &target) {
  state.SetIterationTime(ms / 1000.0);
  state.counters["target_ms"] = targetMs;
  Figures().push_back({name, ms, target, ms <= targetMs});
}

void Timed(benchmark::State &state, const std::string &name, double targetMs, const std::function<void()> &step) {
  // Window and picks are made before the clock starts, so that a benchmark run alone does not
  // count them in its figure.
  Window();
  Pick();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    step();
    Settle();
    Record(state, name, Since(t0), targetMs, "< " + std::to_string(static_cast<int>(targetMs)) + " ms");
  }
}

void BM_Start(benchmark::State &state) {
  for (auto _ : state) {
    Window();
    const double open = OpenAloneMs();
    state.SetIterationTime(startMs / 1000.0);
    state.counters["open_ms"] = open;
    state.counters["ratio"] = startMs / open;
    Figures().push_back({"catalogue open alone", open, "-", true});
    // The window's whole load here, the open included and nothing beside it:
    // the program opens the catalogue ahead while it starts, which only a
    // process of its own shows (vimora_start_bench has the start's target).
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "- (%.2fx open)", startMs / open);
    Figures().push_back({"load in a started window", startMs, ratio, true});
  }
}

void Search(const std::string &typed) {
  TFormMain &w = Window();
  w.edtSeek->SetText(typed);
  // Character 13 is the carriage return, so the search starts through the key handler as if typed.
  QChar enter(13);
  w.edtSeekKeyPress(enter);
}

void BM_SearchTonerBlack(benchmark::State &state) {
  Timed(state, "search \"toner black\"", 300, [] { Search("toner black"); });
  if (FormSeek) Figures().back().name += " (" + std::to_string(FormSeek->Exact.size() + FormSeek->Similar.size()) + " hits)";
}

// Set by BM_CategoryPage and used by BM_CategoryFilter, which must therefore run later and throws
// when it is null.
TFormCategory *categoryPage = nullptr;

void BM_CategoryPage(benchmark::State &state) {
  Timed(state, "category page \"" + Pick().category.LongText + "\"", 200, [] {
    Window().OpenCategoryPage(Pick().category);
    categoryPage = dynamic_cast<TFormCategory *>(Window().PageOfTab(Window().tabSet->TabIndex()));
  });
  if (categoryPage) Figures().back().name += " (" + std::to_string(categoryPage->sg->Tag()) + " rows)";
}

void BM_CategoryFilter(benchmark::State &state) {
  Timed(state, "category filter \"black\"", 100, [] {
    if (!categoryPage) throw std::runtime_error("no category page");
    categoryPage->edtFilter->SetText("black");
    // The handler is called directly, so no timer delay enters the figure.
    categoryPage->tmrSeekTimer();
  });
  if (categoryPage) Figures().back().name += " (" + std::to_string(categoryPage->sg->Tag()) + " rows)";
}

void BM_GroupPage(benchmark::State &state) {
  Timed(state, "group page", 200, [] { Window().OpenGroupPage(Pick().group); });
}

void BM_NewsPage(benchmark::State &state) {
  Timed(state, "news page", 200, [] { Window().FormNews->ShowNews(); });
  Figures().back().name += " (" + std::to_string(Window().FormNews->sg->Tag()) + " rows)";
}

void BM_ItemPage(benchmark::State &state) {
  Timed(state, "item page", 200, [] { Window().OpenItemPage(Pick().product); });
}

TFormBrand *brandPage = nullptr;

void BM_BrandPage(benchmark::State &state) {
  Timed(state, "brand page", 200, [] {
    Window().OpenBrandPage(Pick().brand);
    brandPage = dynamic_cast<TFormBrand *>(Window().PageOfTab(Window().tabSet->TabIndex()));
  });
}

// Its largest tree row: the level-4 node with most rows.
void BM_BrandTree(benchmark::State &state) {
  Timed(state, "brand page, tree row", 300, [] {
    if (!brandPage) throw std::runtime_error("no brand page");
    TAdvStringGrid *tree = brandPage->FormIndex->sg;
    int best = -1, most = -1;
    for (int r = 0; r < tree->RowCount(); ++r) {
      if (tree->Cells(1, r) != "4") continue;
      int n = 0;
      while (r + 1 + n < tree->RowCount() && tree->Cells(1, r + 1 + n) != "4") ++n;
      if (n > most) most = n, best = r;
    }
    if (best >= 0) brandPage->FormIndex->sgClick(best);
  });
  if (brandPage) Figures().back().name += " (" + std::to_string(brandPage->sg->Tag()) + " rows)";
}

// The reseller with most entries; its page, its largest tree row (the first
// level-4 node) and a filter word in most of its article numbers.
TFormReseller *resellerPage = nullptr;

void BM_ResellerPage(benchmark::State &state) {
  TDB61 &db = *Window().DB;
  std::map<std::int32_t, int> perReseller;
  db.ResellerItems.SetPosition(0);
  recResellerItem entry;
  while (db.ResellerItems.ReadRecordTo(entry)) ++perReseller[entry.ResellerId];
  std::int32_t id = 0;
  int most = 0;
  for (const auto &[r, n] : perReseller)
    if (n > most) most = n, id = r;
  const recReseller reseller = db.Resellers.GetRecord(id);
  Timed(state, "reseller page", 300, [&] {
    Window().OpenResellerPage(reseller);
    resellerPage = dynamic_cast<TFormReseller *>(Window().PageOfTab(Window().tabSet->TabIndex()));
  });
  if (resellerPage) Figures().back().name += " (" + std::to_string(resellerPage->CarriedItems.size()) + " entries)";
}

void BM_ResellerTree(benchmark::State &state) {
  Timed(state, "reseller page, tree row", 300, [] {
    if (!resellerPage) throw std::runtime_error("no reseller page");
    TAdvStringGrid *tree = resellerPage->FormIndex->sg;
    for (int r = 0; r < tree->RowCount(); ++r)
      if (tree->Cells(1, r) == "4" && tree->Cells(0, r) >= "145200000") {
        resellerPage->FormIndex->sgClick(r);
        break;
      }
  });
  if (resellerPage) Figures().back().name += " (" + std::to_string(resellerPage->sg->Tag()) + " rows)";
}

void BM_ResellerFilter(benchmark::State &state) {
  Timed(state, "reseller page, filter", 300, [] {
    if (!resellerPage) throw std::runtime_error("no reseller page");
    std::string article;
    for (const recResellerItem &e : resellerPage->CarriedEntries)
      if (!e.ArticleNo.empty()) {
        article = e.ArticleNo.substr(0, 1);
        break;
      }
    resellerPage->edtFilter->SetText(article);
    resellerPage->tmrSeekTimer();
  });
  if (resellerPage) Figures().back().name += " (" + std::to_string(resellerPage->sg->Tag()) + " rows)";
}

// The finder on the brand with most products: its page 1, then its largest
// category of supplies.
void BM_FinderBrand(benchmark::State &state) {
  Timed(state, "finder, brand", 300, [] {
    TFormWizard *w = Window().Wizard();
    w->ShowBrand(Pick().brand.Id);
    w->Show();
  });
}

void BM_FinderCategory(benchmark::State &state) {
  Timed(state, "finder, category", 300, [] { Window().Wizard()->CategorySelected(Pick().category.Id); });
  Figures().back().name += " (" + std::to_string(Window().Wizard()->sgItem->RowCount()) + " rows)";
  Window().Wizard()->Close();
}

void BM_SearchA(benchmark::State &state) {
  Timed(state, "search \"a\"", 1000, [] { Search("a"); });
}

// Forty copies: "A " gives forty separate words, "A1" one unbroken word of 80 characters.
std::string Repeated(const std::string &part) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += part;
  return text;
}

// The query alone, then the whole search with its result page.
void QueryThenPage(benchmark::State &state, const std::string &label, const std::string &text) {
  const auto t0 = Clock::now();
  SeekItems(*Window().DB, text);
  const double ms = Since(t0);
  // This time goes only into the final table; the benchmark's own time is the one Timed sets for
  // the full search.
  Figures().push_back({"query " + label + " (search only)", ms, "< 1000 ms", ms <= 1000});
  Timed(state, "search " + label, 1000, [&] { Search(text); });
}

void BM_RepeatedWords(benchmark::State &state) {
  QueryThenPage(state, "\"A A A ...\"", Repeated("A "));
}

void BM_RepeatedJoined(benchmark::State &state) {
  QueryThenPage(state, "\"A1A1...\"", Repeated("A1"));
}

// Resident size of this process, in MB.
double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Small pages: item pages of products not opened yet. Enough of them close
// every page opened before (the oldest goes at the limit of 16 pages).
void OpenSmallPages(int count) {
  static int next = 0;
  TDB61 &db = *Window().DB;
  recItem item;
  db.Items.SetPosition(0);
  int seen = 0, opened = 0;
  while (opened < count && db.Items.ReadRecordTo(item)) {
    if (item.Type != 2 || seen++ < next) continue;
    Window().OpenItemPage(item);
    Settle();
    ++opened;
  }
  next = seen;
}

void MemoryFigure(const std::string &name, double mb, double target, const std::string &targetText) {
  Figures().push_back({name, mb, targetText, mb <= target});
}

// What long result pages keep: one page of "a", six broad searches, and what
// is left once small pages have closed them. The figures are in MB (and the
// last a ratio), in the column of milliseconds.
void BM_MemoryOfResultPages(benchmark::State &state) {
  Window();
  for (auto _ : state) {
    OpenSmallPages(16);  // no page of an earlier figure stays open
    const double before = ResidentMb();
    Search("a");
    Settle();
    const double one = ResidentMb();
    for (const char *word : {"e", "o", "i", "n", "a"}) {
      Search(word);
      Settle();
    }
    const double six = ResidentMb();
    OpenSmallPages(16);
    const double closed = ResidentMb();
    state.SetIterationTime(1e-3);
    state.counters["before_mb"] = before;
    state.counters["page_a_mb"] = one - before;
    state.counters["six_mb"] = six;
    state.counters["closed_mb"] = closed;
    MemoryFigure("memory: resident before (MB)", before, 1e9, "-");
    MemoryFigure("memory: page of \"a\" (MB over before)", one - before, 100, "<= 100 MB");
    MemoryFigure("memory: six broad searches (MB)", six, 1024, "<= 1024 MB");
    MemoryFigure("memory: those closed (MB)", closed, 1.2 * before, "<= 1.2x before");
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "<= 1.2 (%.2fx)", closed / before);
    MemoryFigure("memory: closed / before", closed / before, 1.2, ratio);
  }
}

#define SCREEN(fn) BENCHMARK(fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
SCREEN(BM_Start);
SCREEN(BM_SearchTonerBlack);
SCREEN(BM_CategoryPage);
SCREEN(BM_CategoryFilter);
SCREEN(BM_GroupPage);
SCREEN(BM_NewsPage);
SCREEN(BM_ItemPage);
SCREEN(BM_BrandPage);
SCREEN(BM_BrandTree);
SCREEN(BM_ResellerPage);
SCREEN(BM_ResellerTree);
SCREEN(BM_ResellerFilter);
SCREEN(BM_FinderBrand);
SCREEN(BM_FinderCategory);
SCREEN(BM_SearchA);
SCREEN(BM_RepeatedWords);
SCREEN(BM_RepeatedJoined);
SCREEN(BM_MemoryOfResultPages);

// Settings and install folders of a throwaway home: the run never touches the
// machine's own.
void IsolateEnvironment() {
  std::string root = (fs::temp_directory_path() / "vimora-screen-bench-XXXXXX").string();
  // mkdtemp replaces the six X in place, so root holds the real folder name afterwards.
  if (!mkdtemp(root.data())) throw std::runtime_error("mkdtemp failed");
  for (const char *sub : {"config", "data", "system", "tmp"}) fs::create_directories(fs::path(root) / sub);
  setenv("XDG_CONFIG_HOME", (fs::path(root) / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (fs::path(root) / "data").c_str(), 1);
  setenv("VIMORA_SYSTEM_CONFIG", (fs::path(root) / "system").c_str(), 1);
  setenv("TMP", (fs::path(root) / "tmp").c_str(), 1);
  // These paths are only named here; unlike the four folders above, they are not created.
  for (const char *name : {"VIMORA_PROGRAM_FILES", "VIMORA_COMMON_APPDATA", "VIMORA_PROGRAMS_MENU", "VIMORA_AUTOSTART"})
    setenv(name, (fs::path(root) / "install" / name).c_str(), 1);
  // Static, so the exit handler can use it without a capture; being constructed before the handler
  // is registered, it is destroyed only after the handler has run.
  static const std::string keep = root;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(keep, ec);
  });
}

}  // namespace

int main(int argc, char **argv) {
  IsolateEnvironment();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // The window as on a desktop, not cut to the offscreen platform's small screen.
  seams::SetWorkAreaForTests(QRect(0, 0, 1920, 1080));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-36s %10s  %-24s %s\n", "figure", "ms", "target", "");
  for (const Figure &f : Figures())
    std::printf("%-36s %10.1f  %-24s %s\n", f.name.c_str(), f.ms, f.target.c_str(), f.met ? "ok" : "MISSED");
  delete window;
  FormMain = nullptr;
  benchmark::Shutdown();
  return 0;
}
