#pragma once
#include <cstdint>
#include <string>

// Size of the file in bytes; -1 when it is missing or cannot be opened.
std::int64_t FileSizeOf(const std::string &fileName);
