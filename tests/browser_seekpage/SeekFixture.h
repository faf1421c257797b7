// The page tests' fixture: a main window on the sample catalogue.
#pragma once
#include "SampleWindowTest.h"

namespace seektest {

inline const std::string &CatalogueDir() {
  return testsupport::SampleCatalogueDir();
}

class SeekPageTest : public testsupport::SampleWindowTest {};

}  // namespace seektest
