// Texts of the sample catalogue in UTF-8; the builder turns them into
// Windows-1252 bytes. An empty text means "none in that language".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct CaptionText {
  std::int32_t id;
  std::string en;
  std::string de;
};

const std::vector<CaptionText> &CaptionTexts();   // screen captions, caption keys, relation names
const std::vector<CaptionText> &CategoryTexts();  // category codes and their names
const std::vector<CaptionText> &WordTexts();      // words of the name templates

}  // namespace gen
