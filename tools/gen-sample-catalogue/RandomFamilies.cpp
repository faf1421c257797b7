// Random families: the bulk of a catalogue of any size, from the seed.
#include "Builder.h"

namespace gen::content {

// Invents one printer family from random draws: maker, kind and series first, then one to four
// printers, then the supplies that suit the kind. The choices come from rng_, so adding, dropping
// or moving a draw changes what the later ones give for the same seed. The printers must be
// complete before the supplies, because the toner colours depend on the printer categories. The
// local helper supply builds a supply from a colour and a category, and side strips one down to an
// uncoloured extra.
FamilySpec Builder::RandomFamily() {
  static const std::vector<std::string> a = {"Ar",  "Bel", "Cor", "Dax", "El",  "Fen", "Gal", "Hel",  "Ix",
                                             "Jor", "Kal", "Lum", "Mor", "Nex", "Or",  "Pax", "Quin", "Ros",
                                             "Sol", "Tar", "Ul",  "Ven", "Wix", "Yar", "Zen"};
  static const std::vector<std::string> b = {"ia", "ora", "ex", "on", "us", "ara", "eon", "ix", "ella", "o"};
  FamilySpec f;
  f.maker = rng_.Pick(makers_);
  // The bounds are cumulative: of the 100 values 35 give Ink, 35 Toner, 10 Label, 8 Ribbon, 6 Fax
  // and 6 Typewriter. A draw of 85 is not below 80 but is below 88, so it means Ribbon.
  int k = rng_.Range(0, 99);
  f.kind = k < 35   ? FK::Ink
           : k < 70 ? FK::Toner
           : k < 80 ? FK::Label
           : k < 88 ? FK::Ribbon
           : k < 94 ? FK::Fax
                    : FK::Typewriter;
  // Two series per maker and kind at most.
  std::string s = rng_.Pick(a) + rng_.Pick(b);
  // The empty string sorts before any other, so this finds the maker's first series in key order.
  // It may also land on a later maker or the end, which the next test rules out before any draw is
  // made.
  auto known = series_.lower_bound(std::make_pair(f.maker, std::string()));
  if (known != series_.end() && known->first.first == f.maker && rng_.Chance(60)) s = known->first.second;
  f.series = s;
  int base = rng_.Range(1, 98) * 100;
  std::string sbase = std::to_string(base);
  f.hubName = rng_.Chance(3) ? "" : s + " " + sbase + " group";
  if (rng_.Chance(40)) f.din = std::to_string(rng_.Range(3000, 4999));
  if (rng_.Chance(30)) f.carma = "C-" + std::to_string(rng_.Range(1000, 9999));
  f.directFits = rng_.Chance(50);
  f.fitsEachPrinter = true;
  int np = rng_.Range(1, 4);
  for (int i = 0; i < np; ++i) {
    PrinterSpec p;
    // Each printer has its own block of ten, so the numbers rise and never repeat within the
    // family: base 1200, i = 2 and a draw of 7 give 1227.
    int n = base + i * 10 + rng_.Range(0, 9);
    // For series Sol and number 1227, a style of 12 can give "Sol QX-1227", 22 "Sol 1227, Duplex"
    // and 60 "Sol 1227D" or plain "Sol 1227".
    int style = rng_.Range(0, 99);
    if (style < 20)
      p.model = s + " " + static_cast<char>('A' + rng_.Range(0, 25)) +
                static_cast<char>('A' + rng_.Range(0, 25)) + "-" + std::to_string(n);
    else if (style < 25)
      p.model = s + " " + std::to_string(n) + ", " + (rng_.Chance(50) ? "Duplex" : "Wireless");
    else
      p.model =
          s + " " + std::to_string(n) + (rng_.Chance(30) ? std::string(1, "ADWX"[rng_.Range(0, 3)]) : "");
    // Chooses the category within the kind; Ribbon and Typewriter have just one and ignore it. A
    // Toner with c = 55 gets 145111000, the value that later calls for four toner colours.
    int c = rng_.Range(0, 99);
    switch (f.kind) {
      case FK::Ink:
        p.category = c < 50 ? 145130000 : c < 65 ? 145131000 : 145141000;
        break;
      case FK::Toner:
        p.category = c < 40 ? 145110000 : c < 60 ? 145111000 : c < 70 ? 145120000 : 145142000;
        break;
      case FK::Label:
        p.category = c < 60 ? 145160000 : 145143000;
        break;
      case FK::Ribbon:
        p.category = 145170000;
        break;
      case FK::Fax:
        p.category = c < 60 ? 145150000 : 145144000;
        break;
      case FK::Typewriter:
        p.category = 145180000;
        break;
    }
    p.news = rng_.Chance(8);
    f.printers.push_back(p);
  }
  // Takes the first two ASCII letters of the brand name in upper case and skips digits, blanks and
  // other bytes, so "3x-Yz" would give "XY".
  std::string prefix;
  for (char ch : BrandName(f.maker))
    if (prefix.size() < 2 && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
      prefix += static_cast<char>(ch >= 'a' ? ch - 'a' + 'A' : ch);
  // Base 1200 gives 120 to 129. The number is drawn once, so the supplies of a family share it and
  // their colour suffixes tell them apart.
  std::string num = std::to_string(base / 10 + rng_.Range(0, 9));
  // Empty about half the time, otherwise four digits, an A and three digits, such as 1234A007, now
  // and then in lower case.
  auto code = [&]() {
    if (!rng_.Chance(50)) return std::string();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04dA%03d", rng_.Range(1000, 9999), rng_.Range(1, 999));
    std::string c = buf;
    return rng_.Chance(10) ? Lower(c) : c;
  };
  auto supply = [&](const std::string &colour, std::int32_t category) {
    SupplySpec x;
    x.colours = colour;
    x.category = category;
    x.sku = prefix + "-" + num + ColourSuffix(colour);
    x.code = code();
    // Sets either a name template or a plain English long text, so that both ways of naming a
    // supply occur in the catalogue.
    if (rng_.Chance(75)) {
      x.nameTemplate = KindWord(f.kind) + (colour.empty() ? "" : " " + std::string(ColourWord(colour)));
    } else {
      x.longText = KindEnglish(f.kind) + (colour.empty() ? "" : " " + std::string(ColourEnglish(colour))) +
                   " for " + s + " " + sbase;
    }
    x.nz[0] = 1;
    x.news = rng_.Chance(8);
    return x;
  };
  // A side supply (drum, waste box, paper, correction ribbon): named by its
  // template alone and never the family's main supply.
  auto side = [&](std::int32_t category, const std::string &nameTemplate) {
    auto x = supply("", category);
    x.nameTemplate = nameTemplate;
    x.longText.clear();
    x.main = false;
    return x;
  };
  switch (f.kind) {
    case FK::Ink: {
      std::vector<std::string> cols = rng_.Chance(50) ? std::vector<std::string>{"B", "C", "M", "Y"}
                                                      : std::vector<std::string>{"B", "CL"};
      for (const auto &c : cols) {
        auto x = supply(c, 145221000);
        x.nz[1] = rng_.Range(15, 120) * 10;
        x.nz[4] = rng_.Range(4, 40);
        f.supplies.push_back(x);
      }
      if (rng_.Chance(40)) {
        // Works on a copy of the first supply, which is the black one, so the changes below leave
        // the original alone. The copy keeps its code and doubles nz[1], for example from 300 to
        // 600.
        auto xl = f.supplies.front();
        xl.sku += "XL";
        // A supply named by its long text has no template; adding the word there would leave it
        // with a template of this word alone.
        if (!xl.nameTemplate.empty()) xl.nameTemplate += " #40000109";
        xl.nz[1] *= 2;
        f.supplies.push_back(xl);
      }
      if (rng_.Chance(20)) {
        auto mp = supply("C M Y", 145221000);
        mp.sz2 = "3 x " + std::to_string(rng_.Range(5, 15)) + " ml";
        mp.nz[0] = 3;
        f.supplies.push_back(mp);
      }
      if (rng_.Chance(20)) {
        auto ph = side(145222000, "#40000004");
        ph.conditional = rng_.Chance(40) ? (rng_.Chance(50) ? 2 : 6) : 0;
        f.supplies.push_back(ph);
      }
      if (rng_.Chance(15)) {
        auto pp = side(145310000, "#40000010");
        pp.sz1 = "A4";
        pp.nz[0] = 20;
        f.supplies.push_back(pp);
      }
      break;
    }
    case FK::Toner: {
      // One printer of category 145111000 is enough to give the whole family four toners instead
      // of black only.
      bool colour = std::any_of(f.printers.begin(), f.printers.end(),
                                [](const PrinterSpec &p) { return p.category == 145111000; });
      std::vector<std::string> cols =
          colour ? std::vector<std::string>{"B", "C", "M", "Y"} : std::vector<std::string>{"B"};
      for (const auto &c : cols) {
        auto x = supply(c, 145211000);
        x.nz[1] = rng_.Range(10, 150) * 100;
        x.nz[2] = 5;
        if (rng_.Chance(10)) x.nz[3] = rng_.Range(50, 900);
        if (rng_.Chance(25)) x.sz4 = std::to_string(rng_.Range(4000, 4999));
        if (rng_.Chance(20)) x.sz5 = "C-" + std::to_string(rng_.Range(1000, 9999));
        f.supplies.push_back(x);
      }
      if (rng_.Chance(50)) {
        auto d = side(145212000, "#40000003");
        d.nz[1] = rng_.Range(10, 50) * 1000;
        d.conditional = rng_.Chance(30) ? (rng_.Chance(50) ? 2 : 6) : 0;
        f.supplies.push_back(d);
      }
      if (rng_.Chance(10)) f.supplies.push_back(side(145213000, "#40000016"));
      if (rng_.Chance(10)) f.supplies.push_back(side(145203000, "#40000009"));
      break;
    }
    case FK::Label: {
      int c = rng_.Range(0, 2);
      auto x = supply("B", c == 0 ? 145241000 : c == 1 ? 145242000 : 145243000);
      // Replaces the name chosen by supply: c = 1 keeps the bare kind word, while 0 and 2 add a
      // word of their own.
      x.nameTemplate = KindWord(FK::Label) + (c == 0 ? " #40000013" : c == 2 ? " #40000014" : "");
      x.nz[5] = rng_.Range(3, 9) * 100;
      f.supplies.push_back(x);
      if (rng_.Chance(30)) {
        auto l = side(145320000, "#40000017");
        l.nz[0] = 1000;
        f.supplies.push_back(l);
      }
      break;
    }
    case FK::Ribbon: {
      auto x = supply(rng_.Chance(30) ? "B BL" : "B", 145231000);
      if (rng_.Chance(50)) x.nz[5] = rng_.Range(5, 40);
      f.supplies.push_back(x);
      break;
    }
    case FK::Fax: {
      auto x = supply("B", 145250000);
      x.nameTemplate = "#40000015";
      x.longText.clear();
      x.nz[0] = rng_.Range(1, 2);
      x.nz[5] = rng_.Range(3, 10) * 10;
      f.supplies.push_back(x);
      break;
    }
    case FK::Typewriter: {
      auto x = supply("B", 145233000);
      x.nz[5] = rng_.Range(100, 300);
      f.supplies.push_back(x);
      if (rng_.Chance(50)) f.supplies.push_back(side(145232000, "#40000007"));
      break;
    }
  }
  // Every kind above adds at least one supply, so front() exists. An XL copy was taken earlier and
  // does not get this word.
  if (rng_.Chance(5) && !f.supplies.front().nameTemplate.empty())
    f.supplies.front().nameTemplate += "#40000018";  // a German-only word
  return f;
}

}  // namespace gen::content
