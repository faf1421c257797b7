// Widths and heights to content: estimates from the font's widths (see
// CellMeasure.h), on several threads for a long list, and layouts only for the
// cells that decide a column's width.
#include <QFontMetrics>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "CellMeasure.h"
#include "GridInternal.h"

using namespace gridinternal;

int TAdvStringGrid::TextWidth(const std::string &text) const {
  return QFontMetrics(font()).horizontalAdvance(AnsiToQString(text));
}

int TAdvStringGrid::ContentWidth(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return 0;
  return static_cast<int>(std::ceil(ScreenLayout(col, row).Size().width())) + CellExtraWidth(StyleOf(*c));
}

int TAdvStringGrid::ContentHeight(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return 0;
  return CellHeightFor(StyleOf(*c), ScreenLayout(col, row).Size().height());
}

// Sizing reads every cell. Shaping each text would cost seconds on a long
// list, so a cell's size comes from its estimate (CellMeasure.h): heights are
// exact; for a column's width the cells estimated widest are laid out, up to
// kMeasuredPerColumn different texts within kNearWidest of the widest, and
// their real widths replace their estimates. Where one of those is off by
// more than half of kNearWidest, the font does not suit the estimate and the
// whole column is laid out. Wrapped cells and markup the estimate does not
// read are always laid out.
namespace {
constexpr qreal kNearWidest = 4;
constexpr std::size_t kMeasuredPerColumn = 64;
constexpr std::size_t kNearSorted = 512;
constexpr std::size_t kParallelCells = 20000;  // below this, threads cost more than they save
std::atomic<unsigned> sizingThreads{0};
}  // namespace

void TAdvStringGrid::SetSizingThreads(unsigned threads) {
  sizingThreads = threads;
}

int TAdvStringGrid::SpanForSizing(int col, int row) const {
  int bc, br;
  if (BaseOfMerge(col, row, bc, br)) return 0;
  return StyleOf(*At(col, row)).spanX;
}

int TAdvStringGrid::CellExtraWidth(const CellStyle &s) {
  int w = 2 * kMarginX;
  if (s.hasCheck) w += kCheckSize + kCheckGap;
  if (s.button) w += s.button->w + kCheckGap;
  return w;
}

int TAdvStringGrid::CellHeightFor(const CellStyle &s, qreal textHeight) {
  int h = static_cast<int>(std::ceil(textHeight));
  if (s.hasCheck) h = std::max(h, kCheckSize);
  if (s.button) h = std::max(h, s.button->h);
  return h + 2 * kMarginY;
}

// A kept estimate: bit 63 set, bit 62 ok, then the height and the width in
// 1/64 pixel (estimates are multiples of it; any other is not kept).
namespace {
constexpr std::uint64_t kKept = 1ull << 63, kKeptOk = 1ull << 62;

std::uint64_t PackEstimate(const cellhtml::Estimate &e) {
  const qreal w = e.width * 64, h = e.height * 64;
  if (e.incomplete || w < 0 || h < 0 || w >= 4294967296.0 || h >= 1073741824.0 || w != std::floor(w) ||
      h != std::floor(h))
    return 0;
  return kKept | (e.ok ? kKeptOk : 0) | static_cast<std::uint64_t>(h) << 32 | static_cast<std::uint64_t>(w);
}

cellhtml::Estimate UnpackEstimate(std::uint64_t kept) {
  cellhtml::Estimate e;
  e.ok = kept & kKeptOk;
  e.width = static_cast<qreal>(kept & 0xFFFFFFFFull) / 64;
  e.height = static_cast<qreal>((kept >> 32) & 0x3FFFFFFFull) / 64;
  return e;
}
}  // namespace

void TAdvStringGrid::ForgetEstimate(int col, int row) const {
  const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) + static_cast<std::size_t>(col);
  if (i < estimates_.size()) estimates_[i] = 0;
}

void TAdvStringGrid::ForgetEstimates() const {
  std::vector<std::uint64_t>().swap(estimates_);
}

// The estimates kept for this sizing: all of them again after the layout
// generation or the grid's shape changed.
void TAdvStringGrid::KeepEstimates() const {
  const std::size_t cells = rows_.size() * static_cast<std::size_t>(colCount_);
  if (estimates_.size() != cells || estimatesGen_ != layoutGen_) {
    ForgetEstimates();
    estimates_.assign(cells, 0);
    estimatesGen_ = layoutGen_;
  }
  if (estimatesDropQueued_) return;
  estimatesDropQueued_ = true;
  QMetaObject::invokeMethod(
      const_cast<TAdvStringGrid *>(this),
      [this] {
        estimatesDropQueued_ = false;
        ForgetEstimates();
      },
      Qt::QueuedConnection);
}

