/*
 * Turns a cell's small markup into placed runs that can be measured, painted and searched for
 * links. Parse scans the text and hands each complete tag to Tag, which drives a Builder; the
 * Builder keeps the current bold depth and link and appends runs. Layout breaks those runs into
 * lines, then gives them their vertical places. Paint and HrefAt read the same placed runs, so a
 * link is hit where it was laid out. A run names its link by an index into the href list, so runs
 * and list must stay together.
 */
#include "CellHtml.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace cellhtml {
namespace {

// Reads the value of one attribute of a tag body such as `a href="12"`;
// false when the attribute is missing.
bool Attribute(const QString &body, const QString &name, QString &value) {
  qsizetype i = 0;
  const qsizetype n = body.size();
  while (i < n && !body[i].isSpace()) ++i;  // tag name
  while (i < n) {
    while (i < n && body[i].isSpace()) ++i;
    const qsizetype keyStart = i;
    while (i < n && !body[i].isSpace() && body[i] != '=') ++i;
    const QString key = body.mid(keyStart, i - keyStart);
    while (i < n && body[i].isSpace()) ++i;
    QString v;
    if (i < n && body[i] == '=') {
      ++i;
      while (i < n && body[i].isSpace()) ++i;
      if (i < n && (body[i] == '"' || body[i] == '\'')) {
        const QChar quote = body[i++];
        const qsizetype vStart = i;
        while (i < n && body[i] != quote) ++i;
        // A value without its closing quote runs to the end of the body.
        v = body.mid(vStart, i - vStart);
        if (i < n) ++i;
      } else {
        const qsizetype vStart = i;
        while (i < n && !body[i].isSpace()) ++i;
        v = body.mid(vStart, i - vStart);
      }
    }
    // The first attribute of that name wins; one without "=" counts as present with an empty
    // value.
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      value = v;
      return true;
    }
    if (key.isEmpty() && i < n) ++i;  // a stray "=" or quote: step over it
  }
  return false;
}

// A catalogue id: optional minus sign and decimal digits, within 32 bits.
bool IsNumericId(const QString &s) {
  // 11 characters hold "-2147483648", and the limit keeps toLongLong from overflowing.
  // "2147483648" passes here but fails the range check below.
  if (s.isEmpty() || s.size() > 11) return false;
  qsizetype i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (qsizetype k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  const long long v = s.toLongLong();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// "idx:K" with K a small decimal number; -1 otherwise.
int IconIndex(const QString &src) {
  if (!src.startsWith(QLatin1String("idx:"), Qt::CaseInsensitive)) return -1;
  const QString k = src.mid(4);
  // At most four digits, so toInt cannot overflow. Whether the image list holds that icon is
  // decided later, in Layout.
  if (k.isEmpty() || k.size() > 4) return -1;
  for (QChar c : k)
    if (c < '0' || c > '9') return -1;
  return k.toInt();
}

class Builder {
 public:
  explicit Builder(Parsed &out) : out_(out) {}
  // Extends the last run while it is text of the same weight and link, else starts a new one:
  // "a<b>b</b>c" gives three runs. A line break or icon in between also forces a new run.
  void Char(QChar c) {
    if (out_.runs.empty() || out_.runs.back().kind != RunKind::Text || out_.runs.back().bold != (bold_ > 0) ||
        out_.runs.back().link != link_) {
      Run r;
      r.bold = bold_ > 0;
      r.link = link_;
      out_.runs.push_back(r);
    }
    out_.runs.back().text.append(c);
  }
  void Text(const QString &s) {
    for (QChar c : s) Char(c);
  }
  void Break() {
    Run r;
    r.kind = RunKind::LineBreak;
    out_.runs.push_back(r);
  }
  void Icon(int k) {
    Run r;
    r.kind = RunKind::Icon;
    r.icon = k;
    r.link = link_;
    r.bold = bold_ > 0;
    out_.runs.push_back(r);
  }
  // Bold is counted, not switched: in "<b><b>x</b>y</b>" the y is still bold. A surplus "</b>"
  // leaves the depth at 0.
  void Bold(bool on) { bold_ = on ? bold_ + 1 : std::max(0, bold_ - 1); }
  void Link(const QString *href) {
    if (!href) {
      link_ = -1;
      return;
    }
    // Each link gets its own entry even when the href repeats, so neighbouring links never merge
    // into one run.
    out_.hrefs.push_back(*href);
    link_ = static_cast<int>(out_.hrefs.size()) - 1;
  }

 private:
  Parsed &out_;
  int bold_ = 0;
  int link_ = -1;
};

// Handles one complete tag body (without "<" and ">"); false when the tag is
// not part of the cell language and must be shown as text.
bool Tag(Builder &b, const QString &raw) {
  const QString body = raw.trimmed();
  QString name = body.section(' ', 0, 0, QString::SectionSkipEmpty).toLower();
  // "<br/>" arrives as "br/" and must lose its slash to match; "<br />" was already split at the
  // blank.
  if (name.endsWith('/')) name.chop(1);
  if (name == QLatin1String("html") || name == QLatin1String("/html")) return true;
  if (name == QLatin1String("br")) {
    b.Break();
    return true;
  }
  if (name == QLatin1String("b")) {
    b.Bold(true);
    return true;
  }
  if (name == QLatin1String("/b")) {
    b.Bold(false);
    return true;
  }
  if (name == QLatin1String("a")) {
    QString href;
    if (Attribute(body, QStringLiteral("href"), href) && IsNumericId(href.trimmed())) {
      const QString h = href.trimmed();
      b.Link(&h);
    } else {
      b.Link(nullptr);  // not a catalogue link: its text stays plain text
    }
    return true;
  }
  if (name == QLatin1String("/a")) {
    b.Link(nullptr);
    return true;
  }
  if (name == QLatin1String("img")) {
    QString src;
    const int k = Attribute(body, QStringLiteral("src"), src) ? IconIndex(src.trimmed()) : -1;
    if (k >= 0) b.Icon(k);
    return true;  // an unusable icon is dropped
  }
  return false;
}

}  // namespace

Parsed Parse(const QString &text) {
  Parsed out;
  Builder b(out);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == '<') {
      const qsizetype close = text.indexOf('>', i + 1);
      const qsizetype nextOpen = text.indexOf('<', i + 1);
      // Another "<" before the next ">" means this one opens no tag: in "a < b<br>" the first is
      // shown and "<br>" still breaks the line.
      if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
        b.Char(c);  // a stray "<"
        continue;
      }
      const QString body = text.mid(i + 1, close - i - 1);
      if (!Tag(b, body)) b.Text(text.mid(i, close - i + 1));
      // The loop's own increment then steps past the ">".
      i = close;
    } else if (c == '\r' || c == '\n') {
      // CR LF, LF CR, CR or LF: one line break
      if (i + 1 < n && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
      b.Break();
    } else if (c == '\t') {
      b.Char(' ');
    } else {
      b.Char(c);
    }
  }
  return out;
}

