// The picture writer when the heap runs dry while a picture is handed to it:
// whichever allocation fails, the picture is refused (nothing queued) or taken
// by a write, and waiting for the writer ends.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "FailingHeap.h"
#include "TestSupport.h"
#include "UDB61Pictures.h"
#include "platform/core/ZipForge.h"

namespace {

TEST(PictureWriterOutOfMemory, APictureIsRefusedOrWrittenWhicheverAllocationFails) {
  const std::string picture = "\xFF\xD8\xFF\xE0" + std::string(300, 'p') + "\xFF\xD9";
  for (long fail = 0; fail < 40; ++fail) {
    SCOPED_TRACE(fail);
    testsupport::TempDir dir;
    auto writer = std::make_unique<TPictureWriter>(dir.file("images.zip"), DefaultArchivePassword());
    bool refused = false;
    failheap::failFrom = failheap::allocations.load() + fail;
    try {
      writer->Add("2.jpg", picture);
    } catch (const std::bad_alloc &) {
      refused = true;
    }
    failheap::failFrom = -1;
    if (refused && writer->Find("2.jpg")) {
      // Queued with no thread to write it: waiting would never end.
      ADD_FAILURE() << "a refused picture is still queued";
      (void)writer.release();
      continue;
    }
    writer->Wait();
    writer.reset();
  }
}

}  // namespace
