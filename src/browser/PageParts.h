#pragma once
// Named, aligned panels and splitters, the bricks every page is laid out with.
#include "ExtCtrls.h"

// A panel on parent; size is its width for alLeft/alRight, its height for
// alTop/alBottom, and unused for alClient.
TPanel *CreateAlignedPanel(QWidget *parent, const char *name, TAlign align, int size = 0);
// A 3-pixel splitter on parent.
TSplitter *CreateSplitter(QWidget *parent, const char *name, TAlign align);
