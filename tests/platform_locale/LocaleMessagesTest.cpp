// Messages under the user's locale: file names (UTF-8 on disk) and the C
// library's error texts (in the locale's language and charset) beside the
// program's own Windows-1252 texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <filesystem>

#include "Ansi.h"
#include "FileSizeLimit.h"
#include "Main.h"
#include "Seams.h"
#include "TestLocale.h"
#include "ULogScreen.h"
#include "platform/core/SysUtils.h"
#include "platform/core/ZipForge.h"

namespace {

const std::string kFolder = "/tmp/B\xC3\xBC" "cher/";  // "Bücher" as the file system holds it
const QString kFolderShown = QString::fromUtf8("/tmp/B\u00FCcher/");

// Shown texts compared as UTF-8, which a failure prints readably.
std::string Utf8(const QString &text) {
  return text.toStdString();
}

TEST(LocaleMessages, FileNamesAndCatalogueTextsBothReadAsTheyAreMeant) {
  struct Case {
    std::string bytes;
    QString shown;
  };
  const Case cases[] = {
      {"Cannot open file \"" + kFolder + "db61.zip\".", "Cannot open file \"" + kFolderShown + "db61.zip\"."},
      {"Gr\xFC\xDF" "e \x80 und \xC4pfel", QString::fromUtf8("Grüße € und Äpfel")},  // Windows-1252
      {"\xC3", QString::fromUtf8("Ã")},                                              // cut short: 1252
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(Utf8(MessageToQString(c.bytes)), Utf8(c.shown)) << c.bytes;
}

// An error escaping to the application object's net shows its file name and
// the system's text in the user's language, whatever charset the locale has.
TEST(LocaleMessages, AnEscapedErrorShowsTheFolderAndTheSystemTextReadably) {
  struct Case {
    const char *locale;
    QString (*decode)(const char *);
  };
  const Case cases[] = {
      {"tr_TR.UTF-8", [](const char *s) { return QString::fromUtf8(s); }},
      {"de_DE.UTF-8", [](const char *s) { return QString::fromUtf8(s); }},
      {"de_DE.ISO-8859-1", [](const char *s) { return QString::fromLatin1(s); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.locale);
    VIMORA_USE_LOCALE(locale, c.locale);
    seams::ScriptedMessages boxes;
    const std::string file = kFolder + "db61.zip";
    SafeCall([&] { throw EInOutError("Cannot write file \"" + file + "\". " + SysErrorMessage(ENOSPC)); });
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(Utf8(boxes.Texts()[0]),
              Utf8("Cannot write file \"" + kFolderShown + "db61.zip\". " + c.decode(std::strerror(ENOSPC))));
    MessageDlg("The program update " + file + " cannot be installed.", mtError, mbOK);
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(Utf8(boxes.Texts()[1]), Utf8("The program update " + kFolderShown + "db61.zip cannot be installed."));
  }
}

// The archive library's message beside a folder with an umlaut: its system
// text comes in the locale's charset, the folder's name in UTF-8.
TEST(LocaleMessages, AnArchiveErrorShowsTheFolderAndTheSystemTextReadably) {
  VIMORA_USE_LOCALE(locale, "de_DE.ISO-8859-1");
  testsupport::TempDir dir;
  const std::string folder = dir.file("B\xC3\xBC" "cher");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/images.zip";
  std::string error;
  {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    std::string picture(64 * 1024, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 7919) >> 3 ^ i * 31);  // no deflating this
    zip.AddFromBuffer("1.jpg", picture.data(), picture.size());
    // The file may not grow as large: "File too large" ("Die Datei ist zu gro\xDF").
    const testsupport::FileSizeLimit full(1024);
    try {
      zip.CloseArchive();
    } catch (const EZipError &e) {
      error = e.what();
    }
  }
  const QString shown = MessageToQString(error);
  EXPECT_TRUE(shown.contains(QString::fromUtf8(path))) << Utf8(shown);
  EXPECT_TRUE(shown.endsWith(QString::fromLatin1(std::strerror(EFBIG)))) << Utf8(shown);
  EXPECT_TRUE(QString::fromLatin1(std::strerror(EFBIG)).contains(QChar(0xDF)));
}

// The start-up's failure display names a data folder as the user named it.
TEST(LocaleMessages, TheStartFailureNamesAFolderWithAnUmlaut) {
  seams::VirtualClock clock;
  seams::ScriptedMessages boxes;
  const auto previousEnd = TFormMain::EndApplication;
  QString shown;
  auto form = std::make_unique<TFormMain>();
  TFormMain::EndApplication = [&](int) {
    if (form->LogScreen) shown = form->LogScreen->lbl->Caption();
  };
  form->ShowStartFailure("Cannot open archive \"" + kFolder + "db61.zip\": Not a zip archive", false);
  TFormMain::EndApplication = previousEnd;
  EXPECT_EQ(Utf8(shown),
            Utf8("Error initializing: \nCannot open archive \"" + kFolderShown + "db61.zip\": Not a zip archive"));
}

}  // namespace
