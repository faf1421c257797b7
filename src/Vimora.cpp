// Program block: chooses the run mode. Filled in with the run-mode choice.
#include "build_config.h"

// The file version, readable from the program file without running it.
[[gnu::used, gnu::section(".vimora_version")]] static const char kVersionStamp[] = "6.1.0.24";

int main() { return 0; }
