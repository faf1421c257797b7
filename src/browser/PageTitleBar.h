#pragma once
// The title bar of the pages and the finder: a top panel with the gradient
// title and, on the list pages, the print and own-window icons at its right
// edge.
#include <QImage>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

struct TTitleBar {
  TPanel *panel = nullptr;
  TGradientLabel *title = nullptr;
  TImage *print = nullptr;
  TImage *ext = nullptr;
};

// Small drawn icons of the title bars (print, own window), 24 by 24.
QImage TitleBarIcon(bool print);

// The 24-pixel picture at the title's left end (a Qt resource; none when it
// cannot be read).
TImage *AddTitleIcon(TGradientLabel *title, const char *name, const QString &resource);

// Where the bar's parts stand; the defaults are the list pages' bar.
struct TTitleBarLayout {
  int panelHeight = 45;
  // The title: from left to the form's width less rightMargin.
  int left = 10;
  int top = 10;
  int rightMargin = 10;
  int height = 26;
  // Where the title's text starts.
  int indent = 0;
  // Pixel height of the title's font; 0 keeps the font's own (the pages'
  // style sets it later).
  int fontHeight = 0;
  // The print and own-window icons at the right end.
  bool icons = true;
};

// Builds the bar on the form, at the top.
TTitleBar CreateTitleBar(TForm *form, const char *panelName, const TTitleBarLayout &layout,
                         TNotifyEvent onPrint = {}, TNotifyEvent onExt = {});
// The list pages' bar; the title's text starts at the indent.
TTitleBar CreateTitleBar(TForm *form, const char *panelName, int indent, TNotifyEvent onPrint,
                         TNotifyEvent onExt);
