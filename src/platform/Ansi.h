#pragma once
// Catalogue texts are Windows-1252 bytes; they become QString only here.
#include <QString>
#include <string>

QString AnsiToQString(const std::string &bytes);
// Characters outside Windows-1252 become '?'.
std::string QStringToAnsi(const QString &text);
// Messages join the program's and the catalogue's texts (Windows-1252) with
// file names and the system's error texts, which come as UTF-8 (or, under a
// Latin-1 locale, as Latin-1): a message that is valid UTF-8 reads as UTF-8,
// any other as Windows-1252.
QString MessageToQString(const std::string &bytes);
// For texts typed by the user: characters outside Windows-1252 are first folded
// to their compatibility decomposition without marks, so that a full-width or
// accented letter still matches its 1252 letter; only what remains is '?'.
std::string FoldToAnsi(const QString &text);
