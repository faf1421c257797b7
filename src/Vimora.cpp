// Program block: picks catalogue or installer from the program file's size and
// the first argument, creates that one window and runs the message loop.
#include <QWidget>
#include <array>
#include <cstddef>
#include <exception>
#include <iostream>
#include <memory>

#include "Application.h"
#include "PlatformHooks.h"
#include "RunMode.h"
#include "SharedPaletteStyle.h"
#include "build_config.h"
#include "platform/core/CommandLine.h"
#include "platform/core/SysUtils.h"

namespace {
template <std::size_t N>
constexpr std::array<char, N> VersionStamp(const char (&text)[N]) {
  std::array<char, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = text[i];
  return out;
}
}  // namespace

// The file version, readable from the program file without running it.
[[gnu::used, gnu::section(".vimora_version")]] constexpr std::array kVersionStamp =
    VersionStamp(build_config::kFileVersion);

int main(int argc, char **argv) {
  PinLocalTimeZone();  // before any thread
  // Before QApplication: it removes the options it knows from argv.
  SetCommandLine(argc, argv);
  const std::string firstArgument = ParamStr(1);

  TProgramImage image;
  try {
    image = MeasureProgramFile(ProgramFilePath());
  } catch (const std::exception &e) {
    std::cerr << "vimora: " << e.what() << '\n';
    return 1;
  }
  const TRunMode mode = ChooseRunMode(image.fileSize, image.bareImageSize, firstArgument);

  // Every event runs under the application object's net: an escaped exception
  // is shown and the program goes on.
  TApplication app(argc, argv);
  InstallPlatformHooks();
  InstallSharedPaletteStyle();
  std::unique_ptr<QWidget> window;
  try {
    window.reset(CreateRunModeWindow(mode, image.bareImageSize));
  } catch (const std::exception &e) {
    std::cerr << "vimora: " << e.what() << '\n';
    return 1;
  }
  if (IsSetupMode(mode)) window->show();
  return app.exec();
}
