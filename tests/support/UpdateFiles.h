// What the update tests share: the server's coding of an update file name and
// a file's bytes as Qt takes them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <string>

#include "build_config.h"

namespace testsupport {

// The server's coding of an update file name.
inline std::string EncodeUpdateName(const std::string &name) {
  std::string out;
  for (char c : name) out += c == '.' ? 'T' : build_config::kDecodeCodeTable[c - 47];
  return out;
}

// A file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const std::string &path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace testsupport
