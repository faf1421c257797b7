// Dates are shown in the user's short date format (the program's own,
// "dd.mm.yyyy", under the C locale); nothing stored depends on it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "TestLocale.h"
#include "platform/core/SysUtils.h"

namespace {

TEST(LocaleDates, TheShortDateFormatIsTheUsersOne) {
  struct Case {
    const char *locale;
    const char *format;  // "" keeps the program's own
    const char *shown;   // 1 December 2025
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "dd.mm.yyyy", "01.12.2025"},      {"de_DE.ISO-8859-1", "dd.mm.yyyy", "01.12.2025"},
      {"fr_FR.UTF-8", "dd/mm/yyyy", "01/12/2025"},      {"tr_TR.UTF-8", "dd-mm-yyyy", "01-12-2025"},
      {"en_US.UTF-8", "mm/dd/yyyy", "12/01/2025"},      {"en_GB.UTF-8", "dd/mm/yy", "01/12/25"},
      {"ja_JP.UTF-8", "", "01.12.2025"},  // other script between the parts
  };
  const TDateTime date = EncodeDate(2025, 12, 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.locale);
    VIMORA_USE_LOCALE(locale, c.locale);
    const std::string format = LocaleShortDateFormat();
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(FormatDateTime(format.empty() ? ShortDateFormat : format, date), c.shown);
  }
  // The C locale is no user's choice: the program keeps its own format.
  const std::string before = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "C");
  EXPECT_EQ(LocaleShortDateFormat(), "");
  std::setlocale(LC_TIME, before.c_str());
  EXPECT_EQ(DateToStr(date), "01.12.2025");
}

}  // namespace
