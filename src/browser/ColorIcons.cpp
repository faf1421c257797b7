/*
 * Draws the small grid icons in code, pixel by pixel, so no image files are loaded. IconImage maps
 * an index to a picture: most are one solid colour, the others come from helpers that start with a
 * filled or transparent square and paint over it, later strokes covering earlier ones.
 * MakeIconList runs through the indexes in order and converts each image to a pixmap, so a
 * position in the list equals the icon index that listcells writes into its image tags.
 */
#include "ColorIcons.h"

#include "ListCells.h"

namespace coloricons {
namespace {

struct Rgb {
  int r, g, b;
};

QImage Solid(Rgb c) {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
  image.fill(QColor(c.r, c.g, c.b));
  return image;
}

// A new QImage has undefined pixels, so the fill is needed even for an icon that is mostly empty.
QImage Clear() {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// The row must lie within 0 to 10; x covers the full width.
void Row(QImage &image, int y, Rgb c) {
  for (int x = 0; x < kIconSize; ++x) image.setPixelColor(x, y, QColor(c.r, c.g, c.b));
}

void Pixel(QImage &image, int x, int y, Rgb c) {
  image.setPixelColor(x, y, QColor(c.r, c.g, c.b));
}

// Three vertical stripes, 4, 4 and 3 pixels wide.
QImage Stripes(Rgb a, Rgb b, Rgb c) {
  // The first colour fills the whole square and stays visible only in columns 0 to 3, as the loops
  // repaint 4 to 7 and 8 to 10.
  QImage image = Solid(a);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 4; x < 8; ++x) Pixel(image, x, y, b);
    for (int x = 8; x < kIconSize; ++x) Pixel(image, x, y, c);
  }
  return image;
}

QImage Lined(Rgb base, Rgb line) {
  QImage image = Solid(base);
  // These rows leave two base rows before, between and after the lines: 0-1, 3-4, 6-7 and 9-10.
  for (int y : {2, 5, 8}) Row(image, y, line);
  return image;
}

// White with a black frame one pixel wide. One loop draws all four edges, so the corners are
// simply painted twice.
QImage White() {
  QImage image = Solid({255, 255, 255});
  for (int i = 0; i < kIconSize; ++i) {
    Pixel(image, i, 0, {0, 0, 0});
    Pixel(image, i, kIconSize - 1, {0, 0, 0});
    Pixel(image, 0, i, {0, 0, 0});
    Pixel(image, kIconSize - 1, i, {0, 0, 0});
  }
  return image;
}

// Black, red and yellow bands of 3, 2 and 3 rows; rows 0, 1 and 10 stay transparent.
QImage Din() {
  QImage image = Clear();
  for (int y = 2; y <= 4; ++y) Row(image, y, {0, 0, 0});
  for (int y = 5; y <= 6; ++y) Row(image, y, {255, 0, 0});
  for (int y = 7; y <= 9; ++y) Row(image, y, {255, 255, 0});
  return image;
}

// A grey tag with a navy frame and a red dot, rows 2 to 9.
QImage Carma() {
  QImage image = Clear();
  for (int y = 2; y <= 9; ++y) Row(image, y, {192, 192, 192});
  for (int x = 0; x < kIconSize; ++x) {
    Pixel(image, x, 2, {0, 0, 128});
    Pixel(image, x, 9, {0, 0, 128});
  }
  for (int y = 2; y <= 9; ++y) {
    Pixel(image, 0, y, {0, 0, 128});
    Pixel(image, kIconSize - 1, y, {0, 0, 128});
  }
  // The dot is 3 pixels wide and 4 high, inside the frame drawn before it.
  for (int y = 4; y <= 7; ++y)
    for (int x = 4; x <= 6; ++x) Pixel(image, x, y, {255, 0, 0});
  return image;
}

// A key: a round yellow bow at the left, a grey shaft with two bits.
QImage Key() {
  QImage image = Clear();
  const Rgb yellow{255, 255, 0}, olive{128, 128, 0}, silver{192, 192, 192}, grey{128, 128, 128},
      black{0, 0, 0};
  for (int y = 2; y <= 7; ++y)
    for (int x = 0; x <= 4; ++x) Pixel(image, x, y, yellow);
  // The olive outline goes over the yellow block, leaving yellow in columns 1 to 3 of rows 3 to 6.
  // The two black pixels below are the hole, on the same rows as the shaft.
  for (int x = 0; x <= 4; ++x) {
    Pixel(image, x, 2, olive);
    Pixel(image, x, 7, olive);
  }
  for (int y = 2; y <= 7; ++y) {
    Pixel(image, 0, y, olive);
    Pixel(image, 4, y, olive);
  }
  Pixel(image, 2, 4, black);
  Pixel(image, 2, 5, black);
  for (int x = 5; x < kIconSize; ++x) {
    Pixel(image, x, 4, silver);
    Pixel(image, x, 5, grey);
  }
  for (int y = 6; y <= 8; ++y) {
    Pixel(image, 8, y, grey);
    Pixel(image, 10, y, grey);
  }
  return image;
}

}  // namespace

// The case numbers must follow ColorCodes: "DIN" stands at position 24 there and gets Din here.
// The stripes of 4 repeat the solid colours of 5, 17 and 23, those of 6 the colours of 7, 8 and
// 11, so a changed shade has to be changed in both places.
QImage IconImage(int index) {
  switch (index) {
    case 0:
      return Solid({0, 0, 0});
    case 1:
      return Solid({0, 0, 255});
    case 2:
      return Solid({128, 64, 0});
    case 3:
      return Solid({128, 0, 0});
    case 4:
      return Stripes({0, 255, 255}, {224, 0, 128}, {255, 255, 0});
    case 5:
      return Solid({0, 255, 255});
    case 6:
      return Stripes({166, 202, 240}, {224, 128, 192}, {224, 224, 128});
    case 7:
      return Solid({166, 202, 240});
    case 8:
      return Solid({224, 128, 192});
    case 9:
      return Solid({224, 32, 64});
    case 10:
      return Lined({0, 0, 0}, {192, 192, 192});
    case 11:
      return Solid({224, 224, 128});
    case 12:
      return Solid({224, 192, 0});
    case 13:
      return Solid({192, 192, 192});
    case 14:
      return Solid({0, 128, 0});
    case 15:
      return Solid({192, 0, 64});
    case 16:
      return Solid({224, 160, 128});
    case 17:
      return Solid({224, 0, 128});
    case 18:
      return Solid({128, 0, 128});
    case 19:
      return Solid({255, 0, 0});
    case 20:
      return Solid({255, 251, 240});
    case 21:
      return Solid({0, 64, 64});
    case 22:
      return White();
    case 23:
      return Solid({255, 255, 0});
    case 24:
      return Din();
    case 25:
      return Carma();
    case 26:
      return Key();
    case 27:
      return Lined({192, 192, 192}, {255, 255, 255});
    default:
      return QImage();
  }
}

// QPixmap needs a running QGuiApplication, so call this only after the application object exists.
// A code added to the table without a case in IconImage gives a null pixmap at its place.
QList<QPixmap> MakeIconList() {
  QList<QPixmap> list;
  list.reserve(listcells::kColorCount);
  for (int i = 0; i < listcells::kColorCount; ++i) list.push_back(QPixmap::fromImage(IconImage(i)));
  return list;
}

}  // namespace coloricons
