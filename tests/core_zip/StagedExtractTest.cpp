// A large entry is extracted in stages past libzip; whatever the archive holds,
// that must give libzip's bytes, or libzip's error with the target as libzip
// leaves it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <typeinfo>

#include "TestSupport.h"
#include "platform/core/PkwareCipher.h"
#include "platform/core/Streams.h"
#include "platform/core/ZipForge.h"

namespace {

// Table-like text with stretches of noise: deflates to many blocks of both kinds.
std::string Content(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  s.reserve(size);
  while (s.size() < size) {
    if (rng() % 4 == 0) {
      for (int i = 0; i < 3000; ++i) s += static_cast<char>(rng());
    } else {
      s += "item " + std::to_string(rng() % 100000) + ";brand " + std::to_string(rng() % 50) + "\r\n";
    }
  }
  s.resize(size);
  return s;
}

std::string RawDeflate(const std::string &in) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, in.size()), '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void Put16(std::string &s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string &s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// One entry written by hand, so that its flags, check byte and sizes can be
// what other writers (or damage) make of them.
struct HandEntry {
  std::string content;
  bool deflated = true;
  bool encrypted = true;
  bool descriptor = false;  // bit 3: sizes behind the data, check byte from the time
  std::string tail;         // stored bytes behind the deflate stream
  std::size_t cut = 0;      // stored bytes dropped from the end
  std::uint32_t crcDelta = 0;
  std::int64_t sizeDelta = 0;
};

constexpr unsigned kTime = 0x93FC, kDate = 0x5A21;

std::string HandArchive(const HandEntry &e, const std::string &password) {
  const std::string name = "item.dbz";
  std::string data = e.deflated ? RawDeflate(e.content) : e.content;
  data += e.tail;
  data.resize(data.size() - e.cut);
  const std::uint32_t crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(e.content.data()),
                                       static_cast<uInt>(e.content.size()))) +
      e.crcDelta;
  if (e.encrypted) {
    std::string header(12, '\x5A');
    header[11] = static_cast<char>(e.descriptor ? kTime >> 8 : crc >> 24);
    data = header + data;
    TPkwareCipher cipher(password);
    cipher.Encrypt(reinterpret_cast<unsigned char *>(data.data()), data.size());
  }
  const unsigned flags = (e.encrypted ? 1 : 0) | (e.descriptor ? 8 : 0);
  const auto size = static_cast<std::uint32_t>(static_cast<std::int64_t>(e.content.size()) + e.sizeDelta);
  const auto fields = [&](std::string &s) {
    Put16(s, 20);
    Put16(s, flags);
    Put16(s, e.deflated ? 8 : 0);
    Put16(s, kTime);
    Put16(s, kDate);
    Put32(s, crc);
    Put32(s, static_cast<std::uint32_t>(data.size()));
    Put32(s, size);
    Put16(s, static_cast<unsigned>(name.size()));
    Put16(s, 0);
  };
  std::string zip;
  Put32(zip, 0x04034b50);
  fields(zip);
  zip += name + data;
  if (e.descriptor) {
    Put32(zip, 0x08074b50);
    Put32(zip, crc);
    Put32(zip, static_cast<std::uint32_t>(data.size()));
    Put32(zip, size);
  }
  const auto cdOffset = static_cast<std::uint32_t>(zip.size());
  std::string cd;
  Put32(cd, 0x02014b50);
  Put16(cd, 20);
  fields(cd);
  Put16(cd, 0);   // comment
  Put16(cd, 0);   // disk
  Put16(cd, 0);   // internal attributes
  Put32(cd, 32);  // archive
  Put32(cd, 0);   // local header at 0
  cd += name;
  zip += cd;
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, 1);
  Put16(zip, 1);
  Put32(zip, static_cast<std::uint32_t>(cd.size()));
  Put32(zip, cdOffset);
  Put16(zip, 0);
  return zip;
}

// What an extraction gives: the target's bytes, and the error's type and text.
struct Outcome {
  std::string bytes;
  std::string error;
  int staged = 0;
};

