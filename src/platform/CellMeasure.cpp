/*
 * Adds up a cell's size from cached letter and pair widths in one pass over its bytes.
 * EstimateCell hands each tag body to ReadTag and sums the open run in 1/64 pixel; closing the run
 * turns it into pixels on the current line. Widths come from a WidthModel, which measures a letter
 * or pair at its first use. With a Missing list nothing is measured: unknown codes are noted, and
 * the cell has to be estimated again once Measure has filled them in.
 */
#include "CellMeasure.h"

#include <QHash>
#include <cmath>
#include <limits>
#include <string>

#include "Ansi.h"

namespace cellhtml {
namespace {

// Qt keeps text widths in 1/64 pixel; sums of those are exact.
std::int32_t Units(qreal width) {
  // Rounding takes out floating-point noise: 7.25 pixels become exactly 464 units.
  return static_cast<std::int32_t>(std::llround(width * 64));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A link target as the parser accepts it: optional minus sign and decimal
// digits, at most 11 characters, within 32 bits.
bool IsNumericId(std::string_view s) {
  // Eleven characters hold "-2147483648"; the limit also keeps v far from overflowing.
  if (s.empty() || s.size() > 11) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (!IsDigit(s[k])) return false;
    v = v * 10 + (s[k] - '0');
  }
  // The sign goes in before the range check, so -2147483648 passes while 2147483648 does not.
  if (i == 1) v = -v;
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// What a tag body does to the size of a cell.
enum class TagKind { Unread, None, Break, BoldOn, BoldOff, LinkOff, LinkOn, Icon };

TagKind ReadTag(std::string_view body, int &icon) {
  constexpr std::string_view kLink = "a href=\"";
  constexpr std::string_view kIcon = "img src=\"idx:";
  // The body must be longer than the prefix: otherwise the prefix's own quote would pass as the
  // closing one and the length below would wrap around.
  if (body.size() > kLink.size() && body.substr(0, kLink.size()) == kLink && body.back() == '"') {
    const std::string_view value = body.substr(kLink.size(), body.size() - kLink.size() - 1);
    for (char c : value)
      if (!IsDigit(c) && c != '-') return TagKind::Unread;
    // Digits and minus signs that form no number, such as "1-2", also end a link that is still
    // open.
    return IsNumericId(value) ? TagKind::LinkOn : TagKind::LinkOff;
  }
  if (body.size() > kIcon.size() && body.substr(0, kIcon.size()) == kIcon && body.back() == '"') {
    const std::string_view k = body.substr(kIcon.size(), body.size() - kIcon.size() - 1);
    // Four digits at most, so icon stays within 9999.
    if (k.empty() || k.size() > 4) return TagKind::Unread;
    icon = 0;
    for (char c : k) {
      if (!IsDigit(c)) return TagKind::Unread;
      icon = icon * 10 + (c - '0');
    }
    return TagKind::Icon;
  }
  // A bare name, as "<BR>", "</b>" or "<br/>".
  std::string name;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // A slash counts only at either end: "br/" is read as "br", while "b/r" is unread.
    const bool slash = c == '/' && (i == 0 || i + 1 == body.size());
    if (!letter && !slash) return TagKind::Unread;
    name += Lower(c);
  }
  if (!name.empty() && name.back() == '/') name.pop_back();
  if (name == "html" || name == "/html") return TagKind::None;
  if (name == "br") return TagKind::Break;
  if (name == "b") return TagKind::BoldOn;
  if (name == "/b") return TagKind::BoldOff;
  if (name == "a" || name == "/a") return TagKind::LinkOff;  // "<a>" has no target
  if (name == "img") return TagKind::None;                     // no picture: dropped
  return TagKind::Unread;                                       // shown as text
}

}  // namespace

WidthModel::WidthModel(const QFont &font) {
  QFont bold = font;
  bold.setBold(true);
  faces_[0] = std::make_unique<Face>(font);
  faces_[1] = std::make_unique<Face>(bold);
  // The taller face sets the height, so bold text does not change a line's height.
  textHeight_ = std::max(faces_[0]->metrics.height(), faces_[1]->metrics.height());
}

WidthModel &WidthModel::For(const QFont &font) {
  static QHash<QString, std::shared_ptr<WidthModel>> models;
  // The hash holds pointers, so a model handed out earlier stays where it is when the hash grows.
  std::shared_ptr<WidthModel> &m = models[font.key()];
  if (!m) m = std::make_shared<WidthModel>(font);
  return *m;
}

std::int32_t WidthModel::Advance(Face &face, unsigned char c) {
  std::int32_t &a = face.advance[c];
  if (a == kUnknown) a = Units(face.metrics.horizontalAdvance(AnsiToQString(std::string(1, static_cast<char>(c)))));
  return a;
}

std::int32_t WidthModel::Pair(Face &face, unsigned char a, unsigned char b) {
  std::int32_t &p = face.pair[a * 256u + b];
  if (p == kUnknown) {
    const std::string two{static_cast<char>(a), static_cast<char>(b)};
    // What the pair differs from its letters alone: 1200 units together, 640 and 620 alone, give
    // -60. Step then adds 620 - 60 = 560 for the second letter.
    p = Units(face.metrics.horizontalAdvance(AnsiToQString(two))) - Advance(face, a) - Advance(face, b);
  }
  return p;
}

Estimate EstimateCell(std::string_view cell, WidthModel &model, const std::vector<QSize> &iconSizes,
                      Missing *missing) {
  Estimate out;
  bool incomplete = false;
  const qreal textHeight = model.TextHeight();
  // The parser's runs: a run ends where bold or the link changes and at a
  // break or a picture; each run is shaped alone.
  std::int64_t run = 0;  // the open run's width in 1/64 pixel
  int prev = -1;         // its last letter
  bool runOpen = false, runBold = false;
  int runLink = -1;
  // Bold is counted, so in "<b><b>x</b>y" the y is still bold. Each link gets a new number, so two
  // adjoining links never share a run.
  int bold = 0, link = -1, links = 0;
  qreal x = 0, widest = 0, lineHeight = textHeight, height = 0;
  auto closeRun = [&] {
    if (runOpen) x += static_cast<qreal>(run) / 64;
    run = 0;
    prev = -1;
    runOpen = false;
  };
  auto addChar = [&](char ch) {
    // A run opens only with its first letter. Tags that cancel out with no text between them
    // therefore leave the run, and its pair adjustments, unbroken.
    if (!runOpen || runBold != (bold > 0) || runLink != link) {
      closeRun();
      runOpen = true;
      runBold = bold > 0;
      runLink = link;
    }
    const auto c = static_cast<unsigned char>(ch);
    if (missing) {
      const std::int32_t step = model.Peek(runBold, prev, c);
      if (step == WidthModel::kUnknown) {
        // the pair needs the letter's own advance too: both are asked for
        missing->Add(WidthModel::Code(runBold, -1, c));
        if (prev >= 0) missing->Add(WidthModel::Code(runBold, prev, c));
        // The walk goes on after an unknown width, so that one pass collects the codes of the
        // whole cell.
        incomplete = true;
      } else {
        run += step;
      }
    } else {
      run += model.Step(runBold, prev, c);
    }
    prev = c;
  };
  auto newLine = [&] {
    // The open run must be added to x before the line is compared with the widest. A line without
    // text still has the text height.
    closeRun();
    widest = std::max(widest, x);
    height += lineHeight;
    x = 0;
    lineHeight = textHeight;
  };
  const std::size_t n = cell.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = cell[i];
    if (c == '<') {
      const std::size_t close = cell.find('>', i + 1);
      const std::size_t nextOpen = cell.find('<', i + 1);
      // In "a < b <b>c</b>" the first "<" meets another "<" before any ">", so it is text; the
      // second starts a tag.
      if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
        addChar(c);  // a stray "<"
        continue;
      }
      int icon = -1;
      switch (ReadTag(cell.substr(i + 1, close - i - 1), icon)) {
        case TagKind::Unread:
          // One unread tag gives up the whole cell, even if codes were already noted as missing.
          return Estimate{};
        case TagKind::None:
          break;
        case TagKind::Break:
          newLine();
          break;
        case TagKind::BoldOn:
          ++bold;
          break;
        case TagKind::BoldOff:
          bold = std::max(0, bold - 1);
          break;
        case TagKind::LinkOff:
          link = -1;
          break;
        case TagKind::LinkOn:
          link = links++;
          break;
        case TagKind::Icon:
          // A picture ends the run, so the letter after it gets no pair adjustment.
          closeRun();
          if (icon < static_cast<int>(iconSizes.size())) {  // one the list does not hold takes no room
            x += iconSizes[static_cast<std::size_t>(icon)].width();
            lineHeight = std::max<qreal>(lineHeight, iconSizes[static_cast<std::size_t>(icon)].height());
          }
          break;
      }
      i = close;
    } else if (c == '\r' || c == '\n') {
      // "\r\n" is one break, "\n\n" is two.
      if (i + 1 < n && (cell[i + 1] == '\r' || cell[i + 1] == '\n') && cell[i + 1] != c) ++i;
      newLine();
    } else {
      addChar(c == '\t' ? ' ' : c);
    }
  }
  // Closes the last line: an empty cell is one line high, "a<BR>" two.
  newLine();
  // The sums lack the unknown letters, so width and height stay 0 here.
  if (incomplete) {
    out.incomplete = true;
    return out;
  }
  out.ok = true;
  out.width = widest;
  out.height = height;
  return out;
}

}  // namespace cellhtml