cellhtml::Estimate TAdvStringGrid::EstimateContent(int col, int row, SizingFonts &fonts, SizingPending *pending) const {
  const Cell *c = At(col, row);
  if (!c || StyleOf(*c).wordWrap) return {};
  const std::size_t kept = static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) + static_cast<std::size_t>(col);
  if (kept < estimates_.size() && estimates_[kept] != 0) return UnpackEstimate(estimates_[kept]);
  const SizingFonts::Key key = FontKeyOf(col, row);
  std::size_t index = 0;
  while (index < fonts.models.size() && !(fonts.models[index].first == key)) ++index;
  if (index == fonts.models.size()) {
    if (pending) {  // fonts are made on the GUI thread
      pending->keys.push_back(key);
      cellhtml::Estimate later;
      later.incomplete = true;
      return later;
    }
    fonts.models.emplace_back(key, &cellhtml::WidthModel::For(CellFont(col, row)));
  }
  cellhtml::WidthModel &model = *fonts.models[index].second;
  if (pending && pending->pairs.size() <= index) pending->pairs.resize(index + 1);
  const cellhtml::Estimate e =
      cellhtml::EstimateCell(TextOf(*c), model, fonts.iconSizes, pending ? &pending->pairs[index] : nullptr);
  if (kept < estimates_.size()) estimates_[kept] = PackEstimate(e);  // each worker writes its own rows'
  return e;
}

// What the workers missed, made once here.
void TAdvStringGrid::MeasureMissed(SizingFonts &fonts, const std::vector<SizingPending> &pending) const {
  for (const SizingPending &p : pending) {
    for (const SizingFonts::Key &key : p.keys) {
      bool known = false;
      for (const auto &m : fonts.models) known = known || m.first == key;
      if (!known) fonts.models.emplace_back(key, &cellhtml::WidthModel::For(FontFor(key)));
    }
    for (std::size_t m = 0; m < p.pairs.size(); ++m)
      for (std::uint32_t code : p.pairs[m].codes) fonts.models[m].second->Measure(code);
  }
}

// Long lists are estimated on several threads, each over its own rows.
// Workers never make fonts or measure (Qt's text shaping belongs to the GUI
// thread): what they miss is gathered, made here, and their unfinished rows
// go again; what is still left after a few rounds is done here.
void TAdvStringGrid::EstimateRowsInParallel(int firstRow, int rows, int cols, SizingFonts &fonts,
                                            const std::function<bool(int, SizingPending *)> &estimateRow) const {
  const std::size_t cells = static_cast<std::size_t>(std::max(0, rows - firstRow)) * static_cast<std::size_t>(cols);
  const unsigned threads =
      sizingThreads ? sizingThreads.load() : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> todo;
  if (cells < kParallelCells || threads < 2) {
    for (int r = firstRow; r < rows; ++r) estimateRow(r, nullptr);
    return;
  }
  for (int r = firstRow; r < rows; ++r) todo.push_back(r);
  for (int round = 0; round < 3 && todo.size() * static_cast<std::size_t>(cols) >= kParallelCells; ++round) {
    std::vector<SizingPending> pending(threads);
    std::vector<std::vector<int>> again(threads);
    // Where a worker stopped short (an error, or no thread to be had): the
    // rest of its share is done here like any unfinished row.
    std::vector<std::size_t> stopped(threads, SIZE_MAX);
    std::vector<std::thread> workers;
    const std::size_t share = (todo.size() + threads - 1) / threads;
    const auto shareOf = [&](unsigned t) {
      const std::size_t from = std::min(todo.size(), t * share);
      return std::make_pair(from, std::min(todo.size(), from + share));
    };
    for (unsigned t = 0; t < threads; ++t) {
      try {
        workers.emplace_back([&, t] {
          const auto [from, to] = shareOf(t);
          std::size_t i = from;
          try {
            for (; i < to; ++i)
              if (!estimateRow(todo[i], &pending[t])) again[t].push_back(todo[i]);
          } catch (...) {
            stopped[t] = i;
          }
        });
      } catch (const std::system_error &) {
        for (unsigned u = t; u < threads; ++u) stopped[u] = shareOf(u).first;
        break;
      }
    }
    for (std::thread &w : workers) w.join();
    MeasureMissed(fonts, pending);
    std::vector<int> next;
    for (unsigned t = 0; t < threads; ++t) {
      next.insert(next.end(), again[t].begin(), again[t].end());
      if (stopped[t] != SIZE_MAX)
        for (std::size_t i = stopped[t]; i < shareOf(t).second; ++i) next.push_back(todo[i]);
    }
    todo.swap(next);
  }
  for (int r : todo) estimateRow(r, nullptr);
}

