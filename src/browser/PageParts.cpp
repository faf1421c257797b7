/*
 * Creates the named panels and splitters of a page and aligns them on their parent.
 */
#include "PageParts.h"

#include "Controls.h"

TPanel *CreateAlignedPanel(QWidget *parent, const char *name, TAlign align, int size) {
  auto *panel = new TPanel(parent);
  panel->setObjectName(name);
  // Only the size across the docking edge matters; alignment sets the other.
  if (align == alLeft || align == alRight)
    panel->resize(size, 0);
  else if (align == alTop || align == alBottom)
    panel->resize(0, size);
  ::SetAlign(panel, align);
  return panel;
}

TSplitter *CreateSplitter(QWidget *parent, const char *name, TAlign align) {
  auto *splitter = new TSplitter(parent);
  splitter->setObjectName(name);
  splitter->resize(3, 3);
  ::SetAlign(splitter, align);
  return splitter;
}
