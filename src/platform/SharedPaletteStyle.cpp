#include "SharedPaletteStyle.h"

#include <QApplication>
#include <QStyleOption>
#include <algorithm>

namespace {

// Far more colour sets than the program uses; a bound all the same.
constexpr std::size_t kMaxPalettes = 64;

}  // namespace

TSharedPaletteStyle::TSharedPaletteStyle(QStyle *base) : QProxyStyle(base) {}

// Equal palettes may differ in their current colour group (a disabled control
// paints with its Disabled colours), which is no part of the stored colours:
// the copy takes the group of the palette it stands for.
QPalette TSharedPaletteStyle::Shared(const QPalette &palette) const {
  QPalette shared = palette;
  const auto stored = std::find(palettes_.begin(), palettes_.end(), palette);
  if (stored != palettes_.end())
    shared = *stored;
  else if (palettes_.size() < kMaxPalettes)
    palettes_.push_back(palette);
  shared.setCurrentColorGroup(palette.currentColorGroup());
  return shared;
}

// Draws with a copy of the option that carries the stored palette, when the
// option is of that type; false when it is not.
template <class Option, class Draw>
bool TSharedPaletteStyle::DrawShared(const QStyleOption *option, const Draw &draw) const {
  const auto *typed = qstyleoption_cast<const Option *>(option);
  if (!typed) return false;
  Option shared(*typed);
  shared.palette = Shared(typed->palette);
  draw(&shared);
  return true;
}

void TSharedPaletteStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                             QPainter *painter, const QWidget *widget) const {
  const auto draw = [&](const QStyleOptionComplex *o) { QProxyStyle::drawComplexControl(control, o, painter, widget); };
  if (DrawShared<QStyleOptionSlider>(option, draw) || DrawShared<QStyleOptionComboBox>(option, draw) ||
      DrawShared<QStyleOptionSpinBox>(option, draw))
    return;
  draw(option);
}

void TSharedPaletteStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const {
  const auto draw = [&](const QStyleOption *o) { QProxyStyle::drawControl(element, o, painter, widget); };
  if (DrawShared<QStyleOptionButton>(option, draw) || DrawShared<QStyleOptionProgressBar>(option, draw)) return;
  draw(option);
}

void TSharedPaletteStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const {
  const auto draw = [&](const QStyleOption *o) { QProxyStyle::drawPrimitive(element, o, painter, widget); };
  if (DrawShared<QStyleOptionButton>(option, draw)) return;
  if (option && option->type == QStyleOption::SO_Default && option->version == QStyleOption::Version) {
    QStyleOption shared(*option);
    shared.palette = Shared(option->palette);
    draw(&shared);
    return;
  }
  draw(option);
}

void InstallSharedPaletteStyle() {
  if (dynamic_cast<TSharedPaletteStyle *>(QApplication::style())) return;
  // QApplication takes the new style and frees the one it replaces; the proxy
  // needs a base of its own.
  QApplication::setStyle(new TSharedPaletteStyle(nullptr));
}