Outcome ExtractWith(const std::string &path, const std::string &password, bool staged) {
  Outcome o;
  TMemoryStream target;
  target.WriteString("before|");  // an extraction appends
  try {
    TZipForge zip;
    zip.FileName = path;
    zip.Password = password;
    zip.StagedFrom = staged ? 1 : std::numeric_limits<std::int64_t>::max();
    zip.OpenArchive(TZipForge::kOpenRead);
    try {
      zip.ExtractToStream("item.dbz", target);
    } catch (...) {
      o.staged = zip.StagedExtractions();
      throw;
    }
    o.staged = zip.StagedExtractions();
  } catch (const std::exception &e) {
    o.error = std::string(typeid(e).name()) + ": " + e.what();
  }
  o.bytes = target.ToString();
  return o;
}

// Both ways agree; gives the staged one.
Outcome ExpectSameOutcome(const std::string &path, const std::string &password) {
  const Outcome plain = ExtractWith(path, password, false), staged = ExtractWith(path, password, true);
  EXPECT_EQ(plain.staged, 0);
  EXPECT_EQ(staged.error, plain.error);
  EXPECT_EQ(staged.bytes.size(), plain.bytes.size());
  EXPECT_TRUE(staged.bytes == plain.bytes);
  return staged;
}

std::uint32_t U32At(const std::string &s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

std::string Flip(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
  return bytes;
}

}  // namespace

TEST(StagedExtract, HandWrittenEntriesGiveLibzipsBytesOrLibzipsError) {
  testsupport::TempDir dir;
  const std::string path = dir.file("hand.zip"), password = DefaultArchivePassword();
  const std::string content = Content(3 << 20, 5);
  struct Case {
    const char *what;
    HandEntry entry;
    bool whole;  // the content comes out, in stages
  };
  const auto entry = [&](auto change) {
    HandEntry e;
    e.content = content;
    change(e);
    return e;
  };
  const Case cases[] = {
      {"deflated, encrypted, check byte from the CRC", entry([](HandEntry &) {}), true},
      {"deflated, encrypted, data descriptor", entry([](HandEntry &e) { e.descriptor = true; }), true},
      {"stored, encrypted", entry([](HandEntry &e) { e.deflated = false; }), true},
      {"deflated, plain", entry([](HandEntry &e) { e.encrypted = false; }), true},
      {"stored, plain", entry([](HandEntry &e) { e.deflated = e.encrypted = false; }), true},
      {"empty content", entry([](HandEntry &e) { e.content.clear(); }), false},
      {"bytes behind the deflate stream", entry([](HandEntry &e) { e.tail = "12345"; }), false},
      {"deflate stream cut short", entry([](HandEntry &e) { e.cut = 100; }), false},
      {"stored bytes cut short", entry([](HandEntry &e) { e.deflated = false, e.cut = 100; }), false},
      {"wrong CRC", entry([](HandEntry &e) { e.crcDelta = 1; }), false},
      {"size one byte short", entry([](HandEntry &e) { e.sizeDelta = -1; }), false},
      {"size one byte long", entry([](HandEntry &e) { e.sizeDelta = 1; }), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteFileBytes(path, HandArchive(c.entry, password));
    const Outcome o = ExpectSameOutcome(path, password);
    if (c.whole) {
      EXPECT_EQ(o.error, "");
      EXPECT_TRUE(o.bytes == "before|" + content);
      EXPECT_EQ(o.staged, 1);
    }
  }
}

TEST(StagedExtract, DamageAndWrongPasswordsGiveLibzipsErrors) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip"), password = DefaultArchivePassword();
  const std::string content = Content(3 << 20, 7);
  struct Variant {
    const char *what;
    TZFCompressionLevel level;
    std::string password;
  };
  const Variant variants[] = {
      {"deflated, encrypted", TZFCompressionLevel::clFastest, password},
      {"deflated at the most, encrypted", TZFCompressionLevel::clMax, password},
      {"stored, encrypted", TZFCompressionLevel::clNone, password},
      {"deflated, plain", TZFCompressionLevel::clFastest, ""},
  };
  for (const Variant &v : variants) {
    SCOPED_TRACE(v.what);
    {
      TZipForge zip;
      zip.FileName = path;
      zip.Password = v.password;
      zip.CompressionLevel = v.level;
      zip.OpenArchive(TZipForge::kCreate);
      zip.AddFromBuffer("brand.dbz", "brands", 6);
      zip.AddFromBuffer("item.dbz", content.data(), content.size());
      zip.CloseArchive();
    }
    const std::string whole = testsupport::ReadFileBytes(path);
    const Outcome good = ExpectSameOutcome(path, v.password);
    EXPECT_EQ(good.error, "");
    EXPECT_TRUE(good.bytes == "before|" + content);
    EXPECT_EQ(good.staged, 1);

    // Wrong passwords: most fail the check byte, some pass it and fail as damaged.
    for (const char *wrong : {"not the password", "x", "another one", "0000"}) {
      SCOPED_TRACE(wrong);
      const Outcome o = ExpectSameOutcome(path, wrong);
      if (!v.password.empty()) {
        EXPECT_NE(o.error, "");
      }
    }
    // A flipped byte anywhere in the entry's data (its encryption header
    // included), in the local header and in the directory.
    const std::size_t data = whole.find("item.dbz") + 8;
    const std::size_t end = whole.rfind("item.dbz");
    for (const std::size_t at : {data, data + 5, data + 11, data + 12, data + 1000, data + (end - data) / 2,
                                 end - 200, whole.find("item.dbz") - 16, end - 30, end - 12}) {
      SCOPED_TRACE(at);
      testsupport::WriteFileBytes(path, Flip(whole, at));
      ExpectSameOutcome(path, v.password);
    }
    // Cut off: inside the data, and the directory's end.
    for (const std::size_t size : {whole.size() / 2, whole.size() - 10}) {
      testsupport::WriteFileBytes(path, whole.substr(0, size));
      EXPECT_NE(ExpectSameOutcome(path, v.password).error, "");
    }
    // A stretch of the data gone, the directory whole.
    testsupport::WriteFileBytes(path, whole.substr(0, data + 5000) + whole.substr(data + 9000));
    EXPECT_NE(ExpectSameOutcome(path, v.password).error, "");
  }
}

