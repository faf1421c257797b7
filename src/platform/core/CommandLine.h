#pragma once
// The command line as the program received it. main() copies it before the
// widget toolkit sees argv, because the toolkit removes the options it knows
// ("-reverse", "-style", ...) and the first argument picks the run mode.
#include <functional>
#include <string>

// Keeps a copy of argv; later changes to argv do not reach ParamStr.
void SetCommandLine(int argc, const char *const *argv);

// Number of arguments after the program name.
int ParamCount();
// Index 0: the program file (ProgramFilePath). 1 to ParamCount: the argument as
// delivered; any other index gives an empty text.
std::string ParamStr(int index);

// Absolute path of the running program's own file: /proc/self/exe, else argv[0]
// made absolute, taken at the first call and kept for the run.
// ProgramFilePathHandler replaces this when set (tests).
std::string ProgramFilePath();
extern std::function<std::string()> ProgramFilePathHandler;
