/*
 * Checks that the number TMemoryStream::Version gives can serve as a key for results derived from
 * the stream's bytes. A table of actions is run, each on a new stream, and the number is compared
 * before and after; copies and cleared streams follow.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Streams.h"

// What is worked out from a stream's bytes may be kept beside its version: the
// version moves with every change, and only then.
TEST(MemoryStream, VersionChangesWithTheBytesOnly) {
  TMemoryStream empty;
  EXPECT_EQ(empty.Version(), 0u);

  // Asking for writable memory counts as a change in itself, since the stream cannot see what is
  // done through the pointer. Reading through a const stream does not.
  const struct {
    const char *name;
    std::function<void(TMemoryStream &)> act;
    bool changes;
  } cases[] = {
      {"write", [](TMemoryStream &s) { s.WriteBuffer("x", 1); }, true},
      {"set size", [](TMemoryStream &s) { s.SetSize(2); }, true},
      {"assign", [](TMemoryStream &s) { s.Assign("abcdef"); }, true},
      {"writable bytes asked", [](TMemoryStream &s) { s.Memory()[0] = 'Z'; }, true},
      {"load from a stream",
       [](TMemoryStream &s) {
         TMemoryStream other("abcdef");
         s.LoadFromStream(other);
       },
       true},
      {"seek and read",
       [](TMemoryStream &s) {
         char c[2];
         s.SetPosition(1);
         s.ReadBuffer(c, 2);
       },
       false},
      {"bytes read", [](TMemoryStream &s) { (void)std::as_const(s).Memory()[0]; }, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s("abcdef");
    const std::uint64_t before = s.Version();
    EXPECT_NE(before, 0u);
    // Asking for the version must not move it.
    EXPECT_EQ(s.Version(), before);
    c.act(s);
    EXPECT_EQ(s.Version() != before, c.changes);
  }

  TMemoryStream a("abc");
  const std::uint64_t v = a.Version();
  TMemoryStream copy = a;
  EXPECT_EQ(copy.Version(), v) << "a copy has the same bytes";
  // The copy gets a number of its own once it is written to, and the original keeps its number.
  copy.WriteBuffer("d", 1);
  EXPECT_NE(copy.Version(), v);
  EXPECT_EQ(a.Version(), v);
  TMemoryStream b("abc");
  EXPECT_NE(b.Version(), v) << "equal bytes of another stream are not known to be equal";
  // A cleared stream goes back to 0, the number of a stream that never held bytes.
  a.Clear();
  EXPECT_EQ(a.Version(), 0u);
}
