#pragma once
// Catalogue texts are Windows-1252 bytes; they become QString only here.
#include <QString>
#include <string>

QString AnsiToQString(const std::string &bytes);
// Characters outside Windows-1252 become '?'.
std::string QStringToAnsi(const QString &text);