// Icons leave no trace here, and links keep only their text.
QString PlainText(const Parsed &parsed) {
  QString s;
  for (const Run &r : parsed.runs) {
    if (r.kind == RunKind::Text) s += r.text;
    if (r.kind == RunKind::LineBreak) s += '\n';
  }
  return s;
}

// Without a metrics device the font is measured for the screen; a wrapWidth of 0 or less turns
// wrapping off. Even an empty cell gets one line of text height.
Layout::Layout(const Parsed &parsed, const QFont &font, const QList<QPixmap> &images,
               const QPaintDevice *metrics, qreal wrapWidth)
    : hrefs_(parsed.hrefs), images_(images), font_(font) {
  QFont boldFont = font;
  boldFont.setBold(true);
  const QFontMetricsF fm = metrics ? QFontMetricsF(font, metrics) : QFontMetricsF(font);
  const QFontMetricsF fmBold = metrics ? QFontMetricsF(boldFont, metrics) : QFontMetricsF(boldFont);
  // The taller of both weights, so a line does not change height when part of it is bold.
  const qreal textHeight = std::max(fm.height(), fmBold.height());
  const bool wrap = wrapWidth > 0;

  // First pass: widths per run and the height of each line.
  std::vector<qreal> lineHeights(1, textHeight);
  int line = 0;
  qreal x = 0, maxWidth = 0;
  auto newLine = [&] {
    maxWidth = std::max(maxWidth, x);
    x = 0;
    ++line;
    lineHeights.push_back(textHeight);
  };
  // Puts a run at x on the current line and raises that line's height if needed. The rect's top
  // stays 0 until the second pass, when all line heights are known.
  auto place = [&](const Run &r, qreal w, qreal h) {
    PlacedRun p;
    p.run = r;
    p.line = line;
    lineHeights[static_cast<std::size_t>(line)] = std::max(lineHeights[static_cast<std::size_t>(line)], h);
    p.rect = QRectF(x, 0, w, h);
    x += w;
    placed_.push_back(p);
  };
  for (const Run &r : parsed.runs) {
    if (r.kind == RunKind::LineBreak) {
      PlacedRun p;
      p.run = r;
      p.line = line;
      p.rect = QRectF(0, 0, 0, textHeight);
      placed_.push_back(p);
      newLine();
      continue;
    }
    if (r.kind == RunKind::Icon) {
      if (r.icon < 0 || r.icon >= images_.size()) continue;  // an icon the list does not hold takes no room
      const QPixmap &pm = images_[r.icon];
      // The x > 0 test keeps an icon wider than the cell from leaving an empty line before it.
      if (wrap && x > 0 && x + pm.width() > wrapWidth) newLine();
      place(r, pm.width(), pm.height());
      continue;
    }
    const QFontMetricsF &m = r.bold ? fmBold : fm;
    if (!wrap || x + m.horizontalAdvance(r.text) <= wrapWidth) {
      place(r, m.horizontalAdvance(r.text), textHeight);
      continue;
    }
    // Word by word: a word and the blanks after it stay together; the blanks
    // at a line's end take no room that counts for the break.
    Run piece = r;
    piece.text.clear();
    auto flush = [&] {
      if (piece.text.isEmpty()) return;
      place(piece, m.horizontalAdvance(piece.text), textHeight);
      piece.text.clear();
    };
    const QString &t = r.text;
    qsizetype i = 0;
    while (i < t.size()) {
      qsizetype end = i;
      while (end < t.size() && t[end] == ' ') ++end;  // blanks before the first word
      while (end < t.size() && t[end] != ' ') ++end;
      const qsizetype wordEnd = end;
      while (end < t.size() && t[end] == ' ') ++end;
      QString word = t.mid(i, wordEnd - i);
      QString blanks = t.mid(wordEnd, end - wordEnd);
      i = end;
      // Only the word is measured, not the blanks after it. At 10 units a letter or blank and a
      // wrapWidth of 50, "aaa" fits; "aaa bbb" needs 70, so "aaa" is placed without its blank and
      // "bbb" starts the next line.
      if (x + m.horizontalAdvance(piece.text + word) <= wrapWidth) {
        piece.text += word + blanks;
        continue;
      }
      while (piece.text.endsWith(' ')) piece.text.chop(1);
      flush();
      if (x > 0) {
        newLine();
        while (word.startsWith(' ')) word.remove(0, 1);
      }
      // A word wider than a whole line breaks where it no longer fits.
      while (word.size() > 1 && m.horizontalAdvance(word) > wrapWidth) {
        // At least one character is taken, so the loop ends even when a single letter is too wide.
        // With 10 units a letter and a wrapWidth of 50, "abcdefg" gives "abcde" and leaves "fg"
        // for the following words to join.
        qsizetype n = 1;
        while (n < word.size() && m.horizontalAdvance(word.left(n + 1)) <= wrapWidth) ++n;
        piece.text = word.left(n);
        flush();
        newLine();
        word.remove(0, n);
      }
      piece.text = word + blanks;
    }
    // Blanks at the end of the run are kept here, since the next run may go on in the same line.
    flush();
  }
  // newLine records a line's width only when it closes one, so the last line is counted here.
  maxWidth = std::max(maxWidth, x);
  lineCount_ = line + 1;

  // Second pass: vertical places, each run centred in its line.
  std::vector<qreal> lineTops(lineHeights.size(), 0);
  qreal y = 0;
  for (std::size_t i = 0; i < lineHeights.size(); ++i) {
    lineTops[i] = y;
    y += lineHeights[i];
  }
  for (PlacedRun &p : placed_) {
    const qreal top = lineTops[p.line];
    const qreal lh = lineHeights[p.line];
    // A text 16 high beside an icon 24 high moves down by 4.
    p.rect.moveTop(top + (lh - p.rect.height()) / 2);
  }
  size_ = QSizeF(maxWidth, y);
}

