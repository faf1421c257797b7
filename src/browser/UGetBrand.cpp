#include "UGetBrand.h"

#include <QPainter>
#include <QPainterPath>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ExtCtrls.h"
#include "Main.h"
#include "Timer.h"
#include "UBrandList.h"
#include "UDB61.h"
#include "USeek.h"

namespace {

constexpr int kClientWidth = 331, kClientHeight = 546;
constexpr int kRowHeight = 17;

// Works byte by byte, so the length stays the same. The cast to unsigned char keeps bytes above
// 127 from reaching AnsiUpperChar as negative numbers.
std::string AnsiUpper(const std::string &text) {
  std::string result = text;
  for (char &c : result) c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return result;
}

QImage FramePicture() {
  QImage image(283, 31, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(160, 160, 160), 1));
  p.setBrush(Qt::white);
  // The half-pixel inset centres the 1-pixel pen on whole pixels, so the outline is sharp and
  // stays inside the image.
  p.drawRoundedRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1), 14, 14);
  return image;
}

QImage MagnifierPicture() {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 2.5));
  p.drawEllipse(QRectF(3, 3, 12, 12));
  p.setPen(QPen(QColor(90, 90, 90), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14, 14), QPointF(20, 20));
  return image;
}

}  // namespace

TFormGetBrand::TFormGetBrand(QWidget *owner) : TForm(owner) {
  setObjectName("FormGetBrand");
  CreateLayout();
}

void TFormGetBrand::CreateLayout() {
  SetBorderStyle(bsToolWindow);
  SetClientSize(kClientWidth, kClientHeight);

  pnlTop = new TPanel(this);
  pnlTop->setObjectName("pnlTop");
  ::SetHeight(pnlTop, 41);
  SetAlign(pnlTop, alTop);
  pnlTop->SetColor(clWhite);
  imgSeek = new TImage(pnlTop);
  imgSeek->setObjectName("imgSeek");
  imgSeek->SetPicture(FramePicture());
  ::SetBounds(imgSeek, 8, 5, 283, 31);
  edtSeek = new TEdit(pnlTop);
  edtSeek->setObjectName("edtSeek");
  ::SetBounds(edtSeek, 22, 10, 255, 21);
  edtSeek->SetBorderNone(true);
  edtSeek->SetCharCase(ecUpperCase);
  {
    TFont font = edtSeek->Font();
    font.SetColor(clMaroon);
    font.SetStyle(fsBold);
  }
  imgMagnifier = new TImage(pnlTop);
  imgMagnifier->setObjectName("imgMagnifier");
  imgMagnifier->SetPicture(MagnifierPicture());
  ::SetBounds(imgMagnifier, 298, 8, 24, 24);

  pnlBottom = new TPanel(this);
  pnlBottom->setObjectName("pnlBottom");
  ::SetHeight(pnlBottom, 36);
  SetAlign(pnlBottom, alBottom);
  btnOK = new TButton(pnlBottom, "&OK");
  btnOK->setObjectName("btnOK");
  btnOK->SetModalResult(mrOk);
  btnOK->OnClick = [this] { btnOKClick(); };
  ::SetBounds(btnOK, 160, 6, 75, 25);
  btnCancel = new TButton(pnlBottom, "&Cancel");
  btnCancel->setObjectName("btnCancel");
  btnCancel->SetModalResult(mrCancel);
  ::SetBounds(btnCancel, 245, 6, 75, 25);

  pnlAZ = new TPanel(this);
  pnlAZ->setObjectName("pnlAZ");
  ::SetWidth(pnlAZ, 27);
  SetAlign(pnlAZ, alLeft);
  for (int i = 0; i < 26; ++i) {
    TPanel *letter = new TPanel(pnlAZ);
    const char c = static_cast<char>('A' + i);
    letter->setObjectName(QStringLiteral("pnl") + QChar(c));
    letter->SetCaption(QString(QChar(c)));
    {
      TFont font = letter->Font();
      font.SetColor(clWhite);
      font.SetStyle(fsBold);
    }
    SetCursor(letter, crHandPoint);
    letter->OnClick = [this, letter] { pnlClick(letter); };
    pnlLetters[static_cast<std::size_t>(i)] = letter;
  }
  pnlAZ->OnResize = [this] { LayoutLetters(); };

  sg = new TAdvStringGrid(this);
  sg->setObjectName("sg");
  sg->SetFixedRows(0);
  sg->SetFixedCols(0);
  sg->SetColCount(3);
  sg->SetRowCount(1);
  sg->SetDefaultRowHeight(kRowHeight);
  sg->SetRowSelect(true);
  SetAlign(sg, alClient);
  // A click chooses; the arrow keys only move (the grid reports their moves
  // as clicks), Enter chooses the row they reached.
  sg->OnMouseDown = [this](TAdvStringGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    mousePressed_ = true;
  };
  sg->OnKeyDown = [this](TAdvStringGrid *, int &, Qt::KeyboardModifiers) { mousePressed_ = false; };
  sg->OnClick = [this](TAdvStringGrid *) {
    if (!mousePressed_) return;
    mousePressed_ = false;
    sgClick();
  };
  sg->OnKeyUp = [this](TAdvStringGrid *, int &key, Qt::KeyboardModifiers) {
    // Not on a row that the filter hid.
    if (key == 13 && RowShown(sg->Row())) sgClick();
  };
  sg->OnDblClick = [this](TAdvStringGrid *) { sgClick(); };
  sg->OnMouseMove = [this](TAdvStringGrid *, Qt::KeyboardModifiers, int x, int y) { sgMouseMove(x, y); };

  tmr = new TTimer(this, 200);
  tmr->setObjectName("tmr");
  tmr->OnTimer = [this] { tmrTimer(); };
  edtSeek->OnChange = [this] { edtSeekChange(); };
  edtSeek->OnKeyPress = [this](QChar &key) { edtSeekKeyPress(key); };
  // Typing narrows the list at every showing, also after a click in the list
  // chose last time (the list kept the keys then, and Enter chose again); the
  // text of last time is selected, so that a new name replaces it.
  OnShow = [this] {
    edtSeek->setFocus();
    edtSeek->selectAll();
  };

  RealignControls(this);
  LayoutLetters();
}

