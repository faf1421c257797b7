/*
 * Prepares what a TFormMain test starts from: generated catalogue folders, a small program file
 * that carries a parameter record, and a command line. SetArguments asks ProgramFilePath for the
 * first argument, so WriteProgram has to run before it if that argument is to name the written
 * file. The catalogue folders are shared by the whole test program; CopyCatalogue gives a test
 * files of its own. LoadScreenRecorder listens to the whole application while it exists.
 */
#include "MainWinTestUtil.h"

#include <QEvent>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "ULogScreen.h"
#include "platform/core/CommandLine.h"

namespace mainwin {
namespace fs = std::filesystem;

const std::string &SampleCatalogueDir() {
  static testsupport::TempDir dir;
  // The comma operator runs the generator first and then yields the folder, so both happen once,
  // when the static is initialised.
  static const std::string path =
      (testsupport::RunSampleGenerator({"--out", dir.str(), "--seed", "7"}), dir.str());
  return path;
}

const std::string &DamagedCatalogueDir() {
  static testsupport::TempDir dir;
  static const std::string path =
      (testsupport::RunSampleGenerator({"--out", dir.str(), "--seed", "7", "--damage", "damaged-entry"}),
       dir.str());
  return path;
}

void CopyCatalogue(const std::string &from, const std::string &to) {
  for (const char *name : {"db61.zip", "images.zip"}) {
    const fs::path source = fs::path(from) / name;
    if (fs::exists(source)) fs::copy_file(source, fs::path(to) / name, fs::copy_options::overwrite_existing);
  }
}

std::string UniqueProductName() {
  static int n = 0;
  return "MainWinTest" + std::to_string(++n);
}

std::string WriteProgram(const std::string &folder, const TApplicationParameter &record) {
  const std::string path = (fs::path(folder) / "vimora").string();
  constexpr std::int32_t kImage = 4096;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The record begins at byte 4096, the number given to ExeImageSize below; the two must stay
  // equal.
  out << std::string(kImage, '\x7f');
  const auto stored = EncodeParamRecord(record);
  out.write(reinterpret_cast<const char *>(stored.data()), static_cast<std::streamsize>(stored.size()));
  // Closing flushes the buffered bytes before the path is handed out.
  out.close();
  ProgramFilePathHandler = [path] { return path; };
  ExeImageSize = kImage;
  return path;
}

void SetArguments(const std::vector<std::string> &args) {
  std::vector<std::string> all = {ProgramFilePath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<const char *> argv;
  // These pointers lead into the strings of all, which must not change until SetCommandLine has
  // returned.
  for (const auto &a : all) argv.push_back(a.c_str());
  SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

LoadScreenRecorder::LoadScreenRecorder() {
  QCoreApplication::instance()->installEventFilter(this);
}

LoadScreenRecorder::~LoadScreenRecorder() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool LoadScreenRecorder::eventFilter(QObject *watched, QEvent *event) {
  // An application filter sees the Close event before the screen does, so the list and the bar can
  // still be read.
  if (event->type() == QEvent::Close)
    if (auto *screen = dynamic_cast<TFormLogScreen *>(watched)) {
      lines = screen->lbLog->Items();
      bar = screen->progressBar->Position();
    }
  // False lets the event go on to the screen, which then closes as usual.
  return false;
}

TForm *NewPage(TFormMain &main, const QString &caption) {
  auto *page = new TForm(&main);
  page->SetCaption(caption);
  return page;
}

}  // namespace mainwin
