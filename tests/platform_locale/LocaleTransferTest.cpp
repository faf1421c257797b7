// A transfer's error under a locale whose charset is not UTF-8: the system's
// text (Latin-1 there) reaches the result as UTF-8, as file names do.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "FileSizeLimit.h"
#include "LocalHttpServer.h"
#include "TestLocale.h"
#include "TestSupport.h"
#include "WebCopy.h"

namespace {

TEST(LocaleTransfer, AWriteErrorReadsInTheUsersLanguageUnderALatin1Locale) {
  VIMORA_USE_LOCALE(locale, "de_DE.ISO-8859-1");
  LocalHttpServer server;
  server.Set("/big.bin", 200, QByteArray(300000, 'x'));
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.ShowDialog = false;
  TWebCopyItem &item = copy.Items().Add();
  item.URL = server.Base() + "/big.bin";
  item.TargetDir = dir.str();
  item.TargetFilename = "big.bin";
  {
    testsupport::FileSizeLimit full(1000);
    EXPECT_FALSE(copy.Execute());
  }
  ASSERT_EQ(copy.Results().size(), 1u);
  const std::string error = copy.Results()[0].Error;
  // "Datei zu groß" where the C library has its German texts, else English.
  const std::string systemText = QString::fromLatin1(std::strerror(EFBIG)).toStdString();
  EXPECT_NE(error.find(systemText), std::string::npos) << error;
}

}  // namespace
