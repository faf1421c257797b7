// Small text entries of the catalogue archive: the kiosk layout and the help files.
#include "Extras.h"

#include <cstdio>
#include <vector>

#include "Content.h"

namespace gen {

// Produces two kinds of archive entry as byte strings in memory. The kiosk layout is a fixed list
// of lines joined with CR LF. The help file is a one-page PDF assembled by hand: the page text
// becomes a content stream, the stream goes into a numbered object, and the byte offset of each
// object is noted for the cross-reference table at the end.
std::string MakePosIni() {
  // Design units of the 800 x 600 kiosk. One section names no control, one names
  // a timer, and one value is not a number: the kiosk must skip all three.
  const char *lines[] = {
      "; Kiosk layout in design units (800 x 600)",
      "[pnlPrinter]",
      "Top=470",
      "Left=10",
      "Width=370",
      "Height=80",
      "[pnlCartridge]",
      "Top=470",
      "Left=402",
      "Width=370",
      "Height=80",
      "[pnlBrother]",
      "Top=382",
      "Left=170",
      "[pnlHP]",
      "Top=470",
      "Left=170",
      "[pnlLexmark]",
      "Top=470",
      "Left=374",
      "[pnlOther]",
      "Top=470",
      "Width=wide",
      "[pnlCalendar]",
      "Top=10",
      "Left=10",
      "Width=200",
      "Height=200",
      "[tmrNoInput]",
      "Top=1",
      "[SBRESULT]",
      "Top=68",
      "Height=483",
      "[pnlNotFound]",
      "Top=200",
      "Left=10",
  };
  std::string out;
  for (const char *l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

namespace {

// Parentheses delimit a PDF string and the backslash escapes, so each of them needs a backslash in
// front.
std::string PdfText(const std::string &ansi) {
  std::string out;
  for (char c : ansi) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// Language 49 gets the German text; every other number falls back to English.
std::string MakeHelpPdf(int language) {
  std::vector<std::string> text;
  if (language == 49)
    text = {"Vimora Hilfe", "Suchen Sie nach Marke, Drucker oder Patronencode.",
            "Über das Menü links öffnen Sie Marken, Händler und Favoriten."};
  else
    text = {"Vimora help", "Search by brand, printer model or cartridge code.",
            "The menu on the left opens brands, resellers and favourites."};
  // Ansi runs first because the font is declared with WinAnsiEncoding, which expects one byte per
  // character.
  std::string content = "BT /F1 22 Tf 72 770 Td (" + PdfText(Ansi(text[0])) + ") Tj ET\n";
  // The body lines step down by 20 points, at 730 and then 710.
  int y = 730;
  for (size_t i = 1; i < text.size(); ++i, y -= 20)
    content += "BT /F1 12 Tf 72 " + std::to_string(y) + " Td (" + PdfText(Ansi(text[i])) + ") Tj ET\n";

  // Position decides the object number: index 0 becomes object 1. References such as "5 0 R" rely
  // on this order.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
  };
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it points at the first byte of its "n 0 obj" line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  // The count is one higher than the number of objects because entry 0 heads the free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f\r\n";
  for (size_t off : offsets) {
    char buf[24];
    // A cross-reference entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, the
    // letter and CR LF.
    std::snprintf(buf, sizeof buf, "%010zu 00000 n\r\n", off);
    pdf += buf;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace gen
