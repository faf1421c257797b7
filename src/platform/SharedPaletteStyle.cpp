#include "SharedPaletteStyle.h"

#include <QApplication>
#include <QStyleOptionSlider>

namespace {

// Far more colour sets than the program uses; a bound all the same.
constexpr std::size_t kMaxPalettes = 64;

}  // namespace

TSharedPaletteStyle::TSharedPaletteStyle(QStyle *base) : QProxyStyle(base) {}

const QPalette &TSharedPaletteStyle::Shared(const QPalette &palette) const {
  for (const QPalette &stored : palettes_)
    if (stored == palette) return stored;
  if (palettes_.size() >= kMaxPalettes) return palette;
  palettes_.push_back(palette);
  return palettes_.back();
}

void TSharedPaletteStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                             QPainter *painter, const QWidget *widget) const {
  if (control == CC_ScrollBar)
    if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
      QStyleOptionSlider shared(*slider);
      shared.palette = Shared(slider->palette);
      QProxyStyle::drawComplexControl(control, &shared, painter, widget);
      return;
    }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void InstallSharedPaletteStyle() {
  if (dynamic_cast<TSharedPaletteStyle *>(QApplication::style())) return;
  // QApplication takes the new style and frees the one it replaces; the proxy
  // needs a base of its own.
  QApplication::setStyle(new TSharedPaletteStyle(nullptr));
}
