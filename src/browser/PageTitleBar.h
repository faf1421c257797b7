#pragma once
// The title bar that the list pages share: a 45-pixel top panel with the
// gradient title and the print and own-window icons at its right edge.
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

// Builds the bar on the form; the title's text starts at the indent.
TTitleBar CreateTitleBar(TForm *form, const char *panelName, int indent, TNotifyEvent onPrint,
                         TNotifyEvent onExt);
