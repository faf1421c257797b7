/*
 * Checks the small markup language of grid cells along its whole path: Parse turns a string into
 * runs and hrefs, PlainText or a Layout consumes them, and HrefAt leads from a point back to a
 * link target. The parser cases compare one compact string per input, built by Dump, so kinds,
 * boldness, link numbers and targets are checked together. The layout cases compare rectangles
 * with icon widths, measured text or each other, because glyph widths depend on the font in use.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "CellHtml.h"

using namespace cellhtml;

namespace {
// Runs written compactly: T(text) plain, B(text) bold, L<n>(text) link n,
// BL<n>(text) bold link, I<k> icon, | line break; then " @" and the hrefs.
std::string Dump(const Parsed &p) {
  // The number after L is the run's index into hrefs, not the target: a bold link to 12345 gives
  // BL0(text), and 12345 itself appears only after the @. T is written only when neither B nor L
  // applies.
  std::string s;
  for (const Run &r : p.runs) {
    if (r.kind == RunKind::LineBreak) {
      s += "|";
      continue;
    }
    if (r.kind == RunKind::Icon) {
      s += "I" + std::to_string(r.icon);
      continue;
    }
    if (r.bold) s += "B";
    if (r.link >= 0) s += "L" + std::to_string(r.link);
    if (!r.bold && r.link < 0) s += "T";
    s += "(" + r.text.toStdString() + ")";
  }
  if (!p.hrefs.empty()) {
    s += " @";
    for (const QString &h : p.hrefs) s += " " + h.toStdString();
  }
  return s;
}

// The shade 10 * i stays a valid colour channel up to i = 25. The layout test's offsets rely on
// the default side of 11.
QList<QPixmap> Icons(int n, int size = 11) {
  QList<QPixmap> list;
  for (int i = 0; i < n; ++i) {
    QPixmap pm(size, size);
    pm.fill(QColor(10 * i, 0, 0));
    list.append(pm);
  }
  return list;
}
}  // namespace

// Unknown or unfinished tags stay as literal text, while a known tag with an unusable value drops
// only itself: a link with href abc still yields T(text).
TEST(CellHtml, ParsesTheCellLanguageAndSurvivesBadMarkup) {
  struct Case {
    const char *text;
    const char *runs;
  } cases[] = {
      // the forms the screens write
      {"Hello", "T(Hello)"},
      {"", ""},
      {"<html>Name<BR>Category</html>", "T(Name)|T(Category)"},
      {"<html>SKU<BR>Code</html>", "T(SKU)|T(Code)"},
      {"A1<BR><b>B2</b>", "T(A1)|B(B2)"},
      {"<a href=\"20000229\">Brother</a><BR>Original", "L0(Brother)|T(Original) @ 20000229"},
      {"<a href=\"12345\"><b>Ink cartridge</a></b>", "BL0(Ink cartridge) @ 12345"},
      {"<img src=\"idx:5\"><img src=\"idx:15\"> <a href=\"7\"><b>Cyan</a></b>", "I5I15T( )BL0(Cyan) @ 7"},
      {"<html>Group<BR><img src=\"idx:24\"> 123 <img src=\"idx:25\"> 456</html>",
       "T(Group)|I24T( 123 )I25T( 456)"},
      {" <a href=\"1\">a</a>  <a href=\"2\">b</a>  ", "T( )L0(a)T(  )L1(b)T(  ) @ 1 2"},
      {"<html>A1\n\r<b>B2</html>", "T(A1)|B(B2)"},  // line feed then carriage return: one break
      {"a\r\nb\rc\nd", "T(a)|T(b)|T(c)|T(d)"},
      {"<B>x</B><br>y<Br/>z", "B(x)|T(y)|T(z)"},
      {"<a href=\"-1\">none</a>", "L0(none) @ -1"},
      // bad markup: shown as text or dropped, never lost
      {"a < b", "T(a < b)"},
      {"x<", "T(x<)"},
      {"<b unclosed", "T(<b unclosed)"},
      {"<<b>>", "T(<)B(>)"},
      {"Price <10> off", "T(Price <10> off)"},
      {"<font color=red>x</font>", "T(<font color=red>x</font>)"},
      {"<b>open bold", "B(open bold)"},
      {"</b></b>x</a>", "T(x)"},
      {"<a href=\"abc\">text</a>", "T(text)"},
      {"<a href=\"\"></a>x", "T(x)"},
      {"<a>no href</a>", "T(no href)"},
      {"<a href=\"99999999999\">too big</a>", "T(too big)"},
      {"<a href=\"12\">open link", "L0(open link) @ 12"},
      {"<img src=\"idx:x\">y<img src=\"pic.png\"><img>", "T(y)"},
      {"<a href='42'>single quotes</a>", "L0(single quotes) @ 42"},
      {"tab\there", "T(tab here)"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the streamed input tells which one
  // failed.
  for (const Case &c : cases) EXPECT_EQ(Dump(Parse(QString::fromUtf8(c.text))), c.runs) << c.text;
}

TEST(CellHtml, PlainTextDropsMarkupAndKeepsLines) {
  // The icon leaves no text, but the space after it survives, hence the leading blank.
  EXPECT_EQ(PlainText(Parse("<html><img src=\"idx:1\"> <a href=\"3\"><b>A</a></b><BR>B</html>")),
            QString(" A\nB"));
  EXPECT_EQ(PlainText(Parse("a < b")), QString("a < b"));
}

TEST(CellHtml, LayoutPlacesIconsAndTextLeftToRight) {
  QFont font;
  font.setPixelSize(13);
  // With two icons in the list, index 9 is skipped yet still separates ab from c, so two icons and
  // two text runs remain.
  const Layout l(Parse("<img src=\"idx:0\"><img src=\"idx:1\">ab<img src=\"idx:9\">c"), font, Icons(2));
  const auto &runs = l.Runs();
  ASSERT_EQ(runs.size(), 4u);  // icon 9 is not in the list and takes no room
  EXPECT_EQ(runs[0].rect.left(), 0);
  EXPECT_EQ(runs[0].rect.width(), 11);
  EXPECT_EQ(runs[1].rect.left(), 11);
  EXPECT_EQ(runs[2].rect.left(), 22);
  EXPECT_EQ(runs[3].rect.left(), runs[2].rect.right());
  const QFontMetricsF fm(font);
  // Since ab and c are placed as separate runs, kerning or rounding may shift the sum slightly
  // from the advance of abc.
  EXPECT_NEAR(l.Size().width(), 22 + fm.horizontalAdvance("abc"), 1.0);
  // icons are centred in the text line
  EXPECT_NEAR(runs[0].rect.center().y(), l.Size().height() / 2, 1.0);
  EXPECT_EQ(l.LineCount(), 1);
}

TEST(CellHtml, LinesStackAndHitTestFindsOnlyLinks) {
  QFont font;
  font.setPixelSize(13);
  const Layout l(
      Parse("<html>plain <a href=\"12345\">link</a><BR><a href=\"678\"><b>bold link</a></b></html>"), font,
      {});
  EXPECT_EQ(l.LineCount(), 2);
  const auto &runs = l.Runs();
  // These point into the layout's own run list, so they hold only while l lives.
  const PlacedRun *plain = nullptr, *link1 = nullptr, *link2 = nullptr;
  for (const PlacedRun &p : runs) {
    if (p.run.text == "plain ") plain = &p;
    if (p.run.text == "link") link1 = &p;
    if (p.run.text == "bold link") link2 = &p;
  }
  ASSERT_TRUE(plain && link1 && link2);
  EXPECT_GT(link2->rect.top(), link1->rect.top());
  EXPECT_EQ(l.HrefAt(link1->rect.center()), QString("12345"));
  EXPECT_EQ(l.HrefAt(link2->rect.center()), QString("678"));
  EXPECT_EQ(l.HrefAt(plain->rect.center()), QString());
  // Three pixels past the link's end at its own height: being on the same line is not enough for a
  // hit.
  EXPECT_EQ(l.HrefAt(QPointF(link1->rect.right() + 3, link1->rect.center().y())), QString());
  EXPECT_EQ(l.HrefAt(QPointF(-1, -1)), QString());
}
