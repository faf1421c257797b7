// The page tests' fixture: a main window on the sample catalogue.
#pragma once
#include "SampleWindowTest.h"

namespace pagestest {

inline const std::string &CatalogueDir() {
  return testsupport::SampleCatalogueDir();
}

class PagesTest : public testsupport::SampleWindowTest {};

}  // namespace pagestest
