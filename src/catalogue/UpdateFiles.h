#pragma once
// What a downloaded update must be before it takes the place of anything: a
// catalogue archive that the catalogue object opens whole, a program update
// that is a distributable of this product in the version offered. Each check gives "" when the file passes, else why it does not.
#include <string>

std::string CatalogueFileFault(const std::string &path);
// productName: the running program's own, which the update must carry too;
// version: the one it was offered as, which its stamp must give.
std::string ProgramUpdateFault(const std::string &path, const std::string &productName,
                               const std::string &version);

// Makes the checked program update runnable by its owner (0755) without
// following a link; "" on success, else why not.
std::string MakeProgramUpdateRunnable(const std::string &path);