TEST(StagedExtract, OnlyLargeEntriesOfArchiveFilesTakeTheStages) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  const std::string large = Content(static_cast<std::size_t>(TZipForge::kStagedFrom), 9), small = Content(50000, 9);
  {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    zip.AddFromBuffer("large.dbz", large.data(), large.size());
    zip.AddFromBuffer("small.dbz", small.data(), small.size());
    zip.CloseArchive();
  }
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kOpenRead);
  EXPECT_TRUE(zip.ExtractToString("small.dbz") == small);
  EXPECT_EQ(zip.StagedExtractions(), 0);
  EXPECT_TRUE(zip.ExtractToString("large.dbz") == large);
  EXPECT_EQ(zip.StagedExtractions(), 1);
  // Into a stream other than memory, or in the middle of one: libzip's way.
  TMemoryStream middle;
  middle.WriteString("0123456789");
  middle.SetPosition(5);
  zip.ExtractToStream("large.dbz", middle);
  EXPECT_EQ(middle.Size(), 5 + static_cast<std::int64_t>(large.size()));
  EXPECT_EQ(zip.StagedExtractions(), 1);
  {
    TFileStream file(dir.file("out.bin"), fmCreate);
    zip.ExtractToStream("large.dbz", file);
  }
  EXPECT_TRUE(testsupport::ReadFileBytes(dir.file("out.bin")) == large);
  EXPECT_EQ(zip.StagedExtractions(), 1);
  zip.CloseArchive();

  // An archive held in memory, and one open for writing.
  TZipForge bytes;
  bytes.FileName = path;
  bytes.Bytes = std::make_shared<const std::string>(testsupport::ReadFileBytes(path));
  bytes.OpenArchive(TZipForge::kOpenRead);
  EXPECT_TRUE(bytes.ExtractToString("large.dbz") == large);
  EXPECT_EQ(bytes.StagedExtractions(), 0);
  TZipForge writable;
  writable.FileName = path;
  writable.OpenArchive(TZipForge::kOpenReadWrite);
  EXPECT_TRUE(writable.ExtractToString("large.dbz") == large);
  EXPECT_EQ(writable.StagedExtractions(), 0);
}

