#include "UFormSetup.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Ansi.h"
#include "UFormSetupIntern.h"
#include "USetupTools.h"
#include "UTools.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileLock.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/SpecialFolders.h"

using setupwin::MessageText;
using setupwin::Path;
using setupwin::ScriptText;

// ---- uninstall ---------------------------------------------------------------------

namespace {
bool IsFullPath(const std::string &path) {
  return !path.empty() && path[0] == '/';
}

// The lock file that running copies take while they write the picture archive
// goes with the archive; one that a copy holds right now stays.
void ErasePictureArchiveLock(const std::string &archive) {
  const std::string lockFile = archive + ".lock";
  struct stat st {};
  if (::lstat(lockFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const TFileLock lock(archive, std::try_to_lock);
  if (lock.Held()) EraseFile(lockFile);
}
}  // namespace

void TFormSetup::btnUninstallClick() {
  try {
    RemoveSteps();
  } catch (const std::exception &e) {
    lblUninstSure->SetCaption(MessageText(e.what()));
    lblUninstSure->show();
    // The window closes at once: without the box nobody would learn that the
    // removal stopped half way.
    MessageDlg(lblUninstallInfo->Caption() + ": " + MessageText(e.what()), mtError, mbOK);
  }
  Close();
}

void TFormSetup::RemoveSteps() {
  const std::string productText = Parameter.ProductName.str();
  const std::string product = ProductPathName();
  lblUninstSure->hide();
  lblUninstallInfo->SetCaption("Deleting");
  CheckProductName();
  AppDir = AddBackslash(ReadSetting("Directory"));
  DataDir = AddBackslash(ReadSetting("DataPath"));
  ExeName = Parameter.ProgramBaseName.str() + ".EXE";

  lblUninstallInfo->SetCaption("Deleting data directory");
  // The install writes full paths only: a relative one (a hand-edited
  // setting) would erase in whatever folder is current.
  if (IsFullPath(DataDir)) {
    for (const char *name : {"D8.DAT", "D8.BAK", "db61.zip", "images.zip", "manual.htm", "config.ini"})
      EraseFile(DataDir + name);
    ErasePictureArchiveLock(DataDir + "images.zip");
  }

  lblUninstallInfo->SetCaption("Deleting registry key");
  RegDeleteEntry(HKEY_LOCAL_MACHINE, kUninstallKeyBase + productText, std::string());
  if (RunsAsRoot()) RegDeleteEntry(HKEY_LOCAL_MACHINE, SettingsKey(), std::string());

  try {
    lblUninstallInfo->SetCaption("Deleting start menu record");
    DeleteToRecycleBin(AddBackslash(GetSpecialFolder(CSIDL_PROGRAMS)) + product);
  } catch (...) {
  }

  try {
    lblUninstallInfo->SetCaption("Deleting desktop link");
    DesktopDir =
        RegReadString(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop");
    if (!IsFullPath(DesktopDir)) DesktopDir = GetSpecialFolder(CSIDL_DESKTOP);
    if (IsFullPath(DesktopDir)) EraseFile(AddBackslash(DesktopDir) + LinkFileName(product));
  } catch (...) {
  }

  // Shown with the failure of the steps up to the script's own path.
  lblUninstallInfo->SetCaption("create batch file");
  // Only a full path: a relative one would delete in whatever folder is current.
  const bool removesFolder = IsFullPath(AppDir);
  // A removal asked for again takes the place of the one still waiting, whose
  // script would otherwise stay behind unrun.
  CancelPendingRemoval(product, removesFolder ? AppDir : std::string());
  // Run later as whoever uninstalls (root included): written into a private
  // folder of its own, never under a name another user could plant, and kept
  // where a boot does not empty it.
  const std::string folder = MakePendingRemovalFolder();
  BatchPath = folder + "uninstall2.bat";
  lblUninstallInfo->SetCaption(Path("create batch file " + BatchPath));
  std::vector<std::string> lines;
  // Only the files the install made, so nothing else in the folder goes; none
  // of them when a program newer than this script is there (installed again
  // since); and no file written after the script (the scripts of another
  // product installed into the folder since have the same names). The part
  // files are what an install killed half way left.
  if (removesFolder) {
    std::string files;
    for (const std::string &file : {AppDir + ExeName, AppDir + ExeName + ".tmp", AppDir + "UnInstall.BAT",
                                    AppDir + "StartPOS.BAT", IconPath(), AppDir + ExeName + ".part",
                                    AppDir + ExeName + ".tmp.part"})
      files += " " + ShellQuote(file);
    lines.push_back("if ! [ " + ShellQuote(AppDir + ExeName) + " -nt " + ShellQuote(BatchPath) + " ]; then");
    lines.push_back("  for f in" + files + "; do");
    lines.push_back("    [ \"$f\" -nt " + ShellQuote(BatchPath) + " ] || rm -f -- \"$f\"");
    lines.push_back("  done");
    lines.push_back("  rmdir -- " + ShellQuote(AppDir));
    lines.push_back("fi");
  }
  lines.push_back("rmdir -- " + ShellQuote(AddBackslash(GetSpecialFolder(CSIDL_PROGRAMS)) + product));
  lines.push_back("rm -f -- " + ShellQuote(BatchPath));
  lines.push_back("rmdir -- " + ShellQuote(folder));
  WriteRemovalScript(lines);

  lblUninstallInfo->SetCaption("write runonce");
  std::string entry;
  try {
    entry = WriteRunOnce(product, BatchPath, removesFolder ? AppDir : std::string());
  } catch (...) {
    // Nothing would ever run the script.
    EraseFile(BatchPath);
    ::rmdir(folder.c_str());
    throw;
  }

  lblUninstallInfo->SetCaption("Almost finished, waiting for customer reply.");
  if (MessageDlg("The program folder is deleted to complete the uninstall.\rYes: delete it now.\rNo: delete "
                 "it at the next log-on.",
                 mtConfirmation, mbYes | mbNo) == mrYes) {
    if (RebootHandler) RebootHandler(RunOnceCommand(entry, BatchPath));
  }
}

void TFormSetup::WriteRemovalScript(const std::vector<std::string> &lines) {
  // Through a new file renamed into place, so the script is whole or absent.
  WriteFileReplacing(BatchPath, ScriptText(lines), 0700);
}