void TFormGetBrand::LayoutLetters() {
  const int h = ::ClientHeight(pnlAZ);
  for (int i = 0; i < 26; ++i) {
    // Multiplying before dividing spreads the remainder over the strip, and the last letter ends
    // exactly at h. With h = 500 the first letters span 0-19, 19-38, 38-57 and 57-76, then the
    // fifth takes 76-96, one pixel more.
    const int top = h * i / 26, bottom = h * (i + 1) / 26;
    ::SetBounds(pnlLetters[static_cast<std::size_t>(i)], 1, top + 1, ::ClientWidth(pnlAZ) - 2,
                std::max(1, bottom - top - 2));
  }
}

// Brings the grid back to one blank row and forgets the hovered row, which might not exist in the
// next list. Columns 1 and 2 get width 0: they carry id and rank for the code, not for the user.
void TFormGetBrand::Prepare() {
  if (FormMain) {
    FormMain->StyleGrid(sg);
    for (TPanel *letter : pnlLetters) letter->SetColor(FormMain->Parameter.LetterColor);
  }
  Count = 0;
  HoverRow = 0;
  sg->ClearAll();
  sg->SetRowCount(1);
  sg->SetColCount(3);
  sg->SetColWidth(0, std::max(0, sg->width() - 30));
  sg->SetColWidth(1, 0);
  sg->SetColWidth(2, 0);
}

void TFormGetBrand::FillBrands() {
  Prepare();
  // The check follows Prepare, so without a database the popup shows an empty list and not the
  // previous one.
  if (!FormMain || !FormMain->DB) return;
  // Filled in the maker-list order of the search, so both agree name by name.
  const std::vector<recBrand> brands = BrandsSortedByName(FormMain->DB->Brands);
  std::vector<std::string> names;
  names.reserve(brands.size());
  for (const recBrand &brand : brands) {
    // The grid grows before the cells are written, because Count is the index of the new row until
    // it is raised at the end of the pass.
    sg->SetRowCount(Count + 1);
    sg->SetCells(0, Count, brand.Name);
    sg->SetCells(1, Count, std::to_string(brand.Id));
    sg->SetCells(2, Count, std::to_string(brand.Rank));
    sg->SetFontSizes(0, Count, brand.Rank < 4 ? 8 : 10);
    sg->SetRowHeight(Count, sg->DefaultRowHeight());
    names.push_back(UpperCase(brand.Name));
    ++Count;
  }
  // The names are handed over only if the search has no list yet; later fills leave the existing
  // one alone.
  if (!HaveSeekBrandList()) SetSeekBrandList(std::move(names));
}