// The point is relative to the layout's top left corner. Icons inside a link count as well, but
// the space above or below a low run in a tall line does not.
QString Layout::HrefAt(QPointF local) const {
  for (const PlacedRun &p : placed_) {
    if (p.run.link < 0 || p.run.kind == RunKind::LineBreak) continue;
    if (p.rect.contains(local)) return hrefs_[static_cast<std::size_t>(p.run.link)];
  }
  return {};
}

void Layout::Paint(QPainter &painter, QPointF topLeft, const QColor &textColor, const QColor &linkColor,
                   bool linkUnderline) const {
  painter.save();
  for (const PlacedRun &p : placed_) {
    const QRectF r = p.rect.translated(topLeft);
    if (p.run.kind == RunKind::Icon) {
      if (p.run.icon >= 0 && p.run.icon < images_.size())
        painter.drawPixmap(r.topLeft(), images_[p.run.icon]);
      continue;
    }
    if (p.run.kind != RunKind::Text || p.run.text.isEmpty()) continue;
    QFont f = font_;
    if (p.run.bold) f.setBold(true);
    const bool isLink = p.run.link >= 0;
    if (isLink && linkUnderline) f.setUnderline(true);
    painter.setFont(f);
    painter.setPen(isLink ? linkColor : textColor);
    const QFontMetricsF fm(f, painter.device());
    // drawText takes the baseline, hence the ascent. In a rect 20 high, a font of height 16 and
    // ascent 12 has its baseline 2 + 12 = 14 below the top.
    painter.drawText(QPointF(r.left(), r.top() + (r.height() - fm.height()) / 2 + fm.ascent()), p.run.text);
  }
  painter.restore();
}

}  // namespace cellhtml
