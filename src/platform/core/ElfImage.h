#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the ELF headers of a program file tell about it. The program and the tool
// that appends parameter records both use these, so they agree on where the bare
// image ends.
namespace elfimage {

// Size of the bare image: the end of the furthest of the ELF header, the program
// headers, the section header table and every section or segment with file
// content. Anything behind it was appended. Empty when the file is not a readable
// 64-bit little-endian ELF file.
std::optional<std::int64_t> BareImageSize(const std::string &path);

// Content of the named section (for example the stamped version), empty optional
// when the file has no such section or is not ELF.
std::optional<std::string> SectionContent(const std::string &path, const std::string &name);

// Name of the section that carries the version stamped at build time.
inline constexpr const char kVersionSection[] = ".vimora_version";

}  // namespace elfimage
