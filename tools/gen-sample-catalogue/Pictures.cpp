// Draws the catalogue's pictures as small JPEGs with Qt: cartridges in their
// colours, printers, logos and the three fixed pictures.
#include "Pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

namespace gen {
namespace {

// Turns a picture description into JPEG bytes. DrawJpeg picks the pixel size from the kind, paints
// into an image with one of four drawing routines and encodes the result. The routines place
// shapes mostly as fractions of width and height, and the helpers before them turn colour codes,
// hue numbers and label bytes into Qt values. An unknown colour code becomes grey rather than an
// error.
QColor CodeColour(const std::string &code) {
  if (code == "B") return QColor(0, 0, 0);
  if (code == "BL") return QColor(0, 0, 255);
  if (code == "C") return QColor(0, 255, 255);
  if (code == "M") return QColor(192, 0, 64);
  if (code == "Y") return QColor(255, 255, 0);
  if (code == "PB") return QColor(40, 40, 40);
  if (code == "R") return QColor(255, 0, 0);
  return QColor(150, 150, 150);
}

// The whole string "CL" stands for three bands; otherwise the codes are split at spaces, so "C M
// Y" also gives three. The result is never empty, which DrawSupply needs because it divides by the
// count.
std::vector<QColor> Colours(const std::string &codes) {
  if (codes == "CL") return {QColor(0, 255, 255), QColor(224, 0, 128), QColor(255, 255, 0)};
  std::vector<QColor> out;
  std::string word;
  // Runs one step past the end so that the last word is stored too.
  for (size_t i = 0; i <= codes.size(); ++i) {
    if (i == codes.size() || codes[i] == ' ') {
      if (!word.empty()) out.push_back(CodeColour(word));
      word.clear();
    } else {
      word += codes[i];
    }
  }
  if (out.empty()) out.push_back(QColor(120, 120, 130));
  return out;
}

QColor Hue(std::uint32_t h, int s = 160, int v = 170) {
  // The remainder keeps the hue within 0 to 359, the range fromHsv accepts.
  return QColor::fromHsv(static_cast<int>(h % 360), s, v);
}

QString Text(const std::string &ansi) {
  return QString::fromLatin1(ansi.data(), static_cast<int>(ansi.size()));
}

void DrawSupply(QPainter &p, const Picture &pic, int w, int h) {
  p.fillRect(0, 0, w, h, Qt::white);
  QRectF body(w * 0.25, h * 0.12, w * 0.5, h * 0.62);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(210, 212, 218));
  p.drawRoundedRect(body, 8, 8);
  auto cols = Colours(pic.colours);
  // The bands share the body width equally: at 160 pixels the body is 80 wide, so three colours
  // get about 26.7 each.
  double bw = body.width() / static_cast<double>(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(cols[i]);
    p.drawRect(QRectF(body.left() + bw * static_cast<double>(i), body.top() + body.height() * 0.35, bw,
                      body.height() * 0.3));
  }
  p.setPen(QColor(30, 30, 30));
  QFont f("DejaVu Sans");
  f.setPixelSize(14);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(0, h * 0.78, w, h * 0.2), Qt::AlignCenter, Text(pic.label));
}

void DrawPrinter(QPainter &p, const Picture &pic, int w, int h) {
  p.fillRect(0, 0, w, h, QColor(245, 247, 250));
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(Qt::white);
  // Drawn before the housing, which then covers the lower edge of the sheet.
  p.drawRect(QRectF(w * 0.3, h * 0.1, w * 0.4, h * 0.25));  // paper
  p.setBrush(Hue(pic.hue, 40, 110));
  p.drawRoundedRect(QRectF(w * 0.12, h * 0.3, w * 0.76, h * 0.35), 6, 6);
  p.setBrush(QColor(30, 200, 60));
  p.drawEllipse(QPointF(w * 0.78, h * 0.4), 4, 4);
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(QColor(20, 20, 20));
  p.drawText(QRectF(4, h * 0.7, w - 8, h * 0.28), Qt::AlignCenter | Qt::TextWordWrap, Text(pic.label));
}

