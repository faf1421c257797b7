#include <gtest/gtest.h>

#include "MiniCatalogue.h"
#include "TestSupport.h"
#include "UDB61.h"

// A descriptor whose text names itself again would make a template grow with
// every round of the replacement; the name stops growing instead.
TEST(NameTemplate, ATextThatRefersToItselfEndsTheResolving) {
  testsupport::TempDir dir;
  MiniCatalogue cat;
  cat.AddItem(1000, 2, 145110000, "", "#50000009");
  cat.AddItem(1001, 2, 145110000, "", "#50000001 and #50000002");
  cat.descriptors = {{50000001, 44, 0, "Black"}, {50000009, 44, 0, "ab#50000009"}};
  const std::string path = dir.file("db61.zip");
  cat.Write(path);

  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.LoadLanguage(44), "");
  ASSERT_EQ(db.ItemNames.Count(), 2);
  const std::string &grown = db.ItemNames[0];
  EXPECT_EQ(grown.rfind("abababab", 0), 0u);
  EXPECT_LT(grown.size(), 1u << 20);
  EXPECT_EQ(db.ItemNames[1], "Black and ");  // ordinary templates as before
}
