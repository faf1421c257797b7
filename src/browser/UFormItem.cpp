#include "UFormItem.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

#include "AdvStringGrid.h"
#include "ListCells.h"
#include "Main.h"
#include "PictureStore.h"
#include "Seams.h"
#include "UDB61.h"
#include "UHome.h"
#include "UImage.h"
#include "UTools.h"
#include "WebCopy.h"
#include "platform/core/SysUtils.h"

// One hook shared by the panels; while it is empty, ShowPicture queues no download.
std::function<void(TFormItem &)> TFormItem::StartDownloads;

namespace {

constexpr TColor kLinkLabelColour = 4539717;
constexpr TColor kHeadingColour = 8421504;
constexpr int kRowHeight = 18;
constexpr int kLabelWidth = 97;
// A face wider than the design's (a machine without its face) widens the
// labels by up to this: more would leave the values too little room.
constexpr int kWidestLabelWidth = kLabelWidth * 4 / 3;
// 15 January 2000: older dates are no real dates.
constexpr double kFirstDate = 36540.0;

QImage SizerIcon(bool expand) {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(69, 69, 69), 2));
  // Two arrows side by side, pointing where the panel goes: right to
  // collapse, left to expand (stacked, they read as a letter W).
  for (int x : {6, 12}) {
    const int tip = expand ? x : x + 5, back = expand ? x + 5 : x;
    p.drawLine(back, 7, tip, 12);
    p.drawLine(tip, 12, back, 17);
  }
  return image;
}