void DrawLogo(QPainter &p, const Picture &pic, int w, int h) {
  QLinearGradient g(0, 0, w, h);
  // The factor spreads neighbouring hue numbers apart: 1 gives 37 degrees and 2 gives 74. The far
  // corner lies 40 degrees further on.
  g.setColorAt(0, Hue(pic.hue * 37u));
  g.setColorAt(1, Hue(pic.hue * 37u + 40u, 200, 110));
  p.fillRect(0, 0, w, h, g);
  QFont f("DejaVu Sans");
  f.setPixelSize(h / 3);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, Text(pic.label));
}

void DrawBanner(QPainter &p, const Picture &pic, int w, int h) {
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, QColor(0, 48, 128));
  g.setColorAt(1, QColor(176, 216, 240));
  p.fillRect(0, 0, w, h, g);
  p.setPen(Qt::NoPen);
  const QColor drops[] = {QColor(0, 255, 255), QColor(224, 0, 128), QColor(255, 255, 0), QColor(0, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    p.setBrush(drops[i]);
    const bool logo = pic.kind == Picture::Kind::AppLogo;
    // The application logo has its drops closer together and further right: at 300 pixels wide
    // they sit at 222, 243, 264 and 285. On the 360-pixel home picture they start at 198 and are
    // 36 apart.
    double x = w * ((logo ? 0.74 : 0.55) + (logo ? 0.07 : 0.1) * i);
    double y = h * (pic.kind == Picture::Kind::Pos ? 0.15 : 0.55);
    QPainterPath drop;
    // Starts at the tip, curves down the right side to the bottom and returns up the left side.
    drop.moveTo(x, y - h * 0.12);
    drop.quadTo(x + w * 0.04, y, x, y + h * 0.05);
    drop.quadTo(x - w * 0.04, y, x, y - h * 0.12);
    p.drawPath(drop);
  }
  if (!pic.label.empty()) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pic.kind == Picture::Kind::AppLogo ? h / 2 : h / 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The application logo centres its label over the full height; the other banners keep it in
    // the top third.
    p.drawText(QRect(w / 20, 0, w, pic.kind == Picture::Kind::AppLogo ? h : h / 3),
               Qt::AlignVCenter | Qt::AlignLeft, Text(pic.label));
  }
}

}  // namespace

// Throws std::runtime_error with the entry name when the encoder fails, so a returned vector holds
// a complete encoding.
std::vector<std::uint8_t> DrawJpeg(const Picture &pic) {
  // Printers and supplies keep this square size.
  int w = 160, h = 160;
  switch (pic.kind) {
    case Picture::Kind::Logo:
      w = 200;
      h = 80;
      break;
    case Picture::Kind::AppLogo:
      w = 300;
      h = 100;
      break;
    case Picture::Kind::Home:
      w = 360;
      h = 300;
      break;
    case Picture::Kind::Pos:
      w = 800;
      h = 600;
      break;
    default:
      break;
  }
  // The pixels start uninitialised, so each drawing routine must first fill the whole area.
  QImage img(w, h, QImage::Format_RGB32);
  {
    // The inner block ends the painter before the image is saved.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (pic.kind) {
      case Picture::Kind::Supply:
        DrawSupply(p, pic, w, h);
        break;
      case Picture::Kind::Printer:
        DrawPrinter(p, pic, w, h);
        break;
      case Picture::Kind::Logo:
        DrawLogo(p, pic, w, h);
        break;
      // The three fixed pictures share the banner, which tells them apart by kind.
      default:
        DrawBanner(p, pic, w, h);
        break;
    }
  }
  QByteArray bytes;
  // The buffer writes into bytes, which therefore has to be declared first and outlive it.
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "JPG", 85)) throw std::runtime_error("cannot write JPEG " + pic.entry);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace gen
