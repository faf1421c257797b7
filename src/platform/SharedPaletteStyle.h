#pragma once
// The application's style, painting scroll bars, buttons and the other
// controls whose pictures the style caches with one stored palette per set of
// colours.
//
// Qt 6.4's pixmap cache keeps the text key of every pixmap it ever held (an
// evicted pixmap's key is never dropped, QPixmapCache::clear() included), and
// the style names those pixmaps after the palette's cache key, which is new
// for every widget that has a palette of its own or under a coloured parent.
// Every page opened left about half a kilobyte per scroll bar in that table
// for the rest of the run, every kiosk start its buttons'. With the palettes
// shared, the names repeat.
#include <QProxyStyle>
#include <cstddef>
#include <vector>

class TSharedPaletteStyle : public QProxyStyle {
 public:
  // Over the base style (the platform's default when none is given).
  explicit TSharedPaletteStyle(QStyle *base = nullptr);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                          const QWidget *widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

  // The palettes stored so far (a handful: one per set of colours met).
  std::size_t StoredPalettes() const { return palettes_.size(); }

 private:
  // A copy of the stored palette equal to the given one, in the given one's
  // colour group; a new set of colours is stored until the store is full,
  // then painted as it comes.
  QPalette Shared(const QPalette &palette) const;
  template <class Option, class Draw>
  bool DrawShared(const QStyleOption *option, const Draw &draw) const;

  mutable std::vector<QPalette> palettes_;
};

// Makes a TSharedPaletteStyle over the current style the application's style.
void InstallSharedPaletteStyle();
