/*
 * Forwards the sample catalogue directory from testsupport to the page tests by reference.
 */
#include "PageFixture.h"

#include "TestSupport.h"

namespace grouppagetest {

const std::string &CatalogueDir() {
  return testsupport::SampleCatalogueDir();
}

}  // namespace grouppagetest