void TFormGetBrand::FillResellers() {
  Prepare();
  if (!FormMain || !FormMain->DB) return;
  dbReseller &table = FormMain->DB->Resellers;
  // Reading moves the table's position, so each fill must rewind or it would start where the last
  // reader stopped.
  table.SetPosition(0);
  recReseller reseller;
  while (!table.Eof() && table.ReadRecordTo(reseller)) {
    sg->SetRowCount(Count + 1);
    sg->SetCells(0, Count, reseller.Name);
    sg->SetCells(1, Count, std::to_string(reseller.Id));
    sg->SetRowHeight(Count, sg->DefaultRowHeight());
    ++Count;
  }
  // Sorted after filling, since the records arrive in table order; the brands are sorted before
  // they are written.
  FormMain->SortGrid(sg, 0);
}

// The row height is the only record of whether a row is filtered out; there is no separate flag.
bool TFormGetBrand::RowShown(int row) const {
  return sg->RowHeight(row) > 0;
}

void TFormGetBrand::SetRowShown(int row, bool shown) {
  sg->SetRowHeight(row, shown ? sg->DefaultRowHeight() : 0);
}

void TFormGetBrand::FilterByLetter(char letter) {
  TWaitCursor wait;
  const unsigned char wanted = AnsiUpperChar(static_cast<unsigned char>(letter));
  // Visits hidden rows too, so a new letter replaces the previous filter. A row without a name
  // matches no letter and is hidden.
  for (int r = 0; r < sg->RowCount(); ++r) {
    const std::string name = sg->Cells(0, r);
    SetRowShown(r, !name.empty() && AnsiUpperChar(static_cast<unsigned char>(name[0])) == wanted);
  }
}

void TFormGetBrand::pnlClick(TPanel *sender) {
  const std::string caption = QStringToAnsi(sender->Caption());
  if (caption.empty()) return;
  FilterByLetter(caption[0]);
}

void TFormGetBrand::edtSeekChange() {
  // Switching off and on restarts the interval, so the filter runs 200 ms after the last change
  // and not once per key.
  tmr->SetEnabled(false);
  tmr->SetEnabled(true);
}

void TFormGetBrand::tmrTimer() {
  // Switched off first so that one pause gives one run; otherwise the filter would repeat every
  // 200 ms and undo a letter chosen meanwhile.
  tmr->SetEnabled(false);
  TWaitCursor wait;
  const std::string text = AnsiUpper(edtSeek->AnsiText());
  int first = -1;
  for (int r = 0; r < sg->RowCount(); ++r) {
    // An empty text occurs in no name: emptying the field hides every row.
    const bool shown = !text.empty() && AnsiUpper(sg->Cells(0, r)).find(text) != std::string::npos;
    SetRowShown(r, shown);
    if (shown && first < 0) first = r;
  }
  // Selecting the first match lets Enter accept it. Without a match the selected row stays as it
  // was.
  if (first >= 0) sg->SetRow(first);
}

void TFormGetBrand::edtSeekKeyPress(QChar &key) {
  if (key != QChar(13)) return;
  const std::string text = AnsiUpper(edtSeek->AnsiText());
  // Enter needs the whole name, ignoring case: with "Abc" selected, "abc" accepts it but "ab" does
  // nothing.
  if (AnsiUpper(sg->Cells(0, sg->Row())) == text) sgClick();
}

void TFormGetBrand::sgClick() {
  const int row = sg->Row();
  SelectedName = sg->Cells(0, row);
  SelectedId = StrToInt(sg->Cells(1, row));
  SetModalResult(mrOk);
}

void TFormGetBrand::btnOKClick() {
  // Before any choice OK takes the name shown selected; with none shown it is
  // no choice. The empty record's page would open otherwise.
  if (SelectedId == 0) {
    const int row = sg->Row();
    std::int32_t id = 0;
    if (row >= 0 && row < sg->RowCount() && RowShown(row) && TryStrToInt(sg->Cells(1, row), id) && id != 0) {
      SelectedName = sg->Cells(0, row);
      SelectedId = id;
    }
  }
  btnOK->SetModalResult(SelectedId == 0 ? mrCancel : mrOk);
}

void TFormGetBrand::sgMouseMove(int x, int y) {
  try {
    int col = -1, row = -1;
    if (!sg->MouseToCell(x, y, col, row)) return;
    // Clearing before setting matters when the mouse stays on one row: in the reverse order that
    // row would lose its underline.
    sg->SetFontStyles(0, HoverRow, 0);
    sg->SetFontStyles(0, row, TAdvStringGrid::StyleUnderline);
    HoverRow = row;
  } catch (...) {
  }
}
