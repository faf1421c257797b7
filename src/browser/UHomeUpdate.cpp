// The online update of the home page: the check against the server's update
// description, the program download handed to the main window, and the
// catalogue download that replaces the archive and reloads.
#include <sys/stat.h>

#include <QPointer>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Ansi.h"
#include "ConnectionState.h"
#include "ListCells.h"
#include "Main.h"
#include "Seams.h"
#include "UDB61.h"
#include "UHome.h"
#include "UTools.h"
#include "UpdateFiles.h"
#include "WebCopy.h"
#include "platform/core/CommandLine.h"

namespace {

namespace fs = std::filesystem;

constexpr TColor kOfferColor = 0x004000;
constexpr TColor kNothingColor = 0x0000FF;
constexpr TColor kLinkColor = 0x292929;
constexpr std::int32_t kTextUpdateQuestion = 99901151;
constexpr int kReplaceAttempts = 11;
constexpr int kReplaceWaitMs = 500;
constexpr int kReplaceErrorWaitMs = 1000;
// A real update description is a few lines; a huge one only costs time.
constexpr std::int64_t kMaxDescriptionBytes = 64 * 1024;
// Four dotted numbers fit easily; a longer text is no version.
constexpr std::size_t kMaxVersionText = 32;

const char kSection[] = "parameter";

std::string UpdateBase() {
  return FormMain->Parameter.UpdateUrl.str();
}

// The name the server gives, decoded. It may name a folder on the server, but
// only its last part is ever written here, so nothing lands outside the data
// folder.
struct UpdateFile {
  std::string remote;  // as decoded, for the address
  std::string local;   // bare file name in the data folder
};

UpdateFile ReadUpdateFile(const char *key) {
  if (!FormMain->UpdateIni) throw Exception("No update description");
  UpdateFile file;
  file.remote = DecodeCodeText(FormMain->UpdateIni->ReadString(kSection, key, ""));
  const std::size_t slash = file.remote.find_last_of('/');
  file.local = slash == std::string::npos ? file.remote : file.remote.substr(slash + 1);
  if (file.local.empty() || file.local == "." || file.local == "..")
    throw Exception("The update description names no usable file for \"" + std::string(key) + "\"");
  return file;
}

// "?" of a decoded name is part of the name, not the start of a query.
std::string AddressOf(const std::string &name) {
  std::string out = UpdateBase() + "/";
  for (char c : name) out += c == '?' ? std::string("%3F") : std::string(1, c);
  return out;
}

bool IsFile(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t FileSize(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// The name the program update lands under in the data folder. In a network
// installation that is the program folder: an update the server names after
// the program file would replace the installed program before anything was
// checked, and a file that then proves unusable is erased.
std::string LandingName(const std::string &name) {
  std::error_code ec;
  if (fs::equivalent(FormMain->DataPath + name, ProgramFilePath(), ec)) return name + ".update";
  return name;
}

// The program version the description offers; the program's own when it
// names none or its text is too long for one.
std::string OfferedVersion(const TIniFile &ini, const std::string &own) {
  std::string offered = ini.ReadString(kSection, "softwareupdate", own);
  return offered.size() > kMaxVersionText ? own : offered;
}

std::string Failure(const TWebCopy &copy) {
  if (copy.Results().empty()) return "nothing transferred";
  const TWebCopyResult &r = copy.Results().back();
  return r.Error.empty() ? "unknown error" : r.Error;
}

}  // namespace

void TFormHome::lblCheckUpdateClick() {
  if (FormMain->POSMode) {
    SetUpdateCaption("Automatic update disabled in POS Mode.");
    return;
  }
  // The transfers handle messages: a second click meanwhile would work the
  // queue under the running transfer.
  if (updateRunning_) return;
  updateRunning_ = true;
  QPointer<TFormHome> self(this);
  try {
    if (lblCheckUpdate->Tag() == 0)
      CheckForUpdate();
    else
      DownloadUpdate();
  } catch (const std::exception &e) {
    if (self) SetUpdateCaption("Error: " + std::string(e.what()));
  } catch (...) {
    if (self) SetUpdateCaption("Error: unknown error");
  }
  SetScreenCursor(crDefault);
  // The page went with a reload while a transfer ran.
  if (!self) return;
  updateRunning_ = false;
  lblCheckUpdate->setEnabled(true);
}

void TFormHome::DownloadUpdate() {
  if (lblCheckUpdate->Tag() == 2)
    DownloadApplication();
  else
    DownloadDatabase();
}

void TFormHome::CheckForUpdate() {
  if (ConnectionState == csNotConnected) {
    MessageDlg("No internet connection or firewall active", mtInformation, mbOK);
    return;
  }
  SetScreenCursor(crHourGlass);
  lblCheckUpdate->SetTag(0);
  lblCheckUpdate->setEnabled(false);
  SetUpdateCaption("contact server");

  WebCopy->Items().Clear();
  TWebCopyItem &item = WebCopy->Items().Add();
  item.URL = UpdateBase() + "/" + "config.ini";
  item.TargetDir = FormMain->DataPath;
  // Held by the item: the catalogue download fetches it once more.
  item.MaxBytes = kMaxDescriptionBytes;
  WebCopy->ShowDialog = false;
  const QPointer<TFormHome> self(this);
  // A failed transfer leaves the description of an earlier check, or none.
  WebCopy->Execute();
  if (!self) return;
  WebCopy->ShowDialog = true;
  if (!WebCopy->Results().empty() && WebCopy->Results().back().TooLarge)
    throw Exception("The update description is larger than 64 KB");

  SetUpdateCaption("compare versions");
  try {
    FormMain->UpdateIni.reset();
  } catch (...) {
  }
  const std::string description = FormMain->DataPath + "config.ini";
  // One already in the folder (a failed transfer reads it) is not read when huge.
  if (FileSize(description) > kMaxDescriptionBytes) {
    EraseFile(description);
    throw Exception("The update description is larger than 64 KB");
  }
  FormMain->UpdateIni = std::make_unique<TIniFile>(description);
  const TIniFile &ini = *FormMain->UpdateIni;

  const double catalogueDate = FormMain->DB ? FormMain->DB->GetStatistics().Date : 0.0;
  if (ini.ReadInteger(kSection, "databaseupdate", 0) > static_cast<std::int64_t>(std::trunc(catalogueDate)))
    lblCheckUpdate->SetTag(1);
  const std::string own = GetFileVersionText(ProgramFilePath());
  if (PadVersion(own) < PadVersion(OfferedVersion(ini, own)))
    lblCheckUpdate->SetTag(2);

  if (lblCheckUpdate->Tag() > 0) {
    SetUpdateCaption("New update is available and ready do download. Click here to install.");
    lblCheckUpdate->Font().SetColor(kOfferColor);
  } else {
    lblCheckUpdate->Font().SetColor(kNothingColor);
    SetUpdateCaption("No update available");
  }
}

void TFormHome::DownloadApplication() {
  lblCheckUpdate->Font().SetColor(kLinkColor);
  SetUpdateCaption("Downloading application");
  const UpdateFile file = ReadUpdateFile("application");
  WebCopy->Items().Clear();
  TWebCopyItem &item = WebCopy->Items().Add();
  item.URL = AddressOf(file.remote);
  item.TargetDir = FormMain->DataPath;
  const std::string landing = LandingName(file.local);
  item.TargetFilename = landing;
  lblCheckUpdate->SetTag(0);
  WebCopy->DlgCaption = lblCheckUpdate->Caption();
  const QPointer<TFormHome> self(this);
  WebCopy->Execute();
  if (!self) return;
  // Only a program file that has just arrived whole is ever opened.
  if (WebCopy->Results().empty() || !WebCopy->Results().back().Ok)
    throw Exception("Download of " + file.local + " failed: " + Failure(*WebCopy));
  UpdateAppFile = FormMain->DataPath + landing;
  UpdateAppVersion = OfferedVersion(*FormMain->UpdateIni, GetFileVersionText(ProgramFilePath()));
  FormMain->tmrUpdateApp->SetEnabled(true);
}

void TFormHome::DownloadDatabase() {
  SetUpdateCaption("Downloading database");
  const UpdateFile file = ReadUpdateFile("database");
  const std::string archive = FormMain->DB ? FormMain->DB->ArchivePath() : FormMain->DataPath + "db61.zip";
  const std::size_t slash = archive.find_last_of('/');
  const std::string archiveName = slash == std::string::npos ? archive : archive.substr(slash + 1);
  // The item of the check stays first in the queue.
  TWebCopyItem &item = WebCopy->Items().Add();
  item.URL = AddressOf(file.remote);
  item.TargetDir = FormMain->DataPath;
  item.TargetFilename = archiveName + ".download";
  lblCheckUpdate->SetTag(0);
  WebCopy->DlgCaption = lblCheckUpdate->Caption();
  const QPointer<TFormHome> self(this);
  WebCopy->Execute();
  if (!self) return;
  const std::string download = FormMain->DataPath + archiveName + ".download";
  // Without a complete archive the catalogue stays as it is.
  if (WebCopy->Results().empty() || !WebCopy->Results().back().Ok)
    throw Exception("Download of " + file.local + " failed: " + Failure(*WebCopy));
  // A proxy's login page or a file that is not a catalogue would leave the
  // next start with none.
  const std::string fault = CatalogueFileFault(download);
  if (!fault.empty()) {
    EraseFile(download);
    throw Exception(file.local + " is no usable catalogue, the old one stays: " + fault);
  }
  ReplaceArchive(download);
}

void TFormHome::ReplaceArchive(const std::string &download) {
  const std::string archive = FormMain->DB ? FormMain->DB->ArchivePath() : FormMain->DataPath + "db61.zip";
  // The catalogue lets go of its archives; the object itself, which the pages
  // still read, lives until the reload replaces it.
  if (FormMain->DB) {
    FormMain->DB->CloseArchive();
    FormMain->DB->CloseImageArchive();
  }
  bool replaced = false;
  for (int attempt = 0; attempt < kReplaceAttempts && !replaced; ++attempt) {
    try {
      seams::Sleep(kReplaceWaitMs);
      // One rename replaces the old archive, so a failed attempt leaves it
      // whole; never in the middle of another copy's write of it, which would
      // put the old catalogue back.
      replaced = IsFile(download) && TZipForge::ReplaceArchiveFile(download, archive);
    } catch (...) {
      seams::Sleep(kReplaceErrorWaitMs);
    }
  }
  if (!replaced) throw Exception("Unable to overwrite file " + archive + ", file is locked.");
  FormMain->tmrInitApp->SetEnabled(true);
}

void TFormHome::tmrCheckInitialUpdateTimer() {
  tmrCheckInitialUpdate->SetEnabled(false);
  if (ConnectionState == csNotConnected) return;
  const QPointer<TFormHome> self(this);
  lblCheckUpdateClick();
  // The window closed meanwhile: the program ends, nothing is asked.
  if (!self || FormMain->POSMode || !FormMain->isVisible()) return;
  if (lblCheckUpdate->Font().Color() != kOfferColor) return;
  const std::string question =
      listcells::FormatOne(FormMain->DB ? FormMain->DB->GetText(kTextUpdateQuestion) : std::string(),
                 FormMain->Parameter.ProductName.str());
  const int answer = MessageDlg(question, mtConfirmation, mbYesNoCancel);
  if (!self) return;
  if (answer == mrYes) lblCheckUpdateClick();
}
