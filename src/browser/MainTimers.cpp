// The main window's links to the installer and the online update: the log-off
// poll, the start of a downloaded program update, and the help entry.
#include <QDateTime>
#include <QFileInfo>

#include "Main.h"
#include "Seams.h"
#include "UDB61.h"
#include "UHome.h"
#include "UTools.h"
#include "UpdateFiles.h"

namespace {

// A signal younger than this closes the program; an older one is left over.
constexpr int kLogOffFreshSeconds = 10 * 60;

std::string NameOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void TFormMain::tmrLogOffTimer() {
  const std::string file = DataPath + "LogOff.intern";
  const QFileInfo info(QString::fromLocal8Bit(file.data(), static_cast<qsizetype>(file.size())));
  if (!info.exists() || !info.isFile()) return;
  const QDateTime modified = info.lastModified();
  if (seams::Now().addSecs(-kLogOffFreshSeconds) >= modified) {
    // Stale: left by an installation long finished. One that cannot be erased
    // is tried again at the next poll.
    EraseFile(file);
    return;
  }
  // An installer waits to replace the program file.
  Close();
}

void TFormMain::tmrUpdateAppTimer2() {
  tmrUpdateApp->SetEnabled(false);
  const std::string file = FormHome ? FormHome->UpdateAppFile : std::string();
  if (file.empty()) return;
  if (IsAdmin()) {
    // Only a distributable of this product is started, and the window closes
    // only once it runs; else the catalogue stays open.
    std::string fault = ProgramUpdateFault(file, Parameter.ProductName.str());
    if (fault.empty()) fault = MakeProgramUpdateRunnable(file);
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
  if (DB) DB->ShowHelp();
}