// One sizing's estimates, gathered row by row (the order cells lie in
// memory) into compact per-column arrays from which the columns are decided.
struct TAdvStringGrid::SizingPass {
  enum : std::uint8_t { kSkip, kEstimated, kLayOut };
  int firstRow = 0, firstCol = 0, rows = 0, cols = 0;
  bool widths = false, heights = false;
  SizingFonts fonts;
  std::vector<std::vector<qreal>> width;          // per column: each row's estimate
  std::vector<std::vector<int>> content;          // the estimate as a column width
  std::vector<std::vector<std::uint8_t>> state;   // kSkip, kEstimated or kLayOut
  std::vector<int> rowHeight;
  std::vector<std::uint8_t> rowLayOut;  // a cell of the row needs its layout for its height
  // reused from column to column
  std::vector<std::pair<qreal, int>> near;  // estimate, row
  std::unordered_map<LaidOutKey, LaidOut, LaidOutKeyHash> laidOut;

  std::size_t RowsSized() const { return static_cast<std::size_t>(rows - firstRow); }
};

// One row's estimates into the arrays; false when a worker met a font or a
// letter pair not measured yet (the row is done again after they are).
bool TAdvStringGrid::EstimateSizingRow(SizingPass &pass, int r, SizingPending *pending) const {
  const std::size_t ri = static_cast<std::size_t>(r - pass.firstRow);
  if (pass.heights) pass.rowHeight[ri] = pass.rowLayOut[ri] = 0;
  bool complete = true;
  for (int c = pass.firstCol; c < pass.cols; ++c) {
    const int span = SpanForSizing(c, r);
    if (span < 1 || (!pass.heights && span != 1)) continue;
    const cellhtml::Estimate e = EstimateContent(c, r, pass.fonts, pending);
    if (e.incomplete) {
      complete = false;
      continue;
    }
    if (pass.widths && span == 1) {
      const std::size_t ci = static_cast<std::size_t>(c - pass.firstCol);
      pass.state[ci][ri] = e.ok ? SizingPass::kEstimated : SizingPass::kLayOut;
      pass.width[ci][ri] = e.width;
      pass.content[ci][ri] = static_cast<int>(std::ceil(e.width)) + CellExtraWidth(StyleOf(*At(c, r)));
    }
    if (pass.heights) {
      if (e.ok)
        pass.rowHeight[ri] = std::max(pass.rowHeight[ri], CellHeightFor(StyleOf(*At(c, r)), e.height));
      else
        pass.rowLayOut[ri] = 1;
    }
  }
  return complete;
}

// The cells estimated near the widest of column c are laid out (see above);
// w grows to what they need. False when a laid-out text is too far from its
// estimate for the estimates to be trusted.
bool TAdvStringGrid::LayOutNearWidest(SizingPass &pass, int c, int &w) const {
  const std::vector<int> &contentW = pass.content[static_cast<std::size_t>(c - pass.firstCol)];
  auto &near = pass.near;
  // Widest first, equal estimates in row order: the cells laid out are the
  // same at every sizing. Only the first kNearSorted need an order.
  const auto widerFirst = [](const auto &x, const auto &y) {
    return x.first != y.first ? x.first > y.first : x.second < y.second;
  };
  const std::size_t sorted = std::min(near.size(), kNearSorted);
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(sorted), near.end(), widerFirst);
  // Texts laid out in this column, by font: cells with the same text take
  // its width, each with its own check box or button beside it.
  auto &laidOut = pass.laidOut;
  laidOut.clear();
  std::size_t offEstimate = 0;  // laid-out texts whose width is not their estimate
  for (std::size_t k = 0; k < near.size(); ++k) {
    const auto &[estimate, r] = near[k];
    const Cell &cell = *At(c, r);
    const LaidOutKey key{TextOf(cell), FontKeyOf(c, r)};
    if (k < sorted && (laidOut.size() < kMeasuredPerColumn || laidOut.count(key))) {
      auto [it, added] = laidOut.try_emplace(key, LaidOut{});
      if (added) {
        it->second.width = ScreenLayout(c, r).Size().width();
        it->second.offEstimate = it->second.width != estimate;
        offEstimate += it->second.offEstimate;
      }
      w = std::max(w, static_cast<int>(std::ceil(it->second.width)) + CellExtraWidth(StyleOf(cell)));
      if (added && std::abs(it->second.width - estimate) > kNearWidest / 2) return false;
      continue;
    }
    // Not laid out: its estimate counts, unless its text was laid out and
    // came out different.
    if (offEstimate > 0) {
      const auto it = laidOut.find(key);
      if (it != laidOut.end() && it->second.offEstimate) {
        w = std::max(w, static_cast<int>(std::ceil(it->second.width)) + CellExtraWidth(StyleOf(cell)));
        continue;
      }
    }
    w = std::max(w, contentW[static_cast<std::size_t>(r - pass.firstRow)]);
  }
  return true;
}

