// Writing the two archives of the sample catalogue.
#pragma once

#include <string>

#include "Content.h"

namespace gen {

enum class Damage { None, CutTable, WrongPassword, DamagedEntry };

struct WriteOptions {
  bool indexes = true;  // the six index entries
  bool lists = true;    // "ean.dbz", "refitem.dbz" and the item-name lists
  Damage damage = Damage::None;
  std::string password;  // empty: the build's archive password
};

// Writes "db61.zip" and "images.zip" into the folder (created when missing),
// replacing what is there. Needs a QGuiApplication for the pictures.
void WriteArchives(const Catalogue &cat, const std::string &folder, const WriteOptions &options);

// The entry that --damage damaged-entry spoils.
const char *DamagedEntryName();

}  // namespace gen