// The callback of an extraction sees the target grow block by block; where the
// stages fail and libzip extracts the entry after all, it sees the target set
// back first. Either way the content it saw last is the content extracted.
TEST(StagedExtract, WrittenSeesEveryBlockAndTheSetBack) {
  testsupport::TempDir dir;
  const std::string path = dir.file("hand.zip"), password = DefaultArchivePassword();
  HandEntry sound;
  sound.content = Content(3 << 20, 11);
  HandEntry tail = sound;
  tail.tail = "12345";  // the stages refuse bytes behind the deflate stream; libzip reads on
  for (const HandEntry *e : {&sound, &tail}) {
    testsupport::WriteFileBytes(path, HandArchive(*e, password));
    for (const bool staged : {false, true}) {
      SCOPED_TRACE(staged);
      TZipForge zip;
      zip.FileName = path;
      zip.StagedFrom = staged ? 1 : std::numeric_limits<std::int64_t>::max();
      zip.OpenArchive(TZipForge::kOpenRead);
      TMemoryStream target;
      std::vector<std::int64_t> sizes;
      zip.ExtractToStream("item.dbz", target, [&] { sizes.push_back(target.Size()); });
      ASSERT_TRUE(target.View() == e->content);
      ASSERT_GT(sizes.size(), 4u);
      EXPECT_EQ(sizes.back(), target.Size());
      std::size_t setBacks = 0;
      for (std::size_t i = 1; i < sizes.size(); ++i) {
        if (sizes[i] == 0) {
          ++setBacks;
        } else {
          EXPECT_GT(sizes[i], sizes[i - 1]);
        }
      }
      EXPECT_EQ(setBacks, staged && e == &tail ? 1u : 0u);
      EXPECT_EQ(zip.StagedExtractions(), staged && e == &sound ? 1 : 0);
    }
  }
}

// An archive with two directories for the same entry, one pointing at its
// sound copy, one at a damaged one: whichever libzip reads, the stages must
// not read the other.
TEST(StagedExtract, ASecondDirectoryIsNotReadInPlaceOfLibzips) {
  testsupport::TempDir dir;
  const std::string path = dir.file("two.zip"), password = DefaultArchivePassword();
  HandEntry e;
  e.content = Content(3 << 20, 19);
  const std::string one = HandArchive(e, password);
  // HandArchive: local header and data, one directory record, the end record.
  const std::size_t cdAt = U32At(one, one.size() - 6), cdSize = one.size() - 22 - cdAt;
  const std::string sound = one.substr(0, cdAt), damaged = Flip(sound, sound.size() / 2);
  const std::string soundRecord = one.substr(cdAt, cdSize);
  std::string damagedRecord = soundRecord;
  for (int i = 0; i < 4; ++i) damagedRecord[42 + i] = static_cast<char>(sound.size() >> (8 * i));
  const auto endRecord = [](std::size_t at, std::size_t size) {
    std::string s;
    Put32(s, 0x06054b50);
    Put32(s, 0);
    Put16(s, 1);
    Put16(s, 1);
    Put32(s, static_cast<std::uint32_t>(size));
    Put32(s, static_cast<std::uint32_t>(at));
    Put16(s, 0);
    return s;
  };
  const auto zip64End = [](std::size_t at, std::size_t size) {
    std::string s;
    Put32(s, 0x06064b50);
    Put32(s, 44), Put32(s, 0);  // the record's size past this field
    Put16(s, 45), Put16(s, 45);
    Put32(s, 0), Put32(s, 0);
    Put32(s, 1), Put32(s, 0), Put32(s, 1), Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(size)), Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(at)), Put32(s, 0);
    return s;
  };
  const auto locator = [](std::size_t at) {
    std::string s;
    Put32(s, 0x07064b50);
    Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(at)), Put32(s, 0);
    Put32(s, 1);
    return s;
  };
  const std::string entries = sound + damaged;
  const std::size_t first = entries.size(), second = first + cdSize;
  struct Case {
    const char *what;
    std::string bytes;
  };
  const Case cases[] = {
      {"ZIP64 end record at the damaged copy, plain one at the sound copy",
       entries + soundRecord + damagedRecord + zip64End(second, cdSize) + locator(second + cdSize) +
           endRecord(first, cdSize)},
      {"ZIP64 end record at the sound copy, plain one at the damaged copy",
       entries + soundRecord + damagedRecord + zip64End(first, cdSize) + locator(second + cdSize) +
           endRecord(second, cdSize)},
      {"two end records, the first at the damaged copy",
       entries + damagedRecord + endRecord(first, cdSize) + soundRecord + endRecord(first + cdSize + 22, cdSize)},
      {"two end records, the first at the sound copy",
       entries + soundRecord + endRecord(first, cdSize) + damagedRecord + endRecord(first + cdSize + 22, cdSize)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteFileBytes(path, c.bytes);
    ExpectSameOutcome(path, password);
  }
}

