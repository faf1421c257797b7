/*
 * Works out the kiosk's brand, item and result lists by scanning the item, relation and brand
 * tables anew at each call; nothing is cached here. The results of CompatibleHubs and
 * CompatibleRefs are handed to ListItems, which tests each printer or cartridge of a brand against
 * them. ResultItems starts from one chosen item and follows the relations to the supplies. The
 * tables are shared cursors of TDB61, so a scan leaves its table at another position.
 */
#include "PosCatalogue.h"

#include <algorithm>
#include <string_view>

#include "ExchangeOrder.h"
#include "UDB61.h"

namespace pos {

namespace {

bool Contains(const std::vector<std::int32_t> &ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Half-open range: from belongs to it, below does not, so neighbouring category ranges can share a
// bound. 145220000 is ink and no longer toner.
bool In(std::int32_t c, std::int32_t from, std::int32_t below) {
  return c >= from && c < below;
}

// Calls f for every relation whose Item is id, the table's last record included.
template <class F>
void ForEachRelationOf(TDB61 &db, std::int32_t id, F f) {
  // Relies on the relations of one item lying together, as the walk ends at the first record of
  // another item. f returns false to stop early. Eof is tested only after f has had the record,
  // else the table's last relation would be lost.
  dbItem2Item &rel = db.Relations;
  if (!rel.Locate(id)) return;
  recItem2Item r = rel.Rec;
  while (r.Item == id) {
    if (!f(r)) return;
    if (rel.Eof() || !rel.ReadRecordTo(r)) return;
  }
}

// Calls f for every item record of Type 2, in table order.
template <class F>
void ForEachProduct(TDB61 &db, F f) {
  dbItem &items = db.Items;
  items.SetPosition(0);
  recItem item;
  while (!items.Eof() && items.ReadRecordTo(item)) {
    if (item.Type != 2) continue;
    // f may move the items cursor. The position after the record just read is put back, so the
    // scan goes on with the next record.
    const std::int64_t keep = items.Position();
    f(item);
    items.SetPosition(keep);
  }
}

}  // namespace

bool TPosOffer::IsCompatibleBrand(std::int32_t brandId) const {
  return Contains(CompatibleBrandIds, brandId);
}

bool StartAllowed(bool ink, bool toner, bool ttr, bool ribbon, bool oem, int compatibleCount) {
  // With OEM the count does not matter; without it, 0 or 4 compatible brands are refused.
  return (ink || toner || ttr || ribbon) && (oem || (compatibleCount >= 1 && compatibleCount <= 3));
}

bool IsCartridgeOfKinds(const TPosOffer &o, std::int32_t c) {
  return (o.Ink && In(c, 145220000, 145230000)) || (o.Toner && In(c, 145210000, 145220000)) ||
         (o.TTR && In(c, 145240000, 145259999 + 1)) || (o.Ribbon && In(c, 145230000, 145240000));
}

bool IsPrinterOfKinds(const TPosOffer &o, std::int32_t c) {
  // Single categories outside the ranges are named one by one: 145141000 counts for ink only,
  // 145142000 for toner only.
  return (o.Ink && (In(c, 145130000, 145140000) || c == 145141000)) ||
         (o.Toner && (In(c, 145110000, 145130000) || c == 145142000)) ||
         (o.TTR && (In(c, 145143000, 145145000) || In(c, 145160000, 145170000))) ||
         (o.Ribbon && (In(c, 145170000, 145180000) || c == 145180000));
}

bool IsReferenceSubtype(std::uint8_t subtype) {
  return subtype == 3 || subtype == 4 || subtype == 5;
}

std::vector<std::int32_t> CompatibleHubs(TDB61 &db, const TPosOffer &offer) {
  std::vector<std::int32_t> hubs;
  // An empty list takes nothing away here, because ListItems accepts by OEM before it looks at
  // hubs or refs.
  if (offer.OEM) return hubs;
  ForEachProduct(db, [&](const recItem &item) {
    if (!offer.IsCompatibleBrand(item.BrandId)) return;
    ForEachRelationOf(db, item.Id, [&](const recItem2Item &r) {
      if (r.Type == 6 && r.Subtype == 1 && !Contains(hubs, r.Related)) hubs.push_back(r.Related);
      return true;
    });
  });
  return hubs;
}

std::vector<std::int32_t> CompatibleRefs(TDB61 &db, const TPosOffer &offer) {
  std::vector<std::int32_t> refs;
  if (offer.OEM) return refs;
  ForEachProduct(db, [&](const recItem &item) {
    if (!offer.IsCompatibleBrand(item.BrandId) || !IsCartridgeOfKinds(offer, item.Category)) return;
    ForEachRelationOf(db, item.Id, [&](const recItem2Item &r) {
      // An item named by several cartridges is entered several times. ListItems only asks whether
      // an id is present, so repeats do not change its result.
      if (r.Type == 0 && IsReferenceSubtype(r.Subtype)) refs.push_back(r.Related);
      return true;
    });
  });
  return refs;
}

std::vector<recBrand> OfferedBrands(TDB61 &db, const TPosOffer &offer) {
  std::vector<recBrand> brands;
  dbBrand &table = db.Brands;
  table.SetPosition(0);
  recBrand b;
  while (!table.Eof() && table.ReadRecordTo(b)) {
    if (b.Rank >= 3) continue;
    if (b.Kind != "OEM" && !offer.IsCompatibleBrand(b.Id)) continue;
    brands.push_back(b);
  }
  // Stable, so brands of equal name stay in table order.
  std::stable_sort(brands.begin(), brands.end(),
                   [](const recBrand &a, const recBrand &c) { return a.Name < c.Name; });
  return brands;
}

std::vector<recItem> ListItems(TDB61 &db, const TPosOffer &offer, std::int32_t brandId, bool byCartridge,
                               const std::vector<std::int32_t> &hubs, const std::vector<std::int32_t> &refs) {
  std::vector<recItem> list;
  ForEachProduct(db, [&](const recItem &item) {
    if (item.BrandId != brandId) return;
    if (byCartridge ? !IsCartridgeOfKinds(offer, item.Category) : !IsPrinterOfKinds(offer, item.Category))
      return;
    bool offered = offer.OEM;
    if (!offered && byCartridge) offered = Contains(refs, item.Id);
    if (!offered && !byCartridge) {
      ForEachRelationOf(db, item.Id, [&](const recItem2Item &r) {
        // Each relation overwrites offered, so the walk has to stop at the first hit; a later
        // relation would otherwise set it back to false.
        offered = r.Type == 6 && r.Subtype == 8 && Contains(hubs, r.Related);
        return !offered;
      });
    }
    if (offered) list.push_back(item);
  });
  return list;
}

std::string ResultOrderKey(const recItem &item) {
  // The parts are joined without a separator and compared digit by digit. BOOL1 'F' (70), brand
  // 20000264 and category 145210000 give "7020000264145210000", which sorts before any key that
  // starts with 84 for 'T'.
  return std::to_string(static_cast<unsigned char>(item.BOOL1)) + std::to_string(item.BrandId) +
         std::to_string(item.Category);
}

std::vector<recItem> ResultItems(TDB61 &db, const TPosOffer &offer, std::int32_t chosenBrandId,
                                 const recItem &chosen, bool byCartridge) {
  std::vector<std::int32_t> candidates;
  const auto candidate = [&](std::int32_t id) {
    if (!Contains(candidates, id)) candidates.push_back(id);
  };
  dbItem2Item &rel = db.Relations;
  recItem2Item r;
  if (byCartridge) {
    // The chosen cartridge is a candidate itself and still has to pass the brand test below.
    candidate(chosen.Id);
    ForEachRelationOf(db, chosen.Id, [&](const recItem2Item &x) {
      if (x.Type == 0 && IsReferenceSubtype(x.Subtype)) candidate(x.Related);
      return true;
    });
  } else {
    std::vector<std::int32_t> hubs;
    // The whole table is read because supplies name the printer in Related, while
    // ForEachRelationOf finds records by Item only.
    rel.SetPosition(0);
    while (!rel.Eof() && rel.ReadRecordTo(r)) {
      if (r.Item == chosen.Id && r.Type == 6)
        hubs.push_back(r.Related);
      else if (r.Related == chosen.Id && r.Type == 0 && r.Subtype == 1)
        candidate(r.Item);
    }
    // A second pass is needed, since a supply's relation to a hub may lie before the record that
    // made the hub known.
    if (!hubs.empty()) {
      rel.SetPosition(0);
      while (!rel.Eof() && rel.ReadRecordTo(r))
        if (r.Subtype == 1 && Contains(hubs, r.Related)) candidate(r.Item);
    }
  }

  std::vector<recItem> results;
  for (std::int32_t id : candidates) {
    recItem item = db.Items.GetRecord(id);
    // Drops an id for which GetRecord gives back a record with another Id, and id 0 in any case.
    if (item.Id != id || id == 0) continue;
    // With OEM offered, supplies of the ticked compatible brands pass as well as those of the
    // chosen brand.
    if ((offer.OEM && item.BrandId == chosenBrandId) || offer.IsCompatibleBrand(item.BrandId))
      results.push_back(item);
  }
  // Equal keys stay where the page's exchange sort leaves them, which is not
  // where a stable sort would.
  std::vector<std::string> keys;
  keys.reserve(results.size());
  for (const recItem &item : results) keys.push_back(ResultOrderKey(item));
  std::vector<recItem> ordered;
  ordered.reserve(results.size());
  // The views point into keys, which must stay unchanged until the order is computed. Each result
  // is then moved to its place.
  for (int at : ExchangeSortOrder(std::vector<std::string_view>(keys.begin(), keys.end())))
    ordered.push_back(std::move(results[static_cast<std::size_t>(at)]));
  return ordered;
}

}  // namespace pos
