// A second running copy changes the same settings file; this copy's list
// changes must not write back its older picture of the lists.
#include <gtest/gtest.h>

#include <QString>
#include <set>

#include "SampleWindowTest.h"
#include "UApplicationParameter.h"
#include "UFormSeek.h"

namespace {

std::set<std::string> Ids(const std::string &setting) {
  TStringList list;
  list.SetCommaText(ReadSetting(setting));
  return {list.begin(), list.end()};
}

class SharedSettings : public testsupport::SampleWindowTest {};

}  // namespace

TEST_F(SharedSettings, TheOtherCopysFavouritesAndIgnoredBrandsSurvive) {
  std::set<std::string> favourites = Ids("favourite brand");
  ASSERT_GE(favourites.size(), 3u);
  const std::string theirRemoval = *favourites.begin();
  const std::string mineToRemove = *favourites.rbegin();

  // The other copy: adds 777 to the favourites, removes one, ignores 888.
  favourites.erase(theirRemoval);
  favourites.insert("777");
  TStringList theirs;
  for (const std::string &id : favourites) theirs.Add(id);
  WriteSetting("favourite brand", theirs.CommaText());
  WriteSetting("ignore brand", "888");

  // This copy, which still shows the lists as it loaded them.
  main->AddFavouriteBrands("999");
  main->RemoveFavouriteBrand(std::stoi(mineToRemove));
  main->AddIgnoredBrand(555);
  favourites.insert("999");
  favourites.erase(mineToRemove);
  EXPECT_EQ(Ids("favourite brand"), favourites);
  EXPECT_EQ(Ids("ignore brand"), (std::set<std::string>{"555", "888"}));

  main->RemoveIgnoredBrand(555);
  EXPECT_EQ(ReadSetting("ignore brand"), "888");
  main->AddFavouriteResellers("4711");
  main->RemoveFavouriteReseller(4711);
  EXPECT_EQ(ReadSetting("favourite reseller"), "\"\"");  // the empty list's marker
}

TEST_F(SharedSettings, AFullWidthSearchFindsWhatItsPlainLettersFind) {
  Search("ink");
  const int afterPlain = TabCount();
  ASSERT_GT(afterPlain, 2);
  ASSERT_NE(FormSeek, nullptr);
  const std::vector<std::int32_t> exact = FormSeek->Exact, similar = FormSeek->Similar;
  main->edtSeek->setText(QString::fromUtf8("ｉｎｋ"));
  QChar enter(13);
  main->edtSeekKeyPress(enter);
  EXPECT_EQ(TabCount(), afterPlain + 1);
  ASSERT_NE(FormSeek, nullptr);
  EXPECT_EQ(FormSeek->Exact, exact);
  EXPECT_EQ(FormSeek->Similar, similar);
  // Named as typed.
  EXPECT_TRUE(TabCaption(CurrentTab()).contains(QString::fromUtf8("'ｉｎｋ'")));
}
