#pragma once
// What the installer window's files share: the languages it offers and the
// texts it shows or writes.
#include <QString>
#include <array>
#include <string>
#include <vector>

namespace setupwin {

inline constexpr std::array<int, 7> kLanguageTags = {49, 44, 33, 31, 39, 34, 46};

// Messages carry paths (UTF-8) and catalogue texts (Windows-1252).
QString MessageText(const std::string &text);

QString Path(const std::string &path);

// A shell script: the interpreter line, then the lines.
std::string ScriptText(const std::vector<std::string> &lines);

}  // namespace setupwin