// The archive file changes between the open and the extraction (a catalogue
// update renames a new one over it, or it is cut off in place): both ways
// read the file that was opened, as libzip's handle does.
TEST(StagedExtract, AFileChangedAfterTheOpenGivesWhatLibzipsHandleReads) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip"), newer = dir.file("new.zip"), password = DefaultArchivePassword();
  HandEntry oldEntry, newEntry;
  oldEntry.content = Content(3 << 20, 23);
  newEntry.content = Content(3 << 20, 29);
  const std::string oldBytes = HandArchive(oldEntry, password), newBytes = HandArchive(newEntry, password);
  struct Case {
    const char *what;
    std::function<void()> change;
    bool whole;  // the old content comes out
  };
  const Case cases[] = {
      {"another archive renamed over it",
       [&] {
         testsupport::WriteFileBytes(newer, newBytes);
         ASSERT_EQ(std::rename(newer.c_str(), path.c_str()), 0);
       },
       true},
      {"cut off in place", [&] { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(oldBytes.size() / 2)), 0); },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string outcomes[2];
    for (const bool staged : {false, true}) {
      testsupport::WriteFileBytes(path, oldBytes);
      TZipForge zip;
      zip.FileName = path;
      zip.Password = password;
      zip.StagedFrom = staged ? 1 : std::numeric_limits<std::int64_t>::max();
      zip.OpenArchive(TZipForge::kOpenRead);
      c.change();
      TMemoryStream target;
      try {
        zip.ExtractToStream("item.dbz", target);
      } catch (const std::exception &e) {
        outcomes[staged] = std::string("! ") + e.what();
      }
      outcomes[staged] += target.ToString();
    }
    EXPECT_TRUE(outcomes[true] == outcomes[false]);
    EXPECT_EQ(outcomes[true] == oldEntry.content, c.whole);
  }
}

