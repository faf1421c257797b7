#include "UFormSetup.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <algorithm>
#include <cerrno>

#include "Ansi.h"
#include "UFormSetupIntern.h"
#include "USetupTools.h"
#include "UTools.h"
#include "UVersion53SettingsFile.h"
#include "UpdateFiles.h"
#include "platform/core/CommandLine.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/SpecialFolders.h"
#include "platform/core/ZipForge.h"

using setupwin::kLanguageTags;
using setupwin::MessageText;
using setupwin::Path;
using setupwin::ScriptText;

namespace {
constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(kParameterRecordSize);
}  // namespace

// ---- install -----------------------------------------------------------------------

void TFormSetup::SetStepText(const QString &text) {
  lblSuccess->SetCaption(text);
  Steps << text;
}

void TFormSetup::ShowStep(const QString &text) {
  SetStepText(text);
  PaintNow(this);
  seams::ProcessMessages();
}

void TFormSetup::WriteLogOffFile() {
  SetStepText("write log off file");
  const std::string file = DataDir + "LogOff.intern";
  TouchOwnFile(file);
  // Running copies compare this time with their own start, on the same clock.
  const std::int64_t ms = seams::Now().toMSecsSinceEpoch();
  const timespec at{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  const timespec times[2] = {at, at};
  if (::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw EInOutError("Cannot write file \"" + file + "\". " + SysErrorMessage(errno));
}

void TFormSetup::CopyPayloadPart(const std::string &folder, const std::string &fileName, std::int64_t count,
                                 unsigned mode, const std::function<std::string(const std::string &)> &check) {
  const std::string target = folder + fileName;
  lblFile->SetCaption(Path(target));
  PaintNow(this);
  if (count <= 0) throw EInOutError("Nothing to copy into " + target);
  // Written beside the target and renamed at the end, so a copy that fails
  // leaves the file that was there whole.
  const std::string part = target + ".part";
  CheckReplaceable(target);
  // A new file only: a name planted in a shared folder is never written
  // through. One that an install killed part way left goes first.
  TargetFile = std::make_unique<TFileStream>(part, fmCreatePart);
  try {
    Copied = 0;
    ProgressBar->SetPosition(0);
    for (;;) {
      const std::int64_t rest = count - Copied;
      const std::int64_t want = rest < 512 ? rest : 512;
      const std::int64_t got = SourceFile->Read(CopyBuffer.data(), want);
      if (got != want) throw EInOutError("Read error in " + SourceFile->FileName() + ": the file ends early");
      if (TargetFile->Write(CopyBuffer.data(), got) != got)
        throw EInOutError("Write error in " + target + ": " + SysErrorMessage(errno));
      Copied += got;
      ProgressBar->SetPosition(static_cast<int>(Copied * 100 / count));
      seams::ProcessMessages();
      if (Copied >= count || SourceFile->Position() >= SourceFile->Size()) break;
    }
    ProgressBar->SetPosition(100);
    if (!TargetFile->SetMode(mode) || !TargetFile->Flush())
      throw EInOutError("Write error in " + target + ": " + SysErrorMessage(errno));
    // Still open, so still locked: renamed or removed before another install
    // could take it for a leftover.
    if (check) {
      if (const std::string fault = check(part); !fault.empty()) throw EInOutError(fault);
    }
    // Not in the middle of a running copy's write of an archive there (its
    // indexes, stored back): that write would end with the old file under
    // the name again.
    if (!TZipForge::ReplaceArchiveFile(part, target))
      throw EInOutError("Cannot write " + target + ": " + SysErrorMessage(errno));
    TargetFile.reset();
  } catch (...) {
    if (TargetFile) EraseFile(part);
    TargetFile.reset();
    throw;
  }
}

void TFormSetup::btnInstallClick() {
  // The steps handle the window's messages: a second press of the button (a
  // key pressed twice, a double click) would run them again inside the first
  // run, over its open files.
  if (installStarted_) return;
  installStarted_ = true;
  btnInstall->setEnabled(false);
  btnCancel->setEnabled(false);
  try {
    InstallSteps();
  } catch (const std::exception &e) {
    SourceFile.reset();
    TargetFile.reset();
    SetScreenCursor(crDefault);
    btnClose->setEnabled(true);
    lblSuccess->Font().SetColor(0x0000FF);
    lblError->SetCaption(lblSuccess->Caption() + ": " + MessageText(e.what()));
    lblError->show();
    ShowStep("Installation not successful");
  }
}

void TFormSetup::InstallSteps() {
  const std::string productText = Parameter.ProductName.str();
  const std::string product = ProductPathName();
  SetScreenCursor(crHourGlass);
  pc->SetActivePageIndex(1);
  cbLaunch->hide();
  cbDesktopIcon->hide();
  lblFile->hide();
  ProgressBar->hide();
  btnClose->setEnabled(false);

  ShowStep("get install parameter");
  CheckProductName();
  if (cbNetwork->Checked()) edtDataDir->SetText(edtAppDir->Text());
  AppDir = AddBackslash(Trim(edtAppDir->Path()));
  DataDir = AddBackslash(Trim(edtDataDir->Path()));
  ExeName = Parameter.ProgramBaseName.str() + ".EXE";
  ExePath = AppDir + ExeName;
  // Links, scripts and settings name these folders from anywhere.
  for (const std::string *dir : {&AppDir, &DataDir})
    if (!QDir::isAbsolutePath(Path(*dir))) throw Exception("Not a full folder path: \"" + *dir + "\"");

  // Every refusal comes before the first write.
  SourceFile = std::make_unique<TFileStream>(ParamStr(0), fmOpenRead);
  SourceSize = SourceFile->Size();
  const std::int64_t programPart = static_cast<std::int64_t>(ImageSize) + kRecordSize;
  // An installed program file holds no catalogue: refused before anything is
  // copied, so the installed catalogue is never emptied.
  if (SourceSize <= programPart)
    throw Exception("No catalogue archive behind the parameter record in " + SourceFile->FileName());
  std::uint8_t olderLanguage = 0;
  if (InstalledFound && OlderInstallation) {
    TSettingsFile settings;
    settings.Open(DataDir);
    olderLanguage = settings.Language();
  }

  // A removal still waiting for the next log-on would delete what is copied now.
  CancelPendingRemoval(product, AppDir);

  if (InstalledFound) {
    EraseFile(AppDir + "LogOff.MES");
    EraseFile(DataDir + "LogOff.MES");
    if (OlderInstallation) {
      try {
        TouchOwnFile(DataDir + "LogOff.MES");
      } catch (...) {
      }
    } else {
      WriteLogOffFile();
    }
  }

  if (!InstalledFound) {
    for (const std::string *dir : {&AppDir, &DataDir}) {
      ShowStep(Path("create directory " + *dir));
      if (!ForceFolders(dir->substr(0, dir->size() - 1)))
        throw Exception("Unable to create directory " + *dir);
    }
  }

  // A missing settings file reads as language 0, and a damaged one may hold
  // any number there: only one of the languages offered here is taken, else the
  // one chosen so far stays (one without captions leaves no way to change it).
  if (std::find(kLanguageTags.begin(), kLanguageTags.end(), olderLanguage) != kLanguageTags.end())
    Language = olderLanguage;

  ShowStep("copy files");
  lblFile->show();
  ProgressBar->show();

  ShowStep("copy application");
  CopyPayloadPart(AppDir, ExeName + ".tmp", programPart, 0755);
  ShowStep("copy data");
  // A catalogue that does not open (cut inside the archive, another password)
  // would leave the installed program with nothing to show.
  CopyPayloadPart(DataDir, "db61.zip", SourceSize - programPart, 0644, [this](const std::string &copy) {
    const std::string fault = CatalogueFileFault(copy);
    return fault.empty() ? fault
                         : "The catalogue archive in " + SourceFile->FileName() + " cannot be used: " + fault;
  });
  SourceFile.reset();
  lblFile->hide();
  ProgressBar->hide();

  ReplaceLoop();

  ShowStep("create start menu");
  // Every link shows the program's icon; links without one still work.
  try {
    WriteProgramIcon(IconPath());
  } catch (const std::exception &) {
  }
  CreateProgramGroup(product);
  SetStepText("create program link");
  CreateProgramsShortcut(ExePath, product + "\\" + product, IconPath());
  // The script is written as "StartPOS.BAT"; names differ by case here.
  CreateProgramsShortcut(AppDir + "StartPOS.BAT", product + "\\" + product + " POS Screen", IconPath());

  ShowStep("write registry keys");
  WriteSetting("Directory", AppDir);
  WriteSetting("DataPath", DataDir);
  WriteSetting("Language", IntToStr(Language));
  if (RunsAsRoot()) {
    // Other users of the machine find the catalogue through these.
    const std::string machineKey = SettingsKey();
    RegWriteString(HKEY_LOCAL_MACHINE, machineKey, "Directory", AppDir);
    RegWriteString(HKEY_LOCAL_MACHINE, machineKey, "DataPath", DataDir);
    RegWriteString(HKEY_LOCAL_MACHINE, machineKey, "Language", IntToStr(Language));
  }

  ShowStep("write uninstall info");
  const std::string uninstallKey =
      "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\UnInstall\\" + productText + "\\";
  RegWriteString(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName", productText);
  RegWriteString(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString", "\"" + ExePath + "\" -UNINSTALL");

  SetStepText("create uninstall link");
  CreateProgramsShortcut(AppDir + "UnInstall.BAT", product + "\\Uninstall " + product, IconPath());

  WriteBatchFiles();

  // "LogOff.intern" stays: a replace here does not wait for running copies,
  // so a copy that has not polled since the signal was written must still
  // find it. The poll passes over a signal older than the copy (the program
  // started at Finish), and erases it once stale.
  if (InstalledFound && OlderInstallation) {
    try {
      TouchOwnFile(AppDir + "LogOff.MES");
    } catch (...) {
    }
  }

  ShowStep("Installation successful");
  cbLaunch->show();
  cbDesktopIcon->show();
  cbLaunch->SetChecked(InstalledFound);
  cbDesktopIcon->SetChecked(!InstalledFound);
  btnClose->setEnabled(true);
  SetScreenCursor(crDefault);
}

void TFormSetup::ReplaceLoop() {
  int attempt = 1;
  Replaced = false;
  do {
    ShowStep("rename EXE: " + QString::number(attempt));
    try {
      // The copy replaces the program file only when it is whole: one that
      // fails leaves the old program in place and runnable.
      CopyFileData(ExePath + ".tmp", ExePath);
      EraseFile(ExePath + ".tmp");
      Replaced = true;
    } catch (const std::exception &e) {
      WriteLogOffFile();
      ShowStep("rename EXE error: " + MessageText(e.what()));
      if (ReplaceWaitHandler) ReplaceWaitHandler(3100);
    }
    ++attempt;
  } while (!Replaced && attempt <= 3);
  if (!Replaced) {
    const std::string separator = "\n\r";
    throw Exception("Unable to overwrite application " + AppDir + ExeName + "." + separator +
                    " Please make sure that: " + separator + " - all users have logged out" + separator +
                    " - you run this setup as an administrator" + separator +
                    " - you have write access into that directory");
  }
}

namespace setupwin {
std::string ScriptText(const std::vector<std::string> &lines) {
  std::string text = "#!/bin/sh\n";
  for (const std::string &line : lines) text += line + '\n';
  return text;
}
}  // namespace setupwin

namespace {
// A shell script, mode 0755; true when it was written whole.
bool WriteScript(const std::string &path, const std::vector<std::string> &lines) {
  try {
    WriteFileReplacing(path, ScriptText(lines), 0755);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
}  // namespace

void TFormSetup::WriteBatchFiles() {
  // Failures are passed over: the program is installed without them.
  WriteScript(AppDir + "UnInstall.BAT", {"set -x", "exec " + ShellQuote(ExePath) + " -UNINSTALL"});
  WriteScript(AppDir + "StartPOS.BAT", {"exec " + ShellQuote(ExePath) + " -POS"});
}

void TFormSetup::btnCloseClick() {
  // A second tap that arrives before the window is gone starts nothing more.
  if (finished_) return;
  finished_ = true;
  if (cbDesktopIcon->isChecked() && !cbDesktopIcon->isHidden())
    CreateDesktopShortcut(ExePath, ProductPathName(), IconPath());
  if (cbLaunch->isChecked() && !cbLaunch->isHidden()) {
    if (LaunchHandler) LaunchHandler(ExePath);
  }
  Close();
}
