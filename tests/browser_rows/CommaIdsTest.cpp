// Comma lists of ids: the plain lists that skip the general split give what
// the split and the integer conversion give; everything else goes that way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListCells.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

namespace {

// The general way: the comma text split, each entry converted; "throws" when
// an entry is no integer.
std::string BySplit(const std::string &ids) {
  TStringList list;
  list.SetCommaText(ids);
  std::string out;
  try {
    for (const std::string &entry : list) out += std::to_string(StrToInt(entry)) + ";";
  } catch (const EConvertError &) {
    return "throws";
  }
  return out;
}

std::string ByCommaIds(const std::string &ids) {
  std::string out;
  try {
    for (std::int32_t id : listcells::CommaIds(ids)) out += std::to_string(id) + ";";
  } catch (const EConvertError &) {
    return "throws";
  }
  return out;
}

TEST(CommaIds, GiveWhatTheSplitGives) {
  for (const char *ids : {"7", "1,2,3", "0012,7", "000000000", "123456789,1", "1234567890", "2147483647",
                          "2147483648", "9999999999", "1,", ",1", "1,,2", "1, 2", " 1", "1 ", "-1,2", "+5",
                          "$1F", "0x10", "\"7\",8", "1,x", "12a", "1;2", "145210000,145210001"}) {
    EXPECT_EQ(ByCommaIds(ids), BySplit(ids)) << ids;
  }
}

}  // namespace
