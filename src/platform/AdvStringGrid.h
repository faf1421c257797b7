#pragma once
// The list grid of every catalogue screen: cells of Windows-1252 text in the
// cell markup of CellHtml.h, banded rows, per-cell colours and fonts, hidden
// rows (height 0) and columns (width 0), sizing, a stretch column, sorting that
// moves whole rows with their attributes, and link clicks reported to the
// screen (the grid itself never opens a link).
//
// Cells are addressed (column, row) as in the original's Cells[c][r]. Reads
// outside the grid give empty values; writes outside it are ignored.
// Programmatic changes of the selection raise no events; mouse and keyboard do.
#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CellHtml.h"
#include "CellMeasure.h"
#include "Graphics.h"
#include "RowPool.h"
#include "grid/CellTexts.h"

class QLineEdit;

struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TAdvStringGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Font style bits, the same values as the forms layer's fsBold, fsItalic,
  // fsUnderline and fsStrikeOut.
  static constexpr unsigned StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8;
  static constexpr int kStretchLast = -2;  // SetStretchColumn: the last column
  enum class ScrollBars { None, Horizontal, Vertical, Both };

  explicit TAdvStringGrid(QWidget *parent = nullptr);
  ~TAdvStringGrid() override;

  // ---- size ---------------------------------------------------------------
  int ColCount() const { return colCount_; }
  void SetColCount(int n);  // at least 1
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void SetRowCount(int n);  // at least 1; new rows get the default height
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);
  void SetFixedCols(int n);
  void AddRow();                        // one empty row at the end
  void InsertRows(int row, int count);  // empty rows before `row`
  void RemoveRows(int row, int count);  // keeps at least one row
  void ExchangeRows(int a, int b);      // whole rows, attributes included
  // Puts the data rows in a new order: order[k] is the row that goes to
  // FixedRows() + k. Ignored unless it names every data row once.
  void ReorderRows(const std::vector<int> &order);

  // ---- texts --------------------------------------------------------------
  std::string Cells(int col, int row) const;  // Windows-1252 bytes
  std::string_view CellView(int col, int row) const;  // no copy; valid until a cell of the grid changes
  void SetCells(int col, int row, const std::string &text);
  void SetCells(int col, int row, std::string &&text);
  QString CellText(int col, int row) const;
  void SetCellText(int col, int row, const QString &text);
  std::vector<std::string> ColTexts(int col) const;  // every row, top to bottom
  std::vector<std::string> RowTexts(int row) const;
  void SetRowTexts(int row, const std::vector<std::string> &texts);  // from column 0
  void ClearRow(int row);                                            // texts and cell attributes of one row
  void ClearAll();                                                   // texts and attributes of every cell
  QString PlainCellText(int col, int row) const;                     // without markup, lines "\n"

  // ---- geometry -----------------------------------------------------------
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);  // 0 hides the column
  // Shows or hides the scroll bars for the rows and columns it holds now and
  // stretches the stretch column to the room left, at once (else that waits
  // for the message loop, and for a grid not shown yet for its first show).
  void LayOutNow();
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);  // 0 hides the row
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int h);  // as the original: every row takes it
  void SetDefaultColWidth(int w);  // every column takes it
  int StretchColumn() const { return stretchColumn_; }
  void SetStretchColumn(int col);  // -1 none, kStretchLast the last column
  // Widths and heights to content. Every cell is measured, hidden rows and
  // columns included; fixed cells only with doFixed. Merged cells count for
  // heights only.
  void AutoSizeCells(bool doFixed, int extraWidth, int extraHeight);  // exact fit
  void AutoGrowCells(bool doFixed, int extraWidth, int extraHeight);  // only enlarges
  void AutoSizeColumns(bool doFixedCols, int padding);
  // Threads sizing may use for a long list: 0 (the default) as many as the
  // machine has, up to 8; 1 this thread only. For tests and benchmarks.
  static void SetSizingThreads(unsigned threads);
  // Bytes every grid of the program holds for its cells' texts and long
  // lists' rows (what a closed page gives back).
  static std::size_t CellStoreBytes();
  // Styles the grid keeps for its cells (equal ones once; every button one).
  std::size_t StyleCount() const { return styles_.size(); }
  int ContentWidth(int col, int row) const;  // what sizing measures
  int ContentHeight(int col, int row) const;
  int TextWidth(const std::string &text) const;  // plain text in the grid font
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int VisibleRowCount() const;  // rows of the default height that fit below the fixed rows
  bool HorizontalScrollBarShown() const;
  int HorizontalScrollBarHeight() const;
  void SetScrollBars(ScrollBars s);
  // Where a cell lies in viewport coordinates (the whole span of a merged
  // cell); empty when hidden or scrolled out of view.
  QRect CellRect(int col, int row) const;
  // The cell under a viewport point; false (and -1, -1) when none.
  bool MouseToCell(int x, int y, int &col, int &row) const;
  // The href of the link under a viewport point; empty when none.
  std::string AnchorAt(int x, int y) const;

  // ---- selection ----------------------------------------------------------
  int Row() const { return row_; }
  void SetRow(int row);  // current row; selects it and scrolls it into view
  TGridRect Selection() const { return sel_; }
  void SetSelection(const TGridRect &r);
  void SelectRows(int top, int count);  // count 0: nothing selected
  void SetRowSelect(bool on);

  // ---- look ---------------------------------------------------------------
  // Grid colour (background of cells without a colour), text colour and font
  // live in the widget's palette (Base, Text) and font, as for every control.
  TColor Color() const;
  void SetColor(TColor c);
  TColor FontColor() const;
  void SetFontColor(TColor c);
  QFont FixedFont() const { return fixedFont_; }
  void SetFixedFont(const QFont &f);
  TColor FixedColor() const { return fixedColor_; }
  TColor GridLineColor() const { return gridLineColor_; }
  void SetGridLineColor(TColor c);
  void SetHorzLines(bool on);
  bool VertLines() const { return vertLines_; }
  void SetVertLines(bool on);
  bool Banding() const { return banding_; }
  void SetBanding(bool on, TColor primary, TColor secondary);
  TColor SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor c);
  TColor SelectionTextColor() const { return selectionTextColor_; }
  void SetSelectionTextColor(TColor c);
  void SetShowSelection(bool on);
  void SetURLColor(TColor c);
  void SetHintShowCells(bool on) { hintShowCells_ = on; }
  bool HintShowCells() const { return hintShowCells_; }
  void SetHintShowLargeText(bool on) { hintShowLargeText_ = on; }
  bool HintShowLargeText() const { return hintShowLargeText_; }
  // The hint shown over a viewport point: the cell's text without markup.
  QString HintAt(int x, int y) const;
  // The user may drag a column's right edge in the fixed rows.
  void SetColSizing(bool on);
  void SetEditing(bool on) { editing_ = on; }  // cells may be edited where OnCanEditCell allows
  // The editor only selects and copies: what is typed there changes nothing.
  void SetEditorReadOnly(bool on) { editorReadOnly_ = on; }
  // The icons that "<img src=\"idx:K\">" names (the main window's ilColors).
  void SetGridImages(const QList<QPixmap> &images);
  const QList<QPixmap> &GridImages() const { return images_; }

  // ---- attributes of one cell (they move with their row when sorting) -----
  TColor Colors(int col, int row) const;  // own background, clNone when none
  void SetColors(int col, int row, TColor c);
  TColor FontColors(int col, int row) const;  // own text colour, clNone when none
  void SetFontColors(int col, int row, TColor c);
  unsigned FontStyles(int col, int row) const;  // own style bits, else the grid font's
  void SetFontStyles(int col, int row, unsigned styles);
  int FontSizes(int col, int row) const;  // own point size, else the grid font's
  void SetFontSizes(int col, int row, int points);
  TColor RowColor(int row) const;  // clNone when none
  void SetRowColor(int row, TColor c);
  std::int64_t CellData(int col, int row) const;  // a number the screen keeps in a cell
  void SetCellData(int col, int row, std::int64_t v);
  void AddCheckBox(int col, int row, bool checked);
  void RemoveCheckBox(int col, int row);
  bool HasCheckBox(int col, int row) const;
  bool CheckBoxState(int col, int row) const;
  // A small button drawn before the cell's text; clicks raise OnButtonClick.
  void AddButton(int col, int row, int width, int height, const QString &caption);
  bool HasButton(int col, int row) const;
  // The cell's text breaks into lines at its width (painting, hit-testing and
  // sizing alike); off by default. Its row keeps the height it is given.
  void SetCellWordWrap(int col, int row, bool on);
  bool CellWordWrap(int col, int row) const;
  // The cell takes spanX columns of its row (cut at the grid's edge); the
  // covered cells are not drawn.
  void MergeCells(int col, int row, int spanX);

  // ---- what painting and printing use --------------------------------------
  QFont CellFont(int col, int row) const;         // fixed or grid font with the cell's own style and size
  TColor CellBackground(int col, int row) const;  // as painted, selection aside
  TColor CellTextColor(int col, int row) const;   // as painted, selection aside
  // The cell's laid-out runs; with a device, measured on it with the cell's
  // screen pixel size (for printing through a scaled painter).
  cellhtml::Layout CellLayout(int col, int row, const QPaintDevice *metrics = nullptr) const;
  // Paints a cell's content (check box, button, text, links and icons) into
  // rect, placed as on screen; background only when withBackground. rect is in
  // the painter's logical units, one unit per screen pixel: a print routine
  // scales the painter (QPainter::scale) to map them onto printer pixels.
  void PaintCell(QPainter &painter, const QRect &rect, int col, int row, bool withBackground) const;

  // ---- sorting --------------------------------------------------------------
  // Data rows ascending by the column's text (byte order, stable); fixed rows
  // stay. Heights, colours, fonts and the rest move with their rows.
  void SortByColumn(int col);
  // Data rows ascending by keys[k], the key of row FixedRows() + k (byte
  // order, stable); a key list of another length changes nothing.
  void SortByKeys(const std::vector<std::string_view> &keys);

  // ---- the number the screens keep on the grid -------------------------------
  int Tag() const { return tag_; }
  void SetTag(int t) { tag_ = t; }

  // ---- events (the sender first) -------------------------------------------
  std::function<void(TAdvStringGrid *, int row, int col, const std::string &anchor, bool &autoHandle)>
      OnAnchorClick;
  std::function<void(TAdvStringGrid *)> OnClick;  // a left click on a cell outside the fixed rows and columns
  std::function<void(TAdvStringGrid *)> OnDblClick;  // a left double click on a cell
  std::function<void(TAdvStringGrid *, int row, int col)> OnClickCell;
  std::function<void(TAdvStringGrid *, int left, int top, int right, int bottom)> OnSelectionChanged;
  std::function<void(TAdvStringGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
  std::function<void(TAdvStringGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;
  std::function<void(TAdvStringGrid *, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
  // key: the Windows key code (Esc 27, Enter 13, letters upper case, ...).
  std::function<void(TAdvStringGrid *, int &key, Qt::KeyboardModifiers)> OnKeyDown;
  std::function<void(TAdvStringGrid *, int &key, Qt::KeyboardModifiers)> OnKeyUp;
  std::function<void(TAdvStringGrid *, Qt::KeyboardModifiers, QPoint, bool &handled)> OnMouseWheelDown;
  std::function<void(TAdvStringGrid *, Qt::KeyboardModifiers, QPoint, bool &handled)> OnMouseWheelUp;
  std::function<void(TAdvStringGrid *, int row, int col, bool &canEdit)> OnCanEditCell;
  std::function<void(TAdvStringGrid *, int col, int row)> OnButtonClick;

  static int WindowsKeyCode(int qtKey);

 protected:
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  // Tab passes over a grid of no size or in a panel of no size (a list its
  // page shrinks to nothing when it has no rows), where the focus would
  // vanish from the screen.
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  bool viewportEvent(QEvent *e) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent *e) override;

 private:
  struct CellButton {
    int w = 0, h = 0;
    QString caption;
  };
  // What a cell holds beside its text. Cells share these: a list's cells
  // have a handful of different ones.
  struct CellStyle {
    TColor color = clNone;
    TColor fontColor = clNone;
    int fontStyles = -1;  // -1: the grid font's
    int fontSize = 0;     // 0: the grid font's
    std::int64_t data = 0;
    int spanX = 1;
    bool hasCheck = false, checked = false;
    bool wordWrap = false;
    std::shared_ptr<const CellButton> button;
    bool operator==(const CellStyle &) const = default;
  };
  struct CellStyleHash {
    std::size_t operator()(const CellStyle &s) const;
  };
  // Long lists hold millions of these: the text lies in texts_, the rest in
  // styles_ (0: nothing of its own).
  struct Cell {
    std::uint32_t text = 0, length = 0;
    std::uint32_t style = 0;
  };
  using CellVector = std::vector<Cell, TRowPoolAllocator<Cell>>;
  struct RowData {
    CellVector cells;
    int height = 0;
    TColor color = clNone;
    bool mayHaveMerge = false;  // set by MergeCells: rows without one skip the merge search
  };

  std::string_view TextOf(const Cell &c) const { return texts_.View(c.text, c.length); }
  const CellStyle &StyleOf(const Cell &c) const { return styles_[c.style]; }
  void StoreText(int col, int row, Cell &c, std::string_view text);
  void DropText(Cell &c);  // the cell's text is garbage now
  void DropTexts(std::size_t fromRow, std::size_t toRow);
  void CompactTextsIfWasteful();
  void CompactTexts();
  // Sets one attribute: field and value name the change, so that the same
  // change on the next row finds its style without a lookup.
  enum class StyleField { Color, FontColor, FontStyles, FontSize, Data, Check, Button, WordWrap, Span };
  template <typename Change>
  void Restyle(Cell &c, StyleField field, std::int64_t value, const Change &change);
  std::uint32_t InternStyle(const CellStyle &s);
  void ClearStyles();
  void DropUnusedStylesIfMany();
  // Sizing's estimate of a cell (see CellMeasure.h), kept until the event
  // loop turns: the sizings of one fill share it. 0: none.
  void ForgetEstimate(int col, int row) const;
  void ForgetEstimates() const;
  void GiveBackAfterFill();
  void KeepEstimates() const;
  const Cell *At(int col, int row) const;
  Cell *At(int col, int row);
  const cellhtml::Layout &ScreenLayout(int col, int row) const;
  // Sizing (AutoSize..., AutoGrowCells): see grid/Sizing.cpp.
  struct SizingFonts {
    struct Key {
      bool fixed;
      int styles, size;
      bool operator==(const Key &) const = default;
    };
    std::vector<std::pair<Key, cellhtml::WidthModel *>> models;
    std::vector<QSize> iconSizes;
  };
  struct SizingPending {  // what a worker thread could not estimate yet
    std::vector<SizingFonts::Key> keys;
    std::vector<cellhtml::Missing> pairs;  // per model of SizingFonts::models
  };
  void SizeCells(bool doFixedRows, bool doFixedCols, bool widths, bool heights, int extraW, int extraH,
                 bool exact);
  cellhtml::Estimate EstimateContent(int col, int row, SizingFonts &fonts, SizingPending *pending) const;
  void EstimateRowsInParallel(int firstRow, int rows, int cols, SizingFonts &fonts,
                              const std::function<bool(int, SizingPending *)> &estimateRow) const;
  void MeasureMissed(SizingFonts &fonts, const std::vector<SizingPending> &pending) const;
  QFont FontFor(const SizingFonts::Key &key) const;
  SizingFonts::Key FontKeyOf(int col, int row) const;
  struct LaidOutKey {
    std::string_view text;
    SizingFonts::Key font;
    bool operator==(const LaidOutKey &) const = default;
  };
  struct LaidOutKeyHash {
    std::size_t operator()(const LaidOutKey &k) const;
  };
  struct LaidOut {
    qreal width = 0;
    bool offEstimate = false;
  };
  struct SizingPass;
  bool EstimateSizingRow(SizingPass &pass, int row, SizingPending *pending) const;
  bool LayOutNearWidest(SizingPass &pass, int col, int &width) const;
  int SizedColumnWidth(SizingPass &pass, int col) const;
  int SizedRowHeight(SizingPass &pass, int row) const;
  int SpanForSizing(int col, int row) const;  // 0 inside a merge
  static int CellExtraWidth(const CellStyle &s);  // margins, check box and button beside the text
  static int CellHeightFor(const CellStyle &s, qreal textHeight);
  // Width a wrapped cell's text may take (0: the cell does not wrap).
  int WrapWidth(int col, int row) const;
  QPointF ContentOrigin(const QRect &cellRect, const CellStyle &style, const cellhtml::Layout &layout) const;
  TColor PaintedBackground(const CellStyle &style, int col, int row, int bandOrdinal) const;
  void PaintRow(QPainter &p, const QRect &area, int row, int y, int bandOrdinal) const;
  // The dotted frame around the current cell (the current row with row
  // selection) while the grid has the keyboard focus.
  void PaintFocusFrame(QPainter &p) const;
  QRect CheckBoxRect(const QRect &cellRect) const;
  QRect ButtonRect(const QRect &cellRect, const CellStyle &style) const;
  int ColLeft(int col) const;  // viewport x of a column's left edge
  int RowTop(int row) const;   // viewport y of a row's top edge; INT_MIN above view
  bool BaseOfMerge(int col, int row, int &baseCol, int &baseRow) const;
  void ApplyStretch();
  // Row and size changes mark the scroll bars stale; one update follows at
  // the next event-loop turn or where geometry is read, whichever comes first.
  void UpdateGeometryLater();
  void FlushGeometry() const;
  void UpdateScrollBars();
  void Invalidate();
  // Rows of a short list go back to the heap, so the pool can return its chunks.
  void UnpoolShortList();
  void SelectCellByUser(int col, int row, bool raiseEvent);
  void ScrollRowIntoView(int row);
  void MoveCurrentRow(int delta);
  // Rows of one Page Up (dir -1) or Down (1) from the current row: as many
  // as are shown at once, in the grid or in the scroll box it sits in.
  int KeyPageRows(int dir) const;
  // In a scroll box, scrolls the box so that the row is shown.
  void ShowRowInScrollBox(int row);
  bool IsSelected(int col, int row) const;
  void BeginEdit(int col, int row);
  void EndEdit(bool commit);
  int DataAreaHeight() const;
  int ColumnEdgeAt(int x, int y) const;
  int MaxTopRow() const;

  TRowPool rowPool_;  // the cells of long lists' rows; outlives rows_
  TCellTexts texts_;
  std::size_t garbage_ = 0;  // bytes in texts_ no cell shows (at most)
  std::vector<CellStyle> styles_{CellStyle()};
  std::unordered_map<CellStyle, std::uint32_t, CellStyleHash> styleIndex_;
  struct StyleMemo {
    std::uint32_t from = UINT32_MAX;
    StyleField field = StyleField::Color;
    std::int64_t value = 0;
    std::uint32_t to = 0;
  };
  std::array<StyleMemo, 64> styleMemo_{};
  mutable std::vector<std::uint64_t> estimates_;  // per row and column, see ForgetEstimate
  mutable unsigned estimatesGen_ = 0;
  mutable bool estimatesDropQueued_ = false;
  bool giveBackQueued_ = false;
  std::vector<RowData> rows_;
  int colCount_ = 2;
  std::vector<int> colWidths_;
  int fixedRows_ = 1, fixedCols_ = 0;
  int defaultRowHeight_ = 24, defaultColWidth_ = 64;
  int stretchColumn_ = -1;
  int stretchMin_ = 0;
  int topRow_ = 1;
  int hOffset_ = 0;
  int row_ = 1, col_ = 0;
  TGridRect sel_{0, 1, 0, 1};
  bool rowSelect_ = false;
  QFont fixedFont_;
  bool fixedFontSet_ = false;
  TColor fixedColor_ = clBtnFace;
  TColor gridLineColor_ = clSilver;
  bool horzLines_ = true, vertLines_ = true;
  bool banding_ = true;
  TColor bandPrimary_ = clInfoBk, bandSecondary_ = clWindow;
  TColor selectionColor_ = RGBColor(0, 120, 215);
  TColor selectionTextColor_ = clWhite;
  bool showSelection_ = true;
  TColor urlColor_ = clBlue;
  bool hintShowCells_ = false, hintShowLargeText_ = false;
  bool editing_ = false;
  QList<QPixmap> images_;
  ScrollBars scrollBars_ = ScrollBars::Both;
  int tag_ = 0;
  unsigned layoutGen_ = 1;
  bool inScrollUpdate_ = false;
  mutable bool geometryPending_ = false;
  bool updatePending_ = false;  // a repaint was asked for and has not come yet
  // Cells with the same text, font and wrap width share one layout: list
  // columns repeat makers, kinds and captions on thousands of rows.
  struct LayoutKey {
    int font;
    int wrap;
    std::string text;
    bool operator==(const LayoutKey &) const = default;
  };
  struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey &k) const;
  };
  mutable std::vector<QFont> layoutFonts_;
  mutable std::unordered_map<LayoutKey, std::unique_ptr<cellhtml::Layout>, LayoutKeyHash> sharedLayouts_;
  mutable unsigned sharedLayoutsGen_ = 0;
  // mouse press on a link or a button, resolved on release
  std::string pressedAnchor_;
  int pressCol_ = -1, pressRow_ = -1;
  // Where the pressed cell lay when pressed: the press may scroll it into view.
  int pressTopRow_ = 0;
  QRect pressRect_;
  bool pressOnButton_ = false;
  bool colSizing_ = false;
  int sizingCol_ = -1, sizingStartX_ = 0, sizingStartW_ = 0;
  QLineEdit *editor_ = nullptr;
  bool editorReadOnly_ = false;
  int editCol_ = -1, editRow_ = -1;
  // Keys pressed while the grid had the focus and not yet released (Qt keys).
  std::vector<int> keysDown_;
};
