// A main window on the sample catalogue, for the group and category pages, with
// ways to add items and relations of a test's own to the loaded catalogue.
#pragma once
#include <string>

#include "SampleWindowTest.h"

namespace grouppagetest {

// The sample catalogue of this test program (default options), written once.
const std::string &CatalogueDir();

inline constexpr std::int32_t kFirstTestId = testsupport::kFirstTestId;

class PageTest : public testsupport::SampleWindowTest {};

}  // namespace grouppagetest
