// Writes every list of every page of the sample catalogue, cell by cell: the
// news page, each category page (each brand of it, a few filters), each group,
// brand and item page and a few searches. Two builds give the same file
// exactly when they show the same rows in the same order.
//
//   build/page-dump /tmp/pages.txt
//
// The sample comes from gen-sample-catalogue beside this program (default
// options); settings, temporary files and the sample live in a private folder
// removed at the end, so the user's own settings neither change the pages nor
// are touched. Exit status 0 when the file is written, 1 on a failure, 2 for a
// bad command line.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QChar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "ConnectionState.h"
#include "Forms.h"
#include "Main.h"
#include "Seams.h"
#include "StdCtrls.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UFormBrand.h"
#include "UFormCategory.h"
#include "UFormGroup.h"
#include "UFormItemMore.h"
#include "UFormSeek.h"
#include "UNews.h"
#include "USeek.h"
#include "platform/core/SysUtils.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

// Settings roots, the temporary folder and the install folders inside root.
void UsePrivateFolders(const fs::path &root) {
  for (const char *sub : {"config", "system", "tmp", "data"}) fs::create_directories(root / sub);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("VIMORA_SYSTEM_CONFIG", (root / "system").c_str(), 1);
  setenv("TMP", (root / "tmp").c_str(), 1);
  for (const char *name : {"VIMORA_PROGRAM_FILES", "VIMORA_COMMON_APPDATA", "VIMORA_PROGRAMS_MENU", "VIMORA_AUTOSTART"})
    setenv(name, (root / "install" / name).c_str(), 1);
}

// gen-sample-catalogue beside this program, standard output discarded.
bool WriteSample(const std::string &folder) {
  const std::string exe = (fs::canonical("/proc/self/exe").parent_path() / "gen-sample-catalogue").string();
  std::vector<std::string> args = {exe, "--out", folder};
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class PageDump {
 public:
  explicit PageDump(TFormMain &main) : main_(main) {}

  void Grid(const std::string &page, const TAdvStringGrid *grid) {
    out_ << "== " << page << " / " << grid->objectName().toStdString() << " tag " << grid->Tag() << " rows "
         << grid->RowCount() << " cols " << grid->ColCount() << "\n";
    for (int r = 0; r < grid->RowCount(); ++r) {
      out_ << r << (grid->RowHeight(r) == 0 ? " hidden" : "") << " colour " << grid->RowColor(r) << ":";
      for (int c = 0; c < grid->ColCount(); ++c) out_ << "\t" << grid->Cells(c, r);
      out_ << "\n";
    }
  }

  void Page(const std::string &name, const QWidget *page) {
    for (const TAdvStringGrid *grid : page->findChildren<TAdvStringGrid *>()) Grid(name, grid);
  }

  std::vector<recItem> AllItems() {
    std::vector<recItem> all;
    dbItem &items = main_.DB->Items;
    items.SetPosition(0);
    recItem item;
    while (items.ReadRecordTo(item)) all.push_back(item);
    return all;
  }

  std::string EveryList() {
    TDB61 &db = *main_.DB;
    Page("news", main_.FormNews);

    const std::vector<recItem> items = AllItems();
    for (const recItem &item : items) {
      if (item.Type != 1 || item.Category != 2001) continue;
      const std::string name = "category " + std::to_string(item.Id);
      TFormCategory page;
      page.Init(item);
      Page(name, &page);
      for (int r = 1; r < page.sgBrand->RowCount(); ++r) {
        page.sgBrand->SelectRows(r, 1);
        page.sgBrandClick();
        Grid(name + " brand row " + std::to_string(r), page.sg);
      }
      for (const char *filter : {"black", "a", "XL", "c m", "1", "  ", "-"}) {
        page.edtFilter->SetText(filter);
        page.tmrSeekTimer();
        Grid(name + " filter \"" + filter + "\"", page.sg);
      }
    }

    for (const recItem &item : items) {
      if (item.Type != 1 || (item.Category != 2002 && item.Category != 2006 && item.Category != 2007)) continue;
      TFormGroup page;
      page.Init(item);
      Page("group " + std::to_string(item.Id), &page);
    }

    for (const recItem &item : items) {
      if (item.Type != 2) continue;
      TFormItemMore page;
      page.Init(item);
      Page("item " + std::to_string(item.Id), &page);
    }

    std::vector<recBrand> brands;
    db.Brands.SetPosition(0);
    recBrand brand;
    while (db.Brands.ReadRecordTo(brand)) brands.push_back(brand);
    for (const recBrand &b : brands) {
      TFormBrand page;
      page.Init(b);
      Page("brand " + std::to_string(b.Id), &page);
    }

    for (const char *text : {"toner black", "a", "canon", "ink", "B", "xl 12", "EPSON T"}) {
      SeekItems(db, text);
      const TItemArray exact = SeekExact, similar = SeekSimilar;
      TFormSeek page;
      page.Init(exact, similar, text, "");
      Page(std::string("search \"") + text + "\"", &page);
    }
    return out_.str();
  }

 private:
  TFormMain &main_;
  std::ostringstream out_;
};

// The main window on the sample as a first start loads it: Home on tab 0,
// News on tab 1, a fixed clock, no connection (no picture downloads).
int Dump(const std::string &sampleFolder, const std::string &outPath) {
  seams::VirtualClock clock;
  ConnectionStateHandler = [] { return csNotConnected; };
  auto *main = new TFormMain();
  FormMain = main;
  main->tmrStart->SetEnabled(false);
  main->Parameter = DefaultParameterRecord();
  main->DataPath = sampleFolder;
  main->Language = 44;
  main->LoadAll();
  int status = 1;
  if (main->Terminating() || !main->DB) {
    std::cerr << "page-dump: the sample catalogue did not load\n";
  } else {
    const std::string text = PageDump(*main).EveryList();
    std::ofstream out(outPath, std::ios::binary);
    out << text;
    out.close();
    if (!out || text.size() <= 1000)
      std::cerr << "page-dump: cannot write " << outPath << "\n";
    else
      status = 0;
  }
  delete main;
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  PinLocalTimeZone();  // as the program does
  // An option is no file name: "page-dump --help" must not write a file "--help".
  if (argc != 2 || !*argv[1] || *argv[1] == '-') {
    std::cerr << "usage: page-dump FILE\n";
    return 2;
  }
  const std::string outPath = argv[1];
  std::string root = (fs::temp_directory_path() / "vimora-page-dump-XXXXXX").string();
  if (!mkdtemp(root.data())) {
    std::cerr << "page-dump: cannot make a private folder\n";
    return 1;
  }
  UsePrivateFolders(root);
  int status = 1;
  const std::string sample = (fs::path(root) / "sample").string();
  if (!WriteSample(sample)) {
    std::cerr << "page-dump: gen-sample-catalogue failed\n";
  } else {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    status = Dump(sample + "/", outPath);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return status;
}
