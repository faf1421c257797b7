#pragma once
// The 28 colour icons (11 x 11 pixels) of the list grids, one per colour code
// in the order of listcells::ColorCodes.
#include <QImage>
#include <QList>
#include <QPixmap>

namespace coloricons {

inline constexpr int kIconSize = 11;

// Icon k (0 to 27) as an ARGB image; an index outside gives a null image.
QImage IconImage(int index);
// All 28 as pixmaps: the grid image list.
QList<QPixmap> MakeIconList();

}  // namespace coloricons
