#pragma once
// The program block's choice: catalogue or installer, decided from the size of
// the program's own file and its first argument.
#include <cstdint>
#include <string>

#include "platform/core/ProgramLayout.h"

class QWidget;

enum class TRunMode {
  Catalogue,       // installed program, no argument
  CataloguePOS,    // installed program, "-POS": the start-up opens point of sale
  SetupInstall,    // a distributable, or any other argument
  SetupUninstall,  // "-UNINSTALL"
};

using programlayout::SetupThreshold;

// firstArgument as delivered (upper-cased here, never trimmed).
TRunMode ChooseRunMode(std::int64_t programFileSize, std::int64_t bareImageSize,
                       const std::string &firstArgument);

bool IsSetupMode(TRunMode mode);

struct TProgramImage {
  std::int64_t fileSize = 0;
  std::int32_t bareImageSize = 0;
};

// Opens the program file read-only, takes its size and the bare image size from
// its ELF headers. EInOutError with the path and the reason when the file cannot
// be opened or measured, is no program image, or its image is too large.
TProgramImage MeasureProgramFile(const std::string &path);

// Creates FormMain or FormSetup for the mode and hands it the bare image size
// (setup: reads the parameter record, which may throw EInOutError; the window is
// then destroyed again). Catalogue windows stay hidden; they start themselves.
QWidget *CreateRunModeWindow(TRunMode mode, std::int32_t bareImageSize);
