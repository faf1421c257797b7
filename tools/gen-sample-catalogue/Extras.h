// Text entries of the catalogue archive besides the tables.
#pragma once

#include <string>

namespace gen {

std::string MakePosIni();               // "POS.INI"
std::string MakeHelpPdf(int language);  // "Help44.pdf", "Help49.pdf"

}  // namespace gen
