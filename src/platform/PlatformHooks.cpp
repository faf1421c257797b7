#include "PlatformHooks.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <memory>
#include <vector>

#include "Ansi.h"
#include "Seams.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/SysUtils.h"

namespace {

// A web address is opened as it stands (a text of the program's, Windows-1252);
// anything else names a file or folder by the bytes the file system holds.
QUrl TargetUrl(const std::string &target) {
  const QUrl url(AnsiToQString(target), QUrl::StrictMode);
  if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto"))
    return url;
  return QUrl::fromLocalFile(QFile::decodeName(QByteArray(target.data(), static_cast<qsizetype>(target.size()))));
}

}  // namespace

void InstallPlatformHooks() {
  ShellOpenHandler = [](const std::string &target) {
    if (target.empty()) return false;
    return QDesktopServices::openUrl(TargetUrl(target));
  };
  StartProgramHandler = [](const std::string &program, const std::vector<std::string> &arguments) {
    QStringList list;
    for (const std::string &a : arguments) list << QString::fromLocal8Bit(a.data(), static_cast<qsizetype>(a.size()));
    return QProcess::startDetached(QString::fromLocal8Bit(program.data(), static_cast<qsizetype>(program.size())), list);
  };
  SetBusyCursorHook([](bool busy) {
    // One cursor object is held per unfinished busy call, so nested busy periods keep the wait
    // cursor until the last one ends. A surplus false finds the list empty and does nothing.
    static std::vector<std::unique_ptr<TWaitCursor>> cursors;
    if (busy)
      cursors.push_back(std::make_unique<TWaitCursor>());
    else if (!cursors.empty())
      cursors.pop_back();
  });
}
