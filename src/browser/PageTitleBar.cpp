/*
 * Builds a top panel with a white bold title and, if the layout asks for them, two clickable icons
 * painted in code. The short CreateTitleBar fills in a default layout with its own indent and
 * passes it to the full one. Positions are worked out once from the form's client width; the
 * anchors then keep the distances to the right edge.
 */
#include "PageTitleBar.h"

#include <QPainter>

#include "Controls.h"
#include "Graphics.h"

QImage TitleBarIcon(bool print) {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 2));
  // The printer is a sheet above a wide body with a filled sheet coming out below; the other icon
  // is a box with an arrow leaving its upper right corner.
  if (print) {
    p.drawRect(7, 3, 10, 6);
    p.drawRect(3, 9, 18, 8);
    p.fillRect(7, 15, 10, 6, Qt::white);
  } else {
    p.drawRect(3, 7, 13, 13);
    p.drawLine(11, 13, 20, 4);
    p.drawLine(14, 4, 20, 4);
    p.drawLine(20, 4, 20, 10);
  }
  return image;
}

// The picture covers x 8 to 32 of the title, so the title's indent has to leave that room. If
// loading throws, the caller still gets a valid, empty image.
TImage *AddTitleIcon(TGradientLabel *title, const char *name, const QString &resource) {
  auto *icon = new TImage(title);
  icon->setObjectName(name);
  ::SetBounds(icon, 8, 1, 24, 24);
  try {
    icon->LoadFromFile(resource);
  } catch (...) {
  }
  return icon;
}

TTitleBar CreateTitleBar(TForm *form, const char *panelName, const TTitleBarLayout &layout,
                         TNotifyEvent onPrint, TNotifyEvent onExt) {
  TTitleBar bar;
  bar.panel = new TPanel(form);
  bar.panel->setObjectName(panelName);
  ::SetAlign(bar.panel, alTop);
  ::SetHeight(bar.panel, layout.panelHeight);
  bar.title = new TGradientLabel(bar.panel);
  bar.title->setObjectName("lblTitle");
  ::SetBounds(bar.title, layout.left, layout.top, form->ClientWidth() - layout.left - layout.rightMargin,
              layout.height);
  ::SetAnchors(bar.title, akLeft | akTop | akRight);
  bar.title->SetIndent(layout.indent);
  bar.title->Font().SetName("Verdana");
  if (layout.fontHeight > 0) bar.title->Font().SetHeight(layout.fontHeight);
  bar.title->Font().SetStyle(fsBold);
  bar.title->Font().SetColor(clWhite);
  // The print and ext pointers stay null here and both click handlers are dropped.
  if (!layout.icons) return bar;
  const auto icon = [&](const char *name, int fromRight, bool print, TNotifyEvent onClick) {
    auto *img = new TImage(bar.panel);
    img->setObjectName(name);
    ::SetBounds(img, form->ClientWidth() - fromRight, 11, 24, 24);
    ::SetAnchors(img, akTop | akRight);
    img->SetPicture(TitleBarIcon(print));
    ::SetCursor(img, crHandPoint);
    img->OnClick = std::move(onClick);
    return img;
  };
  // At a client width of 600 the print icon spans 541 to 565 and the other 567 to 591, leaving 2
  // pixels between them.
  bar.print = icon("imgPrint", 59, true, std::move(onPrint));
  bar.ext = icon("imgExt", 33, false, std::move(onExt));
  // The default title reaches under both icons, so they have to be on top to be seen and clicked.
  bar.print->raise();
  bar.ext->raise();
  return bar;
}

TTitleBar CreateTitleBar(TForm *form, const char *panelName, int indent, TNotifyEvent onPrint,
                         TNotifyEvent onExt) {
  TTitleBarLayout layout;
  layout.indent = indent;
  return CreateTitleBar(form, panelName, layout, std::move(onPrint), std::move(onExt));
}
