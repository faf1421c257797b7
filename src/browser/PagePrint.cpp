/*
 * Prints a list page through PrintDocument, handing it a callback that adds subtitle and grid
 * below the title.
 */
#include "PagePrint.h"

#include "Ansi.h"
#include "Main.h"

bool PrintListPage(const QString &title, const std::string &subtitle, TAdvStringGrid *grid) {
  return FormMain->PrintDocument(title, fsUnderline, [&](int &x, int &y) {
    if (!subtitle.empty()) {
      // May start a new page, so y is read afterwards.
      FormMain->PrintRoomFor(y, FormMain->PrintScaleY(25));
      FormMain->PrintText(x, y, AnsiToQString(subtitle), 15);
      y += FormMain->PrintScaleY(25);
    }
    FormMain->PrintGrid(grid, std::string(), x, y);
  });
}
