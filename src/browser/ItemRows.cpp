/*
 * Turns catalogue item records into the nine cell texts of a list row. The constructor reads
 * brands, category texts and captions once into members; Build afterwards only reads those and the
 * database, so BuildAll can run it on slices of a list. The items built must be among those given
 * to the constructor, or share their brands and categories, because a key not collected there
 * yields no row. Failures stay small: a lookup that throws leaves an empty entry, and a Build that
 * throws gives up its own row.
 */
#include "ItemRows.h"

#include <algorithm>
#include <utility>

#include "BuiltRows.h"
#include "ListCells.h"
#include "UDB61.h"

namespace {

constexpr std::int32_t kQualifierColourColumn = 99902054;
constexpr std::int32_t kTextCompatible = 99900697, kTextGroup = 99900124, kTextSupplies = 99901911;


// The bounds cover the nine-digit numbers that begin with 1451, the prefix Build tests as text for
// cells[8]; the two must stay in step.
bool IsPrinter(std::int32_t category) {
  return category >= 145100000 && category <= 145199999;
}
bool IsSupply(std::int32_t category) {
  return category >= 145200000 && category <= 145499999;
}
// The first part of IsSupply's range: 145300000 still gets the brand-kind line in cells[2], but no
// DIN or Carma numbers.
bool HasDinCarma(std::int32_t category) {
  return category >= 145200000 && category <= 145299999;
}

}  // namespace

TItemRowBuilder::TItemRowBuilder(TDB61 &db, bool ownBrand, std::span<const recItem> items)
    : db_(db), ownBrand_(ownBrand) {
  // A lookup that fails leaves its key empty: the rows that need it are left out.
  auto text = [&](std::int32_t id) {
    try {
      return db.GetText(id);
    } catch (...) {
      return std::string();
    }
  };
  compatibleText_ = text(kTextCompatible);
  groupText_ = text(kTextGroup);
  suppliesText_ = text(kTextSupplies);
  for (const recItem &item : items) {
    // The empty entry goes in before the lookup, so a brand that fails is remembered as missing
    // and not asked for again by later items.
    if (auto [it, fresh] = brands_.try_emplace(item.BrandId); fresh) {
      try {
        it->second = db.BrandOf(item.BrandId);
      } catch (...) {
      }
    }
    if (auto [it, fresh] = categories_.try_emplace(item.Category); fresh) {
      try {
        // Filled aside and moved in last: a category is either complete or empty, never a colour
        // column without its printer name.
        CategoryTexts texts;
        texts.colourColumn = db.GetQualifierName(kQualifierColourColumn, item.Category);
        if (IsPrinter(item.Category)) texts.name = db.GetText(item.Category);
        it->second = std::move(texts);
      } catch (...) {
      }
    }
  }
}

std::optional<TItemRowTexts> TItemRowBuilder::Build(const recItem &item) const {
  try {
    const auto brandIt = brands_.find(item.BrandId);
    const auto categoryIt = categories_.find(item.Category);
    if (brandIt == brands_.end() || !brandIt->second || categoryIt == categories_.end() || !categoryIt->second)
      return std::nullopt;
    const recBrand &brand = *brandIt->second;
    const CategoryTexts &category = *categoryIt->second;
    TItemRowTexts row;
    auto &cells = row.cells;
    cells[0] = std::to_string(item.Id);

    cells[2] = listcells::Link(item.BrandId, brand.Name);
    if (IsSupply(item.Category)) {
      if (brand.Kind == "OEM")
        cells[2] += "<BR>Original";
      else if (brand.Kind == "COM")
        cells[2] += "<BR>" + compatibleText_;
      else if (brand.Kind == "GRP")
        cells[2] += "<BR>" + groupText_;
    }

    cells[3] = item.SKU;
    if (!item.Code.empty()) cells[3] += "<BR><b>" + item.Code + "</b>";

    const std::string name = db_.GetItemName(item);
    cells[4] = category.colourColumn == "SZ3"
                   ? listcells::ColourIcons(item.SZ3) + " " + listcells::BoldLink(item.Id, name)
                   : listcells::BoldLink(item.Id, name);
    if (IsPrinter(item.Category)) cells[4] += "<BR>" + category.name;

    // Group: the first hub with a long text; the last hub examined gives the
    // DIN and Carma numbers of a printer. The run of the item's relations is
    // walked as a located scan would, through a position of its own.
    recItemView hub;
    const dbItem2Item &relations = db_.Relations;
    if (std::int64_t pos = relations.RunStart(item.Id); pos >= 0) {
      row.hasRelation = true;
      recItem2Item rel;
      // A first record that is not read whole is still examined, but the walk does not go past it.
      bool whole = relations.ReadRecordAt(pos, rel);
      while (true) {
        if (rel.Type == 6 && (rel.Subtype == 1 || rel.Subtype == 8)) {
          hub = db_.Items.GetView(rel.Related);
          if (!hub.LongText.empty()) break;
        }
        if (!whole || pos >= relations.Size()) break;
        recItem2Item next;
        // The first record of another item ends the run, so an item's relations have to stand
        // together in the table.
        if (!relations.ReadRecordAt(pos, next) || next.Item != item.Id) break;
        rel = next;
      }
      cells[5] = hub.LongText;
    }
    std::string_view first, second;
    if (IsPrinter(item.Category)) {
      first = hub.SZ2;
      second = hub.SZ3;
    } else if (HasDinCarma(item.Category)) {
      first = item.SZ4;
      second = item.SZ5;
    }
    if (!first.empty()) (row.dinCarma += listcells::Icon(listcells::kIconDin) + " ").append(first) += " ";
    if (!second.empty()) (row.dinCarma += listcells::Icon(listcells::kIconCarma) + " ").append(second);

    const std::string consumables =
        brand.Kind == "COM" ? listcells::ConsumableLinks(db_.GetItemRefs(item), db_.Items) : std::string();
    // Links from the reference line win over both fallbacks, for an own brand too.
    if (!consumables.empty())
      cells[6] = suppliesText_ + " " + consumables;
    else if (ownBrand_)
      cells[6] = listcells::ItemLinks(db_.GetItemComSupplies(item), db_.Items);
    else
      cells[6] = listcells::ItemLinks(item.LinkedIds, db_.Items);
    const std::string ean = db_.GetItemEAN(item);
    if (!ean.empty()) cells[6] = "<html>" + cells[6] + "<BR>" + ean + "</html>";

    // With an own brand the linked ids stand here, as cells[6] has the supplies instead; otherwise
    // this cell stays empty.
    if (ownBrand_) cells[7] = listcells::ItemLinks(item.LinkedIds, db_.Items);

    const std::string prefix = std::to_string(item.Category).substr(0, 4);
    // Category 145123456 gives "1451", the brand name and the long text; 145212345 gives "1452",
    // the brand name and the SKU.
    cells[8] = prefix + brand.Name + (prefix == "1451" ? item.LongText : item.SKU);
    return row;
  } catch (...) {
    return std::nullopt;
  }
}

std::vector<std::optional<TItemRowTexts>> TItemRowBuilder::BuildAll(std::span<const recItem> items) const {
  // Sized before the slices start: each writes only its own elements, and the vector must not grow
  // meanwhile.
  std::vector<std::optional<TItemRowTexts>> rows(items.size());
  builtrows::ForSlices(items.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) rows[i] = Build(items[i]);
  });
  return rows;
}
