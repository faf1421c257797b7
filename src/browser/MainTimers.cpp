// The main window's links to the installer and the online update: the log-off
// poll, the start of a downloaded program update, and the help entry.
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <filesystem>
#include <optional>

#include "Main.h"
#include "Seams.h"
#include "UDB61.h"
#include "UHome.h"
#include "UTools.h"
#include "UpdateFiles.h"
#include "WebCopy.h"
#include "platform/core/CommandLine.h"

namespace {

// A signal younger than this closes the program; an older one is left over.
constexpr int kLogOffFreshSeconds = 10 * 60;

// The program update that was handed to the installer.
constexpr const char kProgramUpdateSetting[] = "ProgramUpdate";

// When the installer last wrote the update signal file; none without one.
std::optional<QDateTime> SignalTime(const std::string &file) {
  const QFileInfo info(QString::fromLocal8Bit(file.data(), static_cast<qsizetype>(file.size())));
  if (!info.exists() || !info.isFile()) return std::nullopt;
  return info.lastModified();
}

// Closes the boxes and popups open over the program's windows, the innermost
// first; a box that refuses (one without a button for it) is rejected. A
// popup that refuses (the kiosk's display, which only the operator or the main
// window's close ends) stays to end with the main window.
void CloseModalWindows() {
  for (int guard = 0; guard < 50; ++guard) {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->close();
    if (QApplication::activeModalWidget() != modal) continue;
    auto *dialog = qobject_cast<QDialog *>(modal);
    if (!dialog) return;
    dialog->reject();
    if (QApplication::activeModalWidget() == modal) return;
  }
}

// Left by an installation long finished.
bool IsStaleSignal(const QDateTime &modified) {
  return seams::Now().addSecs(-kLogOffFreshSeconds) >= modified;
}

std::string NameOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A program update this copy may erase: one downloaded into its data folder,
// never the program itself (a network installation keeps it in the data
// folder, and an older version downloaded an update of its name onto it).
bool IsOwnProgramUpdate(const std::string &update, const std::string &dataPath) {
  std::error_code ec;
  return FolderOf(update) == dataPath && !std::filesystem::equivalent(update, ProgramFilePath(), ec);
}

}  // namespace

void TFormMain::tmrLogOffTimer() {
  const std::string file = DataPath + "LogOff.intern";
  const std::optional<QDateTime> modified = SignalTime(file);
  if (!modified) return;
  if (IsStaleSignal(*modified)) {
    // One that cannot be erased is tried again at the next poll.
    EraseFile(file);
    return;
  }
  // The signal stays after the installation so that every copy's poll sees
  // it; the program started after it (by the installer) is the new one.
  if (*modified <= StartedAt) return;
  // Nor is one this copy found dated ahead of its clock at its start (a clock
  // set back since, another computer's in a network installation): it would
  // close every copy started before that time comes.
  if (SignalAtStart && *modified == *SignalAtStart) return;
  // An installer replaces the program file. A box or popup left open (the
  // update's own question, which every copy asks after its start) would keep
  // this copy running without its window, to be answered later against a
  // program that is gone.
  CloseModalWindows();
  Close();
}

void TFormMain::EraseLeftUpdateFiles() {
  // A copy killed while it downloaded (a log-off, a crash) left its transfer
  // file, as large as it got.
  RemoveLeftTransferFiles(DataPath);
  const std::string signal = DataPath + "LogOff.intern";
  const std::optional<QDateTime> modified = SignalTime(signal);
  if (modified && IsStaleSignal(*modified))
    EraseFile(signal);
  else if (modified && *modified > seams::Now())
    SignalAtStart = modified;
  // A program update stays until the program it installed runs: a copy of its
  // version or a newer one.
  try {
    const std::string update = ReadSetting(kProgramUpdateSetting);
    if (update.empty()) return;
    const std::string version = GetFileVersionText(update);
    const bool ours = IsOwnProgramUpdate(update, DataPath);
    if (version == "-1" || !ours || PadVersion(version) <= PadVersion(GetFileVersionText(ProgramFilePath()))) {
      if (version != "-1" && ours) EraseFile(update);
      WriteSetting(kProgramUpdateSetting, "");
    }
  } catch (const std::exception &) {
    // A settings file that cannot be read or written never stops the start.
  }
}

void TFormMain::tmrUpdateAppTimer2() {
  tmrUpdateApp->SetEnabled(false);
  const std::string file = FormHome ? FormHome->UpdateAppFile : std::string();
  if (file.empty()) return;
  // Only a distributable of this product in the version offered is kept, and
  // started; anything else the server sent goes at once.
  if (std::string refused = ProgramUpdateFault(file, Parameter.ProductName.str(), FormHome->UpdateAppVersion);
      !refused.empty()) {
    EraseFile(file);
    MessageDlg("The program update " + NameOf(file) + " cannot be installed: " + refused + ".", mtError, mbOK);
    return;
  }
  // The next start of the program it installs erases it; without the note it
  // only stays.
  try {
    // The one handed over before and never installed is of no use now, and
    // once its note is gone nothing would ever remove it.
    const std::string previous = ReadSetting(kProgramUpdateSetting);
    std::error_code ec;
    if (!previous.empty() && !std::filesystem::equivalent(previous, file, ec) &&
        IsOwnProgramUpdate(previous, DataPath))
      EraseFile(previous);
    WriteSetting(kProgramUpdateSetting, file);
  } catch (const std::exception &) {
  }
  if (IsAdmin()) {
    // The window closes only once the update runs; else the catalogue stays open.
    std::string fault = MakeProgramUpdateRunnable(file);
    if (fault.empty() && !(StartProgramHandler && StartProgramHandler(file, {}))) fault = "it could not be started";
    if (!fault.empty()) {
      MessageDlg("The program update " + NameOf(file) + " cannot be installed: " + fault + ".", mtError, mbOK);
      return;
    }
    // The installer can replace the program file only once this copy is gone.
    Close();
    return;
  }
  MessageDlg("You don't have admin rights on this computer.\rPlease right-click on the file " + NameOf(file) +
                 " and install as Administrator.",
             mtWarning, mbOK);
  ShellOpen(FolderOf(file));
}

void TFormMain::lblHelpClick() {
  if (!DB) return;
  const std::string fault = DB->ShowHelp();
  if (!fault.empty()) MessageDlg(fault, mtError, mbOK);
}
