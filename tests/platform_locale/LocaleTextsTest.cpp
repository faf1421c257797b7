// Upper-casing and comparing under the Turkish locale, whose C library maps
// "i" to dotted capital I and "I" to dotless small i: the run modes' switches,
// the catalogue's case folding and the typed search texts stay as in every
// other locale.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "Ansi.h"
#include "RunMode.h"
#include "TestLocale.h"
#include "platform/core/SysUtils.h"

namespace {

struct Folds {
  std::vector<std::string> upper, lower;
  std::vector<unsigned char> ansiUpper;
  std::vector<int> compared;
};

Folds AllBytes() {
  Folds f;
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    f.upper.push_back(UpperCase(one));
    f.lower.push_back(LowerCase(one));
    f.ansiUpper.push_back(AnsiUpperChar(static_cast<unsigned char>(b)));
    f.compared.push_back(AnsiCompareText(one, "i") < 0 ? -1 : AnsiCompareText(one, "i") > 0 ? 1 : 0);
  }
  return f;
}

TEST(LocaleTexts, TurkishLettersFoldAsInEveryOtherLocale) {
  const Folds plain = AllBytes();
  const std::string typed = FoldToAnsi(QString::fromUtf8("yaz\u0131c\u0131 \u0130nk pixma").toUpper());
  VIMORA_USE_LOCALE(locale, "tr_TR.UTF-8");
  const Folds turkish = AllBytes();
  EXPECT_EQ(turkish.upper, plain.upper);
  EXPECT_EQ(turkish.lower, plain.lower);
  EXPECT_EQ(turkish.ansiUpper, plain.ansiUpper);
  EXPECT_EQ(turkish.compared, plain.compared);
  EXPECT_EQ(FoldToAnsi(QString::fromUtf8("yaz\u0131c\u0131 \u0130nk pixma").toUpper()), typed);
  EXPECT_EQ(typed, "YAZICI INK PIXMA");

  struct Case {
    const char *argument;
    TRunMode mode;
  };
  const Case cases[] = {{"-pos", TRunMode::CataloguePOS},       {"-Pos", TRunMode::CataloguePOS},
                        {"-uninstall", TRunMode::SetupUninstall}, {"-UnInstall", TRunMode::SetupUninstall},
                        {"", TRunMode::Catalogue},              {"-p\xC4\xB1s", TRunMode::SetupInstall}};
  for (const Case &c : cases) EXPECT_EQ(ChooseRunMode(1000, 1000, c.argument), c.mode) << c.argument;
  EXPECT_EQ(ChooseRunMode(10000000, 1000, "-uninstall"), TRunMode::SetupUninstall);
}

}  // namespace
