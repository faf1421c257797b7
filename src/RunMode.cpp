/*
 * Compares the program file's size with that of its bare ELF image to tell a distributable from an
 * installed program, then builds the one window that fits. MeasureProgramFile supplies both sizes,
 * ChooseRunMode turns them and the first argument into a mode, and CreateRunModeWindow acts on it.
 * Failures to measure leave as EInOutError.
 */
#include "RunMode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>

#include "Main.h"
#include "PageLogo.h"
#include "UFormItem.h"
#include "UFormSetup.h"
#include "platform/core/ElfImage.h"
#include "platform/core/SysUtils.h"

TRunMode ChooseRunMode(std::int64_t programFileSize, std::int64_t bareImageSize,
                       const std::string &firstArgument) {
  const std::string arg = UpperCase(firstArgument);
  // The size outranks the argument: at or above the threshold even an empty argument or "-POS"
  // gives SetupInstall.
  if (programFileSize >= SetupThreshold(bareImageSize))
    return arg == "-UNINSTALL" ? TRunMode::SetupUninstall : TRunMode::SetupInstall;
  if (arg.empty()) return TRunMode::Catalogue;
  if (arg == "-POS") return TRunMode::CataloguePOS;
  if (arg == "-UNINSTALL") return TRunMode::SetupUninstall;
  return TRunMode::SetupInstall;
}

bool IsSetupMode(TRunMode mode) {
  return mode == TRunMode::SetupInstall || mode == TRunMode::SetupUninstall;
}

TProgramImage MeasureProgramFile(const std::string &path) {
  if (path.empty()) throw EInOutError("The program file cannot be found: " + SysErrorMessage(ENOENT));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError(path + ": " + SysErrorMessage(errno));
  struct stat st {};
  const int rc = ::fstat(fd, &st);
  // The close that follows may overwrite errno, so the error of fstat is kept first.
  const int err = errno;
  ::close(fd);
  if (rc != 0) throw EInOutError(path + ": " + SysErrorMessage(err));
  // A read-only open also succeeds on a directory, whose st_size says nothing about an image.
  if (!S_ISREG(st.st_mode)) throw EInOutError(path + ": not a regular file");

  const auto bare = elfimage::BareImageSize(path);
  if (!bare) throw EInOutError(path + ": not a program image (no complete ELF file)");
  // The windows take the size as a signed 32-bit number.
  if (*bare > std::numeric_limits<std::int32_t>::max())
    throw EInOutError(path + ": program image too large (" + IntToStr(*bare) + " bytes)");
  return TProgramImage{static_cast<std::int64_t>(st.st_size), static_cast<std::int32_t>(*bare)};
}

QWidget *CreateRunModeWindow(TRunMode mode, std::int32_t bareImageSize) {
  if (IsSetupMode(mode)) {
    auto form = std::make_unique<TFormSetup>();
    form->SetParameterRecord(bareImageSize);
    form->Uninstall = mode == TRunMode::SetupUninstall;
    // Set only after the parameter record has been read: if that throws, the unique_ptr deletes
    // the form and this assignment is never reached.
    FormSetup = form.release();
    return FormSetup;
  }
  FormMain = new TFormMain();
  FormMain->SetExeImageSize(bareImageSize);
  FormMain->OpenCatalogueAhead();
  // The detail panels fetch missing pictures only in the running program.
  TFormItem::StartDownloads = [](TFormItem &panel) { panel.RunDownloads(); };
  TPageLogo::StartDownloads = [](TPageLogo &logo) { logo.Run(); };
  return FormMain;
}