int TAdvStringGrid::SizedColumnWidth(SizingPass &pass, int c) const {
  const std::size_t ci = static_cast<std::size_t>(c - pass.firstCol);
  const std::vector<qreal> &est = pass.width[ci];
  const std::vector<std::uint8_t> &st = pass.state[ci];
  const std::vector<int> &contentW = pass.content[ci];
  const std::size_t nRows = pass.RowsSized();
  int w = 0;
  qreal widest = -1;
  for (std::size_t i = 0; i < nRows; ++i) {
    if (st[i] == SizingPass::kEstimated)
      widest = std::max(widest, est[i]);
    else if (st[i] == SizingPass::kLayOut)
      w = std::max(w, ContentWidth(c, pass.firstRow + static_cast<int>(i)));
  }
  pass.near.clear();
  for (std::size_t i = 0; i < nRows; ++i) {
    if (st[i] != SizingPass::kEstimated) continue;
    if (est[i] >= widest - kNearWidest)
      pass.near.emplace_back(est[i], pass.firstRow + static_cast<int>(i));
    else
      w = std::max(w, contentW[i]);
  }
  if (LayOutNearWidest(pass, c, w)) return w;
  // The font does not suit the estimates: the whole column is laid out.
  w = 0;
  for (std::size_t i = 0; i < nRows; ++i)
    if (st[i] != SizingPass::kSkip) w = std::max(w, ContentWidth(c, pass.firstRow + static_cast<int>(i)));
  return w;
}

int TAdvStringGrid::SizedRowHeight(SizingPass &pass, int r) const {
  const std::size_t ri = static_cast<std::size_t>(r - pass.firstRow);
  int h = pass.rowHeight[ri];
  if (pass.rowLayOut[ri])  // after the widths: a wrapped cell breaks at its column's new width
    for (int c = pass.firstCol; c < pass.cols; ++c)
      if (SpanForSizing(c, r) >= 1 && !EstimateContent(c, r, pass.fonts, nullptr).ok)
        h = std::max(h, ContentHeight(c, r));
  return h;
}

void TAdvStringGrid::SizeCells(bool doFixedRows, bool doFixedCols, bool widths, bool heights, int extraW,
                               int extraH, bool exact) {
  KeepEstimates();
  SizingPass pass;
  pass.rows = RowCount();
  pass.cols = colCount_;
  pass.firstRow = doFixedRows ? 0 : std::min(fixedRows_, pass.rows);
  pass.firstCol = doFixedCols ? 0 : std::min(fixedCols_, pass.cols);
  pass.widths = widths;
  pass.heights = heights;
  for (const QPixmap &pm : images_) pass.fonts.iconSizes.push_back(pm.size());
  const std::size_t nRows = pass.RowsSized(), nCols = static_cast<std::size_t>(pass.cols - pass.firstCol);
  if (widths) {
    pass.width.assign(nCols, std::vector<qreal>(nRows, 0));
    pass.content.assign(nCols, std::vector<int>(nRows, 0));
    pass.state.assign(nCols, std::vector<std::uint8_t>(nRows, SizingPass::kSkip));
  }
  if (heights) {
    pass.rowHeight.assign(nRows, 0);
    pass.rowLayOut.assign(nRows, 0);
  }
  EstimateRowsInParallel(pass.firstRow, pass.rows, static_cast<int>(nCols), pass.fonts,
                         [&](int r, SizingPending *pending) { return EstimateSizingRow(pass, r, pending); });
  if (widths)
    for (int c = pass.firstCol; c < pass.cols; ++c) {
      const int w = SizedColumnWidth(pass, c) + extraW;
      if (exact || w > ColWidth(c)) SetColWidth(c, w);
    }
  if (heights)
    for (int r = pass.firstRow; r < pass.rows; ++r) {
      const int h = SizedRowHeight(pass, r) + extraH;
      if (exact || h > RowHeight(r)) SetRowHeight(r, h);
    }
}

void TAdvStringGrid::AutoSizeCells(bool doFixed, int extraWidth, int extraHeight) {
  SizeCells(doFixed, doFixed, true, true, extraWidth, extraHeight, true);
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::AutoGrowCells(bool doFixed, int extraWidth, int extraHeight) {
  SizeCells(doFixed, doFixed, true, true, extraWidth, extraHeight, false);
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::AutoSizeColumns(bool doFixedCols, int padding) {
  SizeCells(true, doFixedCols, true, false, padding, 0, true);
  ApplyStretch();
  UpdateGeometryLater();
}

