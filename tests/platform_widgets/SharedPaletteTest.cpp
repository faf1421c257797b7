#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <functional>
#include <memory>

#include "SharedPaletteStyle.h"

namespace {

QImage Painted(QWidget &w, QStyle *style) {
  w.setStyle(style);
  w.resize(w.sizeHint().expandedTo(QSize(120, 24)));
  return w.grab().toImage();
}

// A disabled control looks disabled, also after an enabled one of the same
// colours was painted: the stored palette carried the colour group of the
// first control painted with it, so a disabled start button showed its text
// as black as an enabled one.
TEST(SharedPaletteStyle, DisabledControlsPaintAsTheBaseStylePaintsThem) {
  struct Case {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
  };
  const Case cases[] = {
      {"button", [] { return std::make_unique<QPushButton>("Start POS Screen"); }},
      {"check box", [] { return std::make_unique<QCheckBox>("Ribbons"); }},
      {"combo box",
       [] {
         auto c = std::make_unique<QComboBox>();
         c->addItem("English");
         return c;
       }},
      {"spin box", [] { return std::make_unique<QSpinBox>(); }},
      {"scroll bar", [] { return std::make_unique<QScrollBar>(Qt::Horizontal); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QStyle> base(QStyleFactory::create("Fusion"));
    TSharedPaletteStyle shared(QStyleFactory::create("Fusion"));
    for (const bool enabledFirst : {true, false}) {
      SCOPED_TRACE(enabledFirst ? "enabled first" : "disabled first");
      std::unique_ptr<QWidget> enabled = c.make(), disabled = c.make();
      disabled->setEnabled(false);
      if (enabledFirst) Painted(*enabled, &shared);
      const QImage sharedDisabled = Painted(*disabled, &shared);
      const QImage sharedEnabled = Painted(*enabled, &shared);
      EXPECT_TRUE(sharedDisabled == Painted(*disabled, base.get()));
      EXPECT_TRUE(sharedEnabled == Painted(*enabled, base.get()));
      EXPECT_FALSE(sharedDisabled == sharedEnabled);
    }
  }
}

}  // namespace
