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

#include "StdCtrls.h"

namespace {

bool HasColour(const QImage &image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

// A control in a colour of its own that the user cannot change shows it greyed,
// as any disabled control: the POS page's ribbon box, disabled, looked like
// the boxes beside it. The colour stays the control's own.
TEST(FontColour, ADisabledControlShowsGreyedTextAndKeepsItsColour) {
  struct Case {
    const char *name;
    std::function<QWidget *(QWidget *)> make;
  };
  const Case cases[] = {
      {"label",
       [](QWidget *p) {
         auto *l = new TLabel(p);
         l->SetCaption("Ribbons");
         return l;
       }},
      {"check box", [](QWidget *p) { return new TCheckBox(p, "Ribbons"); }},
      {"button", [](QWidget *p) { return new TButton(p, "Start POS Screen"); }},
  };
  const QColor red(255, 0, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QWidget parent;
    QWidget *w = c.make(&parent);
    QFont f = w->font();
    f.setPixelSize(20);
    f.setBold(true);
    w->setFont(f);
    TFont(w).SetColor(clRed);
    w->resize(w->sizeHint());
    EXPECT_TRUE(HasColour(w->grab().toImage(), red));
    w->setEnabled(false);
    EXPECT_FALSE(HasColour(w->grab().toImage(), red));
    EXPECT_EQ(TFont(w).Color(), clRed);
  }
}

}  // namespace
