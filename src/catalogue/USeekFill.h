#pragma once
// Reading the records of a search's hits into its result lists: tens of
// thousands of records for a common word, read in slices on several threads.
#include "UItemArray.h"

class dbItem;

namespace seekscan {
struct THits;
struct TQuery;
struct TSearchTexts;
}  // namespace seekscan

namespace seekfill {

// The records of the hits, read by the item table, in place of exact's and
// similar's, in the hits' order. Where it fails part way (no memory), every
// record of both lists is whole, as the next search needs.
void FillResults(const dbItem &items, const seekscan::THits &hits, TItemArray &exact, TItemArray &similar);

// The search over the search texts' pieces for q (seekscan::TextsCanAnswer)
// and the reading of the records it finds, in one start of the threads: each
// piece's records go to their place once every piece is scanned. The lists as
// FillResults leaves them.
void SearchTextsAndFill(const dbItem &items, const seekscan::TSearchTexts &texts, const seekscan::TQuery &q,
                        TItemArray &exact, TItemArray &similar);

}  // namespace seekfill
