#pragma once
// Sizes of list-grid cells without shaping their text. Shaping every cell of
// a list of tens of thousands of rows costs seconds; a column's width only
// needs the widest cell. So each cell gets a width from the font's advances
// and pair adjustments (each measured once per font), and the grid lays out
// exactly only the cells that come near the widest; see TAdvStringGrid.
//
// The estimate equals the shaped width wherever a font's widths add up over
// pairs of letters (kerning); ligatures and invisible letters (soft hyphen)
// make it differ by a fraction of a pixel per occurrence. Heights do not
// depend on shaping and are exact.
#include <QFont>
#include <QFontMetricsF>
#include <QSize>
#include <array>
#include <cstdint>
#include <climits>
#include <memory>
#include <string_view>
#include <vector>

namespace cellhtml {

class WidthModel {
 public:
  explicit WidthModel(const QFont &font);

  // What letter c adds to a text run of Windows-1252 bytes, shaped alone,
  // after letter prev (-1: c starts the run), in 1/64 pixel.
  std::int32_t Step(bool bold, int prev, unsigned char c) {
    Face &face = *faces_[bold ? 1 : 0];
    std::int32_t a = face.advance[c];
    if (a == kUnknown) a = Advance(face, c);
    if (prev < 0) return a;
    std::int32_t p = face.pair[static_cast<unsigned>(prev) * 256u + c];
    if (p == kUnknown) p = Pair(face, static_cast<unsigned char>(prev), c);
    return a + p;
  }
  // For worker threads, which never measure: the same as Step when the
  // values are known, else kUnknown.
  std::int32_t Peek(bool bold, int prev, unsigned char c) const {
    const Face &face = *faces_[bold ? 1 : 0];
    const std::int32_t a = face.advance[c];
    if (a == kUnknown || prev < 0) return a;
    const std::int32_t p = face.pair[static_cast<unsigned>(prev) * 256u + c];
    return p == kUnknown ? kUnknown : a + p;
  }
  static constexpr std::int32_t kUnknown = INT32_MIN;
  // What Peek did not know, as one number; Measure (GUI thread) fills it in.
  static std::uint32_t Code(bool bold, int prev, unsigned char c) {
    return (bold ? 1u << 17 : 0u) | (static_cast<std::uint32_t>(prev + 1) << 8) | c;
  }
  void Measure(std::uint32_t code) {
    Step((code >> 17) & 1u, static_cast<int>((code >> 8) & 511u) - 1, static_cast<unsigned char>(code & 255u));
  }
  // The height of a text line (normal and bold text share it).
  qreal TextHeight() const { return textHeight_; }

  // One model per font for the program's life (GUI thread only): the pairs a
  // catalogue uses are measured once, not once per list.
  static WidthModel &For(const QFont &font);

 private:
  struct Face {
    explicit Face(const QFont &f) : font(f), metrics(f), pair(256 * 256, kUnknown) { advance.fill(kUnknown); }
    QFont font;
    QFontMetricsF metrics;
    std::array<std::int32_t, 256> advance;
    std::vector<std::int32_t> pair;  // 256 x 256, adjustment of b after a
  };
  std::int32_t Advance(Face &face, unsigned char c);
  std::int32_t Pair(Face &face, unsigned char a, unsigned char b);

  std::unique_ptr<Face> faces_[2];  // normal, bold
  qreal textHeight_ = 0;
};

// What a worker's estimates asked for and the model did not know yet, each once.
struct Missing {
  std::vector<std::uint32_t> codes;  // WidthModel::Code
  std::vector<bool> seen;
  void Add(std::uint32_t code) {
    if (seen.empty()) seen.assign(1u << 18, false);
    if (seen[code]) return;
    seen[code] = true;
    codes.push_back(code);
  }
};

struct Estimate {
  bool ok = false;    // false: markup the estimate does not read; lay the cell out
  bool incomplete = false;  // a letter or pair was not measured yet (see missing below)
  qreal width = 0;    // widest line, as Layout would give it (see above)
  qreal height = 0;   // exact: Layout's height
};

// The size of a cell's text (its stored bytes) as Layout would give it
// without wrapping. Reads the markup the lists write (<a href="N">, </a>,
// <b>, </b>, <BR>, <img src="idx:K">, <html>, line breaks); any other "<"
// gives ok = false. iconSizes: the grid's image list.
// With missing (worker threads), nothing is measured: what the model does not
// know yet goes there and the estimate is incomplete.
Estimate EstimateCell(std::string_view cell, WidthModel &model, const std::vector<QSize> &iconSizes,
                      Missing *missing = nullptr);

}  // namespace cellhtml
