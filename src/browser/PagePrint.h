#pragma once
// The print routine that the brand, reseller and category pages share: the
// page's title underlined, its subtitle when there is one, then its list.
#include <QString>
#include <string>

class TAdvStringGrid;

// False when the print dialog was cancelled.
bool PrintListPage(const QString &title, const std::string &subtitle, TAdvStringGrid *grid);