// Random damage anywhere in an archive (its directory and headers included):
// every entry comes out of both ways alike, as bytes or as the same error.
TEST(StagedExtract, RandomDamageGivesTheSameOutcomeBothWays) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    const std::string big = Content(600000, 13);
    zip.AddFromBuffer("item.dbz", big.data(), big.size());
    zip.AddFromBuffer("brand.dbz", "brands", 6);
    zip.CompressionLevel = TZFCompressionLevel::clNone;
    zip.AddFromBuffer("stored.dbz", big.data(), 300000);
    zip.CloseArchive();
  }
  const std::string whole = testsupport::ReadFileBytes(path);
  const auto everything = [&](bool staged) {
    std::string out;
    try {
      TZipForge zip;
      zip.FileName = path;
      zip.StagedFrom = staged ? 1 : std::numeric_limits<std::int64_t>::max();
      zip.OpenArchive(TZipForge::kOpenRead);
      for (const std::string &name : zip.EntryNames()) {
        TMemoryStream m;
        try {
          zip.ExtractToStream(name, m);
          out += name + " = ";
        } catch (const std::exception &e) {
          out += name + " ! " + typeid(e).name() + e.what();
        }
        out += m.ToString();
      }
    } catch (const std::exception &e) {
      out += std::string("open ! ") + typeid(e).name() + e.what();
    }
    return out;
  };
  std::mt19937 rng(17);
  for (int run = 0; run < 150; ++run) {
    std::string bytes = whole;
    const unsigned kind = rng() % 4;
    // Flips in the data, in the local headers, in the directory at the end; or a cut.
    const std::size_t span = kind == 1 ? 60 : kind == 2 ? 250 : bytes.size();
    if (kind == 3) {
      bytes.resize(rng() % bytes.size());
    } else {
      for (unsigned k = 0, n = 1 + rng() % 3; k < n; ++k) {
        const std::size_t at = kind == 2 ? bytes.size() - 1 - rng() % span : rng() % span;
        bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + rng() % 255));
      }
    }
    testsupport::WriteFileBytes(path, bytes);
    EXPECT_TRUE(everything(true) == everything(false)) << "run " << run << ", damage of kind " << kind;
  }
}

// An entry gives no more than its stated size, and a stated size beyond what
// the reader allows is refused before anything is read: a few kilobytes that
// inflate to gigabytes never reach memory, whichever way the entry is read.
TEST(StagedExtract, NoEntryGivesMoreThanItsStatedSizeOrTheLimit) {
  testsupport::TempDir dir;
  const std::string path = dir.file("hand.zip"), password = DefaultArchivePassword();
  struct Case {
    const char *what;
    std::size_t size;
    std::int64_t sizeDelta;
    std::int64_t limit;
    const char *error;  // "" when the content comes out whole
  };
  const std::int64_t none = TZipForge::kMaxEntrySize;
  const Case cases[] = {
      {"as stated", 3 << 20, 0, none, ""},
      {"as stated, just within the limit", 20000, 0, 20000, ""},
      {"one byte more than stated", 3 << 20, -1, none, "is damaged (more data than its stated size of 3145727 bytes)"},
      {"megabytes behind a stated 100 bytes", 3 << 20, 100 - (3 << 20), none,
       "is damaged (more data than its stated size of 100 bytes)"},
      {"small, more than stated", 20000, -5000, none, "is damaged (more data than its stated size of 15000 bytes)"},
      {"stated 3 GB", 20000, 3000000000LL - 20000, none, "is too large (3000000000 bytes, at most 2147483647)"},
      {"stated beyond the reader's limit", 20000, 0, 19999, "is too large (20000 bytes, at most 19999)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HandEntry e;
    e.content = Content(c.size, 7);
    e.sizeDelta = c.sizeDelta;
    testsupport::WriteFileBytes(path, HandArchive(e, password));
    for (const bool staged : {false, true}) {
      SCOPED_TRACE(staged ? "staged" : "libzip");
      TMemoryStream target;
      std::string error;
      try {
        TZipForge zip;
        zip.FileName = path;
        zip.Password = password;
        zip.StagedFrom = staged ? 1 : std::numeric_limits<std::int64_t>::max();
        zip.MaxEntrySize = c.limit;
        zip.OpenArchive(TZipForge::kOpenRead);
        zip.ExtractToStream("item.dbz", target);
      } catch (const EZipError &err) {
        error = err.what();
      }
      if (*c.error == '\0') {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(target.ToString() == e.content);
      } else {
        EXPECT_EQ(error, std::string("Entry \"item.dbz\" ") + c.error);
        EXPECT_LE(target.Size(), std::min<std::int64_t>(static_cast<std::int64_t>(c.size) + c.sizeDelta, c.limit));
      }
    }
  }
}
