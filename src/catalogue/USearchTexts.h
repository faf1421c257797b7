#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "USeekQuery.h"

class TDB61;

// The products' names and identifiers in the form the search compares them
// (AlphaNumOnly), taken from the tables once and kept beside them: a search
// then reads about a third of the bytes, and only where the query's longest
// word occurs.
namespace seekscan {

struct TSearchTexts {
  // The texts of the products of one part of the tables, in table order. Each
  // text follows a head of 4 bytes of 0x80 and up (its kind and its product's
  // number in the part), which no text byte is; padding of such bytes ends it.
  struct TPiece {
    std::string bytes;
    std::size_t size = 0;                  // bytes before the padding
    std::vector<std::uint32_t> positions;  // item-table position of each product
    std::vector<std::int32_t> brands;      // BrandId of each product
  };
  std::vector<TPiece> pieces;
  // The products' ids go up in table order. Only then does a pass over one
  // maker's products meet the identifiers a pass over all of them gives each.
  bool ordered = false;
  // Stream versions of the item and identifier tables and their indexes, and
  // the parts asked for, when the texts were taken.
  std::array<std::uint64_t, 4> versions{};
  std::size_t partsAsked = 0;
};

// Kept by the catalogue object; the texts go with it.
struct TSearchTextsSlot {
  std::mutex lock;
  std::shared_ptr<const TSearchTexts> texts;
};

// Whether the texts answer q exactly as the tables do: every word and the text
// made of letters A-Z and digits only.
bool TextsCanAnswer(const TQuery &q);

// The texts of db's tables in at most parts pieces, taken now unless kept from
// an earlier call on the same bytes. Null when the tables are too large for them.
std::shared_ptr<const TSearchTexts> SearchTextsOf(const TDB61 &db, std::size_t parts);

// The hits in one piece, as item-table positions in table order.
struct TPieceHits {
  std::vector<std::int64_t> exact, similar;
};
// The word whose places the scan visits: the longest, which occurs least often
// and which every match holds.
std::string_view ScanWord(const TQuery &q);
// Adds the piece's hits of q (TextsCanAnswer) to hits.
void ScanPiece(const TSearchTexts::TPiece &piece, const TQuery &q, std::string_view word, TPieceHits &hits);
// Whether the scan takes 64 bytes a step, where the processor can (the
// default); tests turn it off to check the narrow scan. Gives the previous.
bool SetWideScan(bool wide);

// The hits of q (TextsCanAnswer), as FindProducts gives them.
THits FindInTexts(const TSearchTexts &texts, const TQuery &q);

}  // namespace seekscan