// Each id of a comma list in order; an entry that is no number throws
// EConvertError when it is reached, after the rows of the entries before it.
void ForEachId(const std::string &list, const std::function<void(std::int32_t)> &action) {
  // An empty list means no ids; without this test its single empty part would reach StrToInt. For
  // "12, 15" the action gets 12 and then 15, the blank being trimmed.
  if (list.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string part =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    action(StrToInt(Trim(part)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

}  // namespace

TFormItem *CreateItemPanel(QWidget *owner, QWidget *container) {
  auto *panel = new TFormItem(owner);
  panel->HostIn(container);
  return panel;
}

TFormItem::TFormItem(QWidget *owner) : TForm(owner) {
  setObjectName("FormItem");
  SetClientSize(260, 500);

  pnlSizer = new TPanel(this);
  pnlSizer->setObjectName("pnlSizer");
  ::SetWidth(pnlSizer, 25);
  ::SetAlign(pnlSizer, alLeft);
  pnlSizer->SetColor(clWhite);
  imgSmall = new TImage(pnlSizer);
  imgSmall->setObjectName("imgSmall");
  ::SetBounds(imgSmall, 0, 4, 24, 24);
  imgSmall->SetPicture(SizerIcon(false));
  ::SetCursor(imgSmall, crHandPoint);
  imgSmall->OnClick = [this] { imgSmallClick(); };
  imgBig = new TImage(pnlSizer);
  imgBig->setObjectName("imgBig");
  ::SetBounds(imgBig, 0, 32, 24, 24);
  imgBig->SetPicture(SizerIcon(true));
  ::SetCursor(imgBig, crHandPoint);
  imgBig->OnClick = [this] { imgBigClick(); };

  pnlImg = new TPanel(this);
  pnlImg->setObjectName("pnlImg");
  ::SetHeight(pnlImg, 165);
  ::SetAlign(pnlImg, alTop);
  pnlImg->SetColor(clWhite);
  img = new TImageScrollBox(pnlImg);
  img->setObjectName("img");
  ::SetBounds(img, std::max(0, (::ClientWidth(pnlImg) - 145) / 2), 4, 145, 145);
  ::SetAnchors(img, akTop);
  img->installEventFilter(this);
  pnlImg->OnResize = [this] { ::SetLeft(img, std::max(0, (::ClientWidth(pnlImg) - img->width()) / 2)); };
  lblZoom = new TLabel(pnlImg, "Zoom");
  lblZoom->setObjectName("lblZoom");
  ::SetBounds(lblZoom, 4, 165 - 18, 40, 16);
  ::SetAnchors(lblZoom, akLeft | akBottom);
  lblZoom->Font().SetStyle(fsUnderline);
  lblZoom->Font().SetColor(kLinkLabelColour);
  ::SetCursor(lblZoom, crHandPoint);
  lblZoom->OnClick = [this] { lblZoomClick(); };
  lblMore = new TLabel(pnlImg);
  lblMore->setObjectName("lblMore");
  lblMore->SetAutoSize(false);
  lblMore->SetWordWrap(true);
  ::SetBounds(lblMore, 50, 165 - 18, std::max(40, ::ClientWidth(pnlImg) - 54), 16);
  ::SetAnchors(lblMore, akLeft | akRight | akBottom);
  lblMore->SetAlignment(taRightJustify);
  lblMore->Font().SetStyle(fsUnderline);
  lblMore->Font().SetColor(kLinkLabelColour);
  ::SetCursor(lblMore, crHandPoint);
  lblMore->OnClick = [this] { pnlMoreClick(); };

  sg = new TAdvStringGrid(this);
  sg->setObjectName("sg");
  ::SetAlign(sg, alClient);
  sg->SetColCount(2);
  sg->SetRowCount(1);
  sg->SetFixedRows(0);
  sg->SetFixedCols(0);
  if (FormMain) FormMain->InitListGrid(sg);
  sg->SetBanding(false, clWhite, clWhite);
  sg->SetHorzLines(true);
  sg->SetVertLines(false);
  sg->SetEditing(true);
  // The supplies' codes are edited to be copied; a key typed there by mistake
  // showed a wrong code for the item.
  sg->SetEditorReadOnly(true);
  sg->SetShowSelection(false);
  sg->SetStretchColumn(TAdvStringGrid::kStretchLast);
  sg->SetDefaultRowHeight(kRowHeight);
  sg->installEventFilter(this);
  sg->OnClick = [this](TAdvStringGrid *) { sgClick(); };
  sg->OnMouseMove = [this](TAdvStringGrid *, Qt::KeyboardModifiers shift, int x, int y) {
    sgMouseMove(shift, x, y);
  };
  sg->OnAnchorClick = [this](TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                             bool &autoHandle) { sgAnchorClick(sender, row, col, anchor, autoHandle); };
  sg->OnCanEditCell = [this](TAdvStringGrid *, int row, int col, bool &canEdit) {
    sgCanEditCell(row, col, canEdit);
  };

  tmrShowImg = new TTimer(this, 200);
  tmrShowImg->setObjectName("tmrShowImg");
  tmrShowImg->OnTimer = [this] { tmrShowImgTimer(); };

  WebCopy = new TWebCopy(this);
  WebCopy->ShowDialog = false;
  // A picture is a few hundred kilobytes; a huge answer is no picture.
  WebCopy->MaxBytes = TDB61::kMaxPictureBytes;
  WebCopy->KeepBody = true;
  WebCopy->OnFileDone = [this](int, const TWebCopyItem &item, const TWebCopyResult &result) {
    for (std::size_t i = 0; i < DownloadQueue.size(); ++i)
      if (DownloadQueue[i].Started && DownloadQueue[i].Address == item.URL) {
        WebCopyFileDone(static_cast<int>(i), result);
        return;
      }
  };

  // What the original did on creation.
  ShowOEM = true;
  ExpandedWidth = Width();
}

bool TFormItem::eventFilter(QObject *watched, QEvent *event) {
  if (watched == img && event->type() == QEvent::MouseButtonRelease) {
    // The zoom window waits inside this click: its page may go meanwhile (a
    // reload, or closed by the user once the window has closed while a
    // transfer begun under it runs). Gone, the click ends here, before Qt
    // hands it on through the freed picture.
    const QPointer<TFormItem> self(this);
    SafeCall([this] { imgImageMouseUp(); });
    if (!self) return true;
  }
  // Narrowed or widened by its page's splitter, the panel wraps the supplies'
  // names anew: their rows follow, once the grid has taken its new width.
  if (watched == sg && event->type() == QEvent::Resize && !refitPending_) {
    const auto *resize = static_cast<QResizeEvent *>(event);
    if (resize->size().width() != resize->oldSize().width() && !supplyRows_.empty()) {
      refitPending_ = true;
      QTimer::singleShot(0, this, [this] {
        refitPending_ = false;
        FitSupplyRows();
      });
    }
  }
  return TForm::eventFilter(watched, event);
}

void TFormItem::AddHeading(const std::string &text) {
  if (text.empty()) return;
  sg->AddRow();
  const int r = sg->RowCount() - 1;
  sg->SetCells(0, r, text);
  sg->SetCells(1, r, "");
  sg->RemoveCheckBox(1, r);
  sg->SetFontColors(0, r, clWhite);
  sg->SetColors(0, r, kHeadingColour);
  sg->SetColors(1, r, kHeadingColour);
  sg->SetCellData(0, r, 0);
  // A heading runs across the row: in the label column alone "Vimora
  // Toner/Ink" lost its last letters.
  sg->MergeCells(0, r, 2);
}

bool TFormItem::AddRow(const std::string &label, const std::string &value, std::int32_t linkId) {
  if (value.empty()) return false;
  sg->AddRow();
  const int r = sg->RowCount() - 1;
  if (!label.empty()) {
    sg->SetCells(0, r, label);
    sg->SetColors(0, r, LabelColour);
    sg->SetFontColors(0, r, clWhite);
    sg->SetColors(1, r, clWhite);
    // A caption that would be cut at the widest column too ("Speed (pages per
    // minute)") takes no room from the values.
    if (const int w = sg->ContentWidth(0, r); LabelColour != clWhite && w <= kWidestLabelWidth)
      widestLabel_ = std::max(widestLabel_, w);
  }
  sg->RemoveCheckBox(1, r);
  if (linkId >= 1) {
    sg->SetCells(1, r, listcells::Link(linkId, value));
  } else if (value[0] == '\xA7') {
    sg->SetCells(1, r, "");
    sg->AddCheckBox(1, r, value == "\xA7T");
  } else {
    sg->SetCells(1, r, value);
  }
  sg->SetCellData(0, r, 0);
  return true;
}

void TFormItem::AddSupplyRow(std::int32_t id) {
  TDB61 &db = *FormMain->DB;
  const recItem s = db.Items.GetRecord(id);
  std::string label = s.SKU;
  int lines = 1;
  if (!s.Code.empty()) {
    label = "<html>" + s.SKU + "\n\r<b>" + s.Code + "</html>";
    lines = 2;
  }
  const std::string name = db.GetItemName(s);
  const std::string icons = FormMain->ColourIcons(s.SZ3);
  const std::string value = listcells::Link(s.Id, Trim(icons + " " + name));
  if (!AddRow(label, value, 0)) return;
  const int r = sg->RowCount() - 1;
  if (!label.empty()) sg->SetFontColors(0, r, FormMain->Parameter.FontColor);
  // The rows are made tall for a name over several lines: the name wraps.
  sg->SetCellWordWrap(1, r, true);
  const SupplyRow fit{r, lines, sg->TextWidth(icons.empty() ? name : name + "MMM")};
  supplyRows_.push_back(fit);
  if (const int columnWidth = sg->ColWidth(1); columnWidth > 0) {
    lines = std::max(lines, static_cast<int>(static_cast<double>(fit.nameWidth) / columnWidth + 1.0));
    lines = std::max(lines, sg->CellLayout(1, r).LineCount());
  }
  sg->SetRowHeight(r, lines * kRowHeight);
}

void TFormItem::FitSupplyRows() {
  // By the width column 1 has once every row is in: the vertical scroll bar
  // that the rows bring takes from it, and a panel built before its page is
  // shown had no laid-out width while they were written. The second pass only
  // grows rows: rows made taller may bring the scroll bar and narrow the column.
  for (int pass = 0; pass < 2 && !supplyRows_.empty(); ++pass) {
    sg->LayOutNow();
    const int columnWidth = sg->ColWidth(1);
    if (columnWidth <= 0) return;
    for (const SupplyRow &fit : supplyRows_) {
      int lines = std::max(fit.labelLines, static_cast<int>(static_cast<double>(fit.nameWidth) / columnWidth + 1.0));
      // Breaking at blanks may take a line more than the estimate.
      lines = std::max(lines, sg->CellLayout(1, fit.row).LineCount());
      if (pass == 0 || lines * kRowHeight > sg->RowHeight(fit.row)) sg->SetRowHeight(fit.row, lines * kRowHeight);
    }
  }
}

void TFormItem::ShowItem(const recItem &item) {
  TWaitCursor wait;
  TFormMain &main = *FormMain;
  TDB61 &db = *main.DB;
  const TApplicationParameter &param = main.Parameter;

  main.StyleGrid(sg);
  sg->SetColor(param.PanelColor);
  sg->SetSelectionTextColor(param.FontColor);

  Item = item;
  sg->ClearAll();
  supplyRows_.clear();
  widestLabel_ = 0;
  sg->SetRowCount(1);
  sg->SetColWidth(0, kLabelWidth);
  tmrShowImg->SetEnabled(false);
  // Nothing of the previous item's picture stays beside this item's rows,
  // also when this one has no picture.
  img->Clear();
  ::SetVisible(lblZoom, false);

  ::SetVisible(lblMore, Item.Id > 0);
  if (lblMore->Caption().isEmpty()) lblMore->SetCaption(db.GetTextByName("MEHR"));

  LabelColour = param.MainColor;
  Brand = db.Brands.GetRecord(Item.BrandId);

  AddRow("ID", std::to_string(Item.Id), 0);
  AddRow(db.GetText(99900127), Brand.Name, Item.BrandId);

  {
    std::vector<recIdentifier> identifiers;
    dbIdentifier &table = db.Identifiers;
    if (table.Locate(Item.Id)) {
      recIdentifier rec = table.Rec;
      while (rec.ItemId == Item.Id) {
        identifiers.push_back(rec);
        if (!table.ReadRecordTo(rec)) break;
      }
    }
    for (const recIdentifier &id : identifiers)
      AddRow(id.Kind < IdentifierKindNames.size() ? IdentifierKindNames[id.Kind] : "", id.Text, 0);
  }

  AddRow(db.GetText(99900104), db.GetItemName(Item), 0);
  AddRow(db.GetText(50072460), db.GetText(Item.Category), Item.Category);

  ForEachId(db.GetItemRefs(Item), [&](std::int32_t id) {
    const recItem r = db.Items.GetRecord(id);
    const recBrand b = db.Brands.GetRecord(r.BrandId);
    AddRow(db.GetText(99901911), b.Name + " " + (r.Code.empty() ? r.SKU : r.SKU + "|" + r.Code), r.Id);
  });

  const std::int32_t numbers[] = {Item.NZ1, Item.NZ2, Item.NZ3, Item.NZ4, Item.NZ5, Item.NZ6};
  for (int i = 0; i < 6; ++i)
    if (numbers[i] > 0)
      AddRow(db.GetQualifierText("NZ" + std::to_string(i + 1), Item.Category), std::to_string(numbers[i]), 0);
  const std::string *texts[] = {&Item.SZ1, &Item.SZ2, &Item.SZ3, &Item.SZ4, &Item.SZ5, &Item.SZ6};
  for (int i = 0; i < 6; ++i)
    if (!texts[i]->empty())
      AddRow(db.GetQualifierText("SZ" + std::to_string(i + 1), Item.Category), *texts[i], 0);
  const char flags[] = {Item.BOOL1, Item.BOOL2, Item.BOOL3, Item.BOOL4, Item.BOOL5, Item.BOOL6};
  for (int i = 0; i < 6; ++i)
    if (flags[i] != ' ')
      AddRow(db.GetQualifierText("BOOL" + std::to_string(i + 1), Item.Category),
             std::string("\xA7") + flags[i], 0);

  if (Item.Date > kFirstDate) AddRow(db.GetText(50079418), DateToStr(Item.Date), 0);

  const std::string links = db.GetText(99900495) + "/" + db.GetText(99900491);
  const std::string supplies = db.GetItemComSupplies(Item);
  if (!supplies.empty()) {
    AddHeading(main.OwnBrand.Name + " " + links);
    LabelColour = clWhite;
    ForEachId(supplies, [this](std::int32_t id) { AddSupplyRow(id); });
  }
  if (!Item.LinkedIds.empty() && ShowOEM) {
    AddHeading("OEM " + links);
    LabelColour = clWhite;
    ForEachId(Item.LinkedIds, [this](std::int32_t id) { AddSupplyRow(id); });
  }

  // Relations are collected first: the rows below look up other tables only,
  // but a list of its own keeps the scan independent of them.
  auto relationsOf = [&db](std::int32_t id) {
    std::vector<recItem2Item> out;
    dbItem2Item &table = db.Relations;
    if (table.Locate(id)) {
      recItem2Item rec = table.Rec;
      while (rec.Item == id) {
        out.push_back(rec);
        if (!table.ReadRecordTo(rec)) break;
      }
    }
    return out;
  };
  const bool printer = Item.Category >= 145100000 && Item.Category <= 145199999;
  bool haveHub = false;
  recItem hub;
  bool headed = false;
  for (const recItem2Item &rel : relationsOf(Item.Id)) {
    const bool kind =
        rel.Type == 1 || rel.Type == 2 || rel.Type == 3 || rel.Type == 4 || rel.Type == 6 || rel.Type == 7;
    if (!kind || (rel.Subtype != 1 && rel.Subtype != 8)) continue;
    if (!headed) {
      AddHeading(db.GetText(99900124));
      LabelColour = LightenColor(param.MainColor, 65);
      headed = true;
    }
    const recItem related = db.Items.GetRecord(rel.Related);
    AddRow(db.Items.GetRecord(2000 + rel.Type).LongText, related.LongText, rel.Related);
    if (printer && rel.Type == 6) {
      hub = related;
      haveHub = true;
    }
  }
  if (printer && haveHub) {
    for (const recItem2Item &rel : relationsOf(hub.Id)) {
      if (rel.Type != 6 || rel.Subtype != 5) continue;
      const recItem related = db.Items.GetRecord(rel.Related);
      AddRow("parent engine",
             "<html>" + listcells::Icon(listcells::kIconKey) + " " + related.LongText + "</html>",
             rel.Related);
    }
    if (!hub.SZ2.empty())
      AddRow("Deutsche Gr.Nr.", "<html>" + listcells::Icon(listcells::kIconDin) + " " + hub.SZ2 + "</html>",
             0);
    if (!hub.SZ3.empty())
      AddRow("Carma No", "<html>" + listcells::Icon(listcells::kIconCarma) + " " + hub.SZ3 + "</html>", 0);
  }

  // Reseller names are names, not captions: one longer than the column is cut
  // in any face, and does not narrow the values.
  const int widestCaption = widestLabel_;
  if (param.ResellerSwitch != 0) {
    std::vector<recResellerItem> entries;
    dbResellerItem &table = db.ResellerItems;
    if (table.Locate(Item.Id)) {
      recResellerItem rec = table.Rec;
      while (rec.ItemId == Item.Id) {
        entries.push_back(rec);
        if (!table.ReadRecordTo(rec)) break;
      }
    }
    if (!entries.empty()) {
      AddHeading("Reseller");
      LabelColour = LightenColor(param.MainColor, 81);
      for (const recResellerItem &entry : entries) {
        const recReseller reseller = db.Resellers.GetRecord(entry.ResellerId);
        if (AddRow(reseller.Name, entry.ArticleNo, 0))
          sg->SetCellData(0, sg->RowCount() - 1, entry.ResellerId);
      }
    }
  }

  tmrShowImg->SetEnabled(true);
  sg->SetTopRow(0);
  sg->SetRowHeight(0, 0);
  // The keyboard starts on the first row shown ("ID"), not the hidden one,
  // where a Tab into the details showed no frame and no row.
  if (sg->RowCount() > 1) sg->SetRow(1);
  // The design's labels fit its width in the design's face; in a wider one
  // "Pack quantity" lost its last letters.
  sg->SetColWidth(0, std::clamp(widestCaption, kLabelWidth, kWidestLabelWidth));
  FitSupplyRows();
}

std::string TFormItem::PictureAddress() const {
  // Built from the current Item each time. ShowPicture queues this address, and WebCopyFileDone
  // compares with it to see whether the same picture is still wanted.
  return FormMain->Parameter.PictureUrl.str() + std::to_string(Item.PictureId) + ".jpg";
}

void TFormItem::ShowPicture(bool download) {
  TDB61 &db = *FormMain->DB;
  if (db.LoadItemPicture(*img, Item.PictureId)) {
    ::SetVisible(lblZoom, Item.PictureId > 0);
    return;
  }
  if (!download) return;
  const std::uint8_t state = FormMain->FormHome ? FormMain->FormHome->ConnectionState : 3;
  if (state == 3 || !StartDownloads) return;
  const std::string address = PictureAddress();
  // A transfer still on its way for an item the panel has left would not be
  // stored; one that stalls would hold this picture up for good.
  if (std::any_of(DownloadQueue.begin(), DownloadQueue.end(),
                  [&](const TDownload &entry) { return entry.Started && entry.Address != address; }))
    WebCopy->Cancel();
  for (const TDownload &entry : DownloadQueue)
    if (entry.Address == address) return;
  DownloadQueue.push_back({address, db.DataFolder()});
  StartDownloads(*this);
}

void TFormItem::RunDownloads() {
  // A running transfer picks up the entries queued meanwhile when it ends.
  if (WebCopy->Busy()) return;
  QPointer<TFormItem> self(this);
  while (true) {
    // A picture queued for an item the panel has left since is not fetched: it
    // would not be stored, and the shown item's picture would wait behind it.
    const std::string shown = PictureAddress();
    std::erase_if(DownloadQueue,
                  [&](const TDownload &entry) { return !entry.Started && entry.Address != shown; });
    WebCopy->Items().Clear();
    for (TDownload &entry : DownloadQueue) {
      if (entry.Started) continue;
      entry.Started = true;
      TWebCopyItem &item = WebCopy->Items().Add();
      item.URL = entry.Address;
      item.TargetDir = entry.TargetFolder;
    }
    if (WebCopy->Items().Count() == 0) return;
    WebCopy->Execute();
    // The page (and this panel with it) may have been closed meanwhile.
    if (!self) return;
  }
}

void TFormItem::WebCopyFileDone(int index, const TWebCopyResult &result) {
  if (index < 0 || index >= static_cast<int>(DownloadQueue.size())) {
    DownloadQueue.clear();
    return;
  }
  // A picture that arrives after the panel moved on stays in the data folder.
  if (DownloadQueue[index].Address == PictureAddress() && StoreDownloadedPicture(*FormMain->DB, result))
    ShowPicture(false);
  DownloadQueue.erase(DownloadQueue.begin() + index);
}

void TFormItem::tmrShowImgTimer() {
  // Makes the repeating timer fire once per ShowItem.
  tmrShowImg->SetEnabled(false);
  ShowPicture(true);
}

void TFormItem::lblZoomClick() {
  ZoomItemPicture(this, FormMain, Item);
}

void TFormItem::imgImageMouseUp() {
  lblZoomClick();
}

void TFormItem::pnlMoreClick() {
  FormMain->OpenItemPage(Item);
}

void TFormItem::imgSmallClick() {
  // Remembers the width for imgBigClick, at least 270. Collapsing at 320 stores 320, and a second
  // click on the narrow panel keeps it.
  ExpandedWidth = std::max({Width(), ExpandedWidth, 270});
  // The host container is resized, not this form, and just the strip with the two buttons stays in
  // view.
  if (QWidget *parent = parentWidget()) ::SetWidth(parent, imgSmall->width());
}

void TFormItem::imgBigClick() {
  if (QWidget *parent = parentWidget()) ::SetWidth(parent, ExpandedWidth);
}

void TFormItem::sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                              bool &autoHandle) {
  FormMain->OpenLink(sender, row, col, anchor, autoHandle);
}

void TFormItem::sgClick() {
  const TGridRect sel = sg->Selection();
  // Only column 0 of a reseller row carries an id above zero; clicks elsewhere end at the next
  // line.
  const std::int64_t id = sg->CellData(sel.Left, sel.Top);
  if (id <= 0) return;
  FormMain->OpenResellerPage(FormMain->DB->Resellers.GetRecord(static_cast<std::int32_t>(id)));
}

void TFormItem::sgMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  try {
    int col = -1, row = -1;
    if (!sg->MouseToCell(x, y, col, row)) return;
    // The main form's handler is used just over cells that sgClick would act on.
    if (sg->CellData(col, row) > 0) FormMain->sgMouseMove(sg, shift, x, y);
  } catch (...) {
  }
}

void TFormItem::sgCanEditCell(int row, int col, bool &canEdit) {
  // White label cells belong to the supply sections, which set LabelColour to white; their labels
  // are the ones open for editing, and values in column 1 are not.
  canEdit = col == 0 && sg->Colors(0, row) == clWhite;
}
