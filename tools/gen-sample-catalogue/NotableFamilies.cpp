// The hand-made families that tests rely on.
#include "Builder.h"

namespace gen::content {

// Hand-made families with fixed content: a fixed random source, so their ids and
// texts are the same for every seed.
void Builder::NotableFamilies() {
  Rng r(20240613);
  auto ink = [](std::string sku, std::string code, std::string col, int pages, int ml) {
    SupplySpec s;
    s.sku = std::move(sku);
    s.code = std::move(code);
    s.colours = col;
    s.category = col == "PB" ? 145221100 : 145221000;
    s.nameTemplate = KindWord(FK::Ink) + " " + ColourWord(col);
    s.nz[0] = 1;
    s.nz[1] = pages;
    s.nz[4] = ml;
    s.sz1 = "Inkjet";
    return s;
  };
  auto toner = [](std::string sku, std::string code, std::string col, int pages) {
    SupplySpec s;
    s.sku = std::move(sku);
    s.code = std::move(code);
    s.colours = col;
    s.category = 145211000;
    s.nameTemplate = KindWord(FK::Toner) + " " + ColourWord(col);
    s.nz[0] = 1;
    s.nz[1] = pages;
    s.nz[2] = 5;
    s.sz1 = "Laser";
    return s;
  };

  {  // F1 Canon ink: a printer named like "Printer 1100A", multipack, photo black
    FamilySpec f;
    f.maker = ids::kCanon;
    f.kind = FK::Ink;
    f.series = "Corvia";
    f.hubName = "Corvia 1100 group";
    f.din = "3521";
    f.carma = "C-1042";
    f.printers = {{"Corvia 1100A", 145130000, 1, true}, {"Corvia MP-2200", 145141000, 2, false}};
    auto bk = ink("CX-510BK", "2970A001", "B", 220, 9);
    bk.picture = 1;
    bk.sz4 = "4055";
    bk.sz5 = "C-8866";
    bk.news = true;
    auto cl = ink("CX-511CL", "", "CL", 244, 12);
    cl.picture = 2;
    auto mp = ink("CX-520MP", "2971A002", "C M Y", 0, 0);
    mp.sz2 = "3 x 13 ml";
    mp.nz[0] = 3;
    mp.picture = 0;
    mp.nameTemplate = "#40000012" + KindWord(FK::Ink) + " #40000107";  // first word English only
    auto pb = ink("CX-530PB", "2972A003", "PB", 0, 13);
    pb.date = 36540.0;  // exactly the date limit: no date row
    f.supplies = {bk, cl, mp, pb};
    Family(f, r);
  }
  {  // F2 Canon toner: hyphen-digit model names, a drum
    FamilySpec f;
    f.maker = ids::kCanon;
    f.kind = FK::Toner;
    f.series = "Lumetra";
    f.hubName = "Lumetra 703 group";
    f.printers = {{"Lumetra MF-4410", 145142000, 1, false}, {"Lumetra LBP-3010", 145110000, 0, true}};
    auto t = toner("CT-703", "7616A005", "B", 2000);
    t.picture = 1;
    SupplySpec d;
    d.sku = "CD-703";
    d.category = 145212000;
    d.nameTemplate = "#40000003";
    d.nz[1] = 12000;
    d.main = false;
    d.conditional = 2;
    f.supplies = {t, d};
    Family(f, r);
  }
  {  // F3 Epson ink: a name with a comma, lower-case codes, four colours
    FamilySpec f;
    f.maker = ids::kEpson;
    f.kind = FK::Ink;
    f.series = "Stelvio";
    f.hubName = "Stelvio 700 group";
    f.printers = {{"Stelvio 700, Duplex", 145130000, 1, false}};
    f.supplies = {ink("T0711", "c13t07114010", "B", 245, 7), ink("T0712", "c13t07124010", "C", 250, 6),
                  ink("T0713", "c13t07134010", "M", 250, 6), ink("T0714", "c13t07144010", "Y", 250, 6)};
    Family(f, r);
  }
  {  // F4 Lexmark toner: the suffix example "3.500 pages/5%"
    FamilySpec f;
    f.maker = ids::kLexmark;
    f.kind = FK::Toner;
    f.series = "Optara";
    f.hubName = "Optara E-260 group";
    f.printers = {{"Optara E-260", 145110000, 2, false}, {"Optara E-360dn", 145110000, -1, false}};
    auto t = toner("E260A11E", "", "B", 3500);
    t.longText = "Return programme toner cartridge black";  // plain name, no template
    t.nameTemplate.clear();
    f.supplies = {t};
    Family(f, r);
  }
  {  // F5 Brandt laser multifunction
    FamilySpec f;
    f.maker = ids::kBrandt;
    f.kind = FK::Toner;
    f.series = "Alto";
    f.hubName = "Alto 2100 group";
    f.din = "3610";
    f.printers = {{"Alto HL-2150 MFC", 145142000, 1, true}, {"Alto HL-2170W", 145110000, -1, false}};
    auto t = toner("TN-2120", "TN2120", "B", 2600);
    t.picture = 1;
    SupplySpec d;
    d.sku = "DR-2100";
    d.code = "DR2100";
    d.category = 145212000;
    d.nameTemplate = "#40000003";
    d.nz[1] = 12000;
    d.main = false;
    d.conditional = 6;
    f.supplies = {t, d};
    Family(f, r);
  }
  {  // F6 HiPrint ink multifunction
    FamilySpec f;
    f.maker = ids::kHiPrint;
    f.kind = FK::Ink;
    f.series = "Officeline";
    f.hubName = "Officeline 6500 group";
    f.printers = {{"Officeline 6500 Wide", 145141000, 1, false}, {"Officeline 7000", 145130000, -1, false}};
    auto bk = ink("No. 920XL", "CD975AE", "B", 1200, 32);
    bk.nameTemplate += " #40000109";
    bk.picture = 1;
    f.supplies = {bk, ink("No. 920C", "CD971AE", "C", 300, 4), ink("No. 920M", "CD972AE", "M", 300, 4),
                  ink("No. 920Y", "CD973AE", "Y", 300, 4)};
    Family(f, r);
  }
  {  // F7 Zebrix label printer, wax ribbon with a length
    FamilySpec f;
    f.maker = ids::kZebrix;
    f.kind = FK::Label;
    f.series = "Tagmaster";
    f.hubName = "Tagmaster 410 group";
    f.printers = {{"Tagmaster ZT-410", 145160000, 1, false}};
    SupplySpec w;
    w.sku = "ZX-110";
    w.code = "800110-450";
    w.colours = "B";
    w.category = 145241000;
    w.nameTemplate = KindWord(FK::Label) + " #40000013";
    w.nz[0] = 1;
    w.nz[5] = 450;
    w.news = true;
    f.supplies = {w};
    Family(f, r);
  }
  {  // F8 Olvera dot matrix, a black/blue ribbon
    FamilySpec f;
    f.maker = ids::kOlvera;
    f.kind = FK::Ribbon;
    f.series = "Matrixa";
    f.hubName = "Matrixa 320 group";
    f.printers = {{"Matrixa ML-320", 145170000, 2, false}};
    SupplySpec b;
    b.sku = "RB-320";
    b.colours = "B BL";
    b.category = 145231000;
    b.nameTemplate = KindWord(FK::Ribbon) + " #40000106";
    b.nz[5] = 12;
    f.supplies = {b};
    Family(f, r);
  }
  {  // F9 GE typewriter; the correction ribbon has no suffix
    FamilySpec f;
    f.maker = ids::kGe;
    f.kind = FK::Typewriter;
    f.series = "Typo";
    f.hubName = "Typo 250 group";
    f.printers = {{"Typo 250", 145180000, 0, false}};
    SupplySpec t;
    t.sku = "GE-250";
    t.colours = "B";
    t.category = 145233000;
    t.nameTemplate = "#40000005 #40000101";
    t.nz[5] = 150;
    SupplySpec c;
    c.sku = "GE-250C";
    c.category = 145232000;
    c.nameTemplate = "#40000007";
    c.main = false;
    f.supplies = {t, c};
    Family(f, r);
  }
  {  // F10 TEC thermal label printer, resin ribbon
    FamilySpec f;
    f.maker = ids::kTec;
    f.kind = FK::Label;
    f.series = "Barca";
    f.hubName = "Barca SX4 group";
    f.printers = {{"Barca B-SX4", 145143000, -1, false}};
    SupplySpec w;
    w.sku = "TX-4";
    w.code = "bx730450";
    w.colours = "B";
    w.category = 145243000;
    w.nameTemplate = KindWord(FK::Label) + " #40000014";
    w.nz[5] = 600;
    f.supplies = {w};
    Family(f, r);
  }
  {  // F11 Xerox colour laser, four toners
    FamilySpec f;
    f.maker = ids::kXerox;
    f.kind = FK::Toner;
    f.series = "Versana";
    f.hubName = "Versana C-7020 group";
    f.carma = "X-7020";
    f.printers = {{"Versana C-7020", 145111000, 1, false}};
    f.supplies = {toner("106R0701", "", "B", 8000), toner("106R0702", "", "C", 6000),
                  toner("106R0703", "", "M", 6000), toner("106R0704", "", "Y", 6000)};
    Family(f, r);
  }
  {  // F12 NEC LED printer; its hub has no name in English
    FamilySpec f;
    f.maker = ids::kNec;
    f.kind = FK::Toner;
    f.series = "Colormate";
    f.printers = {{"Colormate 5800", 145120000, -1, false}};
    f.supplies = {toner("NT-5800", "PR-L5800", "B", 5000)};
    Family(f, r);
  }
  {  // F13 Kanzo fax machine with fax film; Minolux is its alias
    FamilySpec f;
    f.maker = ids::kKanzo;
    f.kind = FK::Fax;
    f.series = "Faxo";
    f.hubName = "Faxo 300 group";
    f.printers = {{"Faxo 300", 145150000, -1, false}, {"Faxo T-310", 145144000, -1, false}};
    SupplySpec film;
    film.sku = "KX-FA52";
    film.colours = "B";
    film.category = 145250000;
    film.nameTemplate = "#40000015";
    film.nz[0] = 2;
    film.nz[5] = 30;
    f.supplies = {film};
    Family(f, r);
  }
  {  // F14 Primo and Primotec: one name a prefix of the other
    FamilySpec f;
    f.maker = ids::kPrimo;
    f.kind = FK::Ink;
    f.series = "Jetto";
    f.hubName = "Jetto 100 group";
    f.printers = {{"Jetto 100", 145130000, -1, false}};
    f.supplies = {ink("PJ-100BK", "", "B", 150, 5)};
    Family(f, r);
    FamilySpec g;
    g.maker = ids::kPrimotec;
    g.kind = FK::Label;
    g.series = "Lumo";
    g.hubName = "Lumo 50 group";
    g.printers = {{"Lumo 50", 145143000, -1, false}};
    SupplySpec w;
    w.sku = "PT-50W";
    w.colours = "B";
    w.category = 145242000;
    w.nameTemplate = KindWord(FK::Label);
    w.nz[5] = 300;
    g.supplies = {w};
    Family(g, r);
  }
  {  // F15 eMaxa, a brand with a lower-case initial
    FamilySpec f;
    f.maker = ids::kEmaxa;
    f.kind = FK::Ink;
    f.hubName = "Easy 10 group";
    f.printers = {{"Easy 10", 145131000, -1, false}};
    f.supplies = {ink("EM-10", "", "CL", 120, 8)};
    Family(f, r);
  }
  {  // F16 a printer without any relation, and a photo paper with the news flag
    Item it = BaseItem(2, nextProduct_++);
    ++products_;
    it.BrandId = ids::kCubix;
    it.Category = 145140000;
    it.LongText = "Cubo 1";
    it.SKU = "CB-0001";
    it.Date = 45000;
    cat_.identifiers.push_back({it.Id, 4, 0, it.SKU});
    cat_.items.push_back(it);
    SupplySpec paper;
    paper.sku = "PP-A4-50";
    paper.category = 145310000;
    paper.nameTemplate = "#40000010";
    paper.sz1 = "A4";
    paper.nz[0] = 50;
    paper.news = true;
    paper.main = false;
    paper.picture = 0;
    AddSupply(ids::kCanon, paper, false, r);
    // A maintenance kit in the category with an inner zero, for the Alto family.
    SupplySpec kit;
    kit.sku = "MK-2100";
    kit.category = 145203000;
    kit.nameTemplate = "#40000009";
    kit.nz[1] = 50000;
    kit.main = false;
    kit.picture = 1;
    std::int32_t kitId = AddSupply(ids::kBrandt, kit, false, r);
    Relate(kitId, ids::kFirstHub + 5, 6, 1);
    // Hand-made products for the last supply categories that random families may leave empty.
    SupplySpec waste;
    waste.sku = "WT-2100";
    waste.category = 145213000;
    waste.nameTemplate = "#40000016";
    waste.main = false;
    waste.picture = 0;
    Relate(AddSupply(ids::kBrandt, waste, false, r), ids::kFirstHub + 5, 6, 1);
    SupplySpec head;
    head.sku = "No. 940PH";
    head.code = "C4900A";
    head.category = 145222000;
    head.nameTemplate = "#40000004";
    head.main = false;
    head.picture = 2;
    Relate(AddSupply(ids::kHiPrint, head, false, r), ids::kFirstHub + 6, 6, 1);
    SupplySpec labels;
    labels.sku = "ZL-100x50";
    labels.category = 145320000;
    labels.nameTemplate = "#40000017";
    labels.sz1 = "100 x 50 mm";
    labels.nz[0] = 1000;
    labels.main = false;
    labels.picture = 0;
    Relate(AddSupply(ids::kZebrix, labels, false, r), ids::kFirstHub + 7, 6, 1);
    // A printer with two hubs: the later one holds its DIN number.
    Relate(ids::kFirstProduct + 1, ids::kFirstHub, 6, 8);
  }
}

}  // namespace gen::content
