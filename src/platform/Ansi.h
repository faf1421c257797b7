#pragma once
// Catalogue texts are Windows-1252 bytes; they become QString only here.
#include <QString>
#include <string>

QString AnsiToQString(const std::string &bytes);
// Characters outside Windows-1252 become '?'.
std::string QStringToAnsi(const QString &text);
// For texts typed by the user: characters outside Windows-1252 are first folded
// to their compatibility decomposition without marks, so that a full-width or
// accented letter still matches its 1252 letter; only what remains is '?'.
std::string FoldToAnsi(const QString &text);
