#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <zip.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "platform/core/Streams.h"
#include "platform/core/ZipForge.h"

namespace fs = std::filesystem;

namespace {

// The same seed gives the same bytes on each run. Such data hardly compresses, and the damage and
// size limit tests rely on that to get entries of a known rough size.
std::string Noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto &c : s) c = static_cast<char>(rng());
  return s;
}

void CreateArchive(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries) {
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kCreate);
  for (const auto &[name, bytes] : entries) zip.AddFromBuffer(name, bytes.data(), bytes.size());
  zip.CloseArchive();
}

// Without a password argument the preset one of TZipForge stays in force. Another one has to be
// set before the archive is opened.
std::string Extract(const std::string &path, const std::string &name, const std::string *password = nullptr) {
  TZipForge zip;
  zip.FileName = path;
  if (password) zip.Password = *password;
  zip.OpenArchive(TZipForge::kOpenRead);
  return zip.ExtractToString(name);
}

// An empty result means that nothing was thrown. Exceptions not derived from std::exception pass
// through.
std::string ErrorOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const std::exception &e) {
    return e.what();
  }
  return "";
}

// How libzip itself sees an entry: method, encryption, attributes.
struct RawEntry {
  // -1 stays when the archive or the entry is not found, and it equals none of the methods the
  // tests compare with.
  int compression = -1;
  int encryption = -1;
  zip_uint32_t attributes = 0;
  zip_uint64_t compSize = 0;
};
RawEntry Inspect(const std::string &path, const std::string &name) {
  int ze = 0;
  zip_t *za = zip_open(path.c_str(), ZIP_RDONLY, &ze);
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
  // and the null handle is handled below.
  EXPECT_NE(za, nullptr);
  RawEntry r;
  if (!za) return r;
  zip_stat_t st;
  if (zip_stat(za, name.c_str(), 0, &st) == 0) {
    r.compression = st.comp_method;
    r.encryption = st.encryption_method;
    r.compSize = st.comp_size;
    zip_uint8_t opsys;
    zip_file_get_external_attributes(za, st.index, 0, &opsys, &r.attributes);
  }
  // Discarding closes the archive without writing, so inspecting cannot change the file under
  // test.
  zip_discard(za);
  return r;
}

}  // namespace

TEST(ZipForge, CreateAddExtractRoundTripWithClassicEncryption) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  const std::string table(5000, 'x');
  const std::string binary = Noise(3000, 1) + std::string("\0\r\n", 3);
  CreateArchive(path, {{"brand.dbz", table}, {"bin.dbz", binary}, {"empty.dbz", ""}});

  EXPECT_EQ(Extract(path, "brand.dbz"), table);
  EXPECT_EQ(Extract(path, "bin.dbz"), binary);
  EXPECT_EQ(Extract(path, "empty.dbz"), "");
  const RawEntry raw = Inspect(path, "brand.dbz");
  EXPECT_EQ(raw.compression, ZIP_CM_DEFLATE);
  EXPECT_EQ(raw.encryption, ZIP_EM_TRAD_PKWARE);
  EXPECT_EQ(raw.attributes, 32u);
  // Without the password the bytes are not readable.
  EXPECT_EQ(testsupport::ReadFileBytes(path).find(std::string(200, 'x')), std::string::npos);
}

TEST(ZipForge, FindFirstMatchesExactBytesOnly) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  const std::string ansiName = "caf\xE9.jpg";  // Windows-1252 e-acute, not UTF-8
  CreateArchive(path, {{"Item.dbz", "1"}, {ansiName, "2"}});
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kOpenRead);
  TZFArchiveItem item;
  EXPECT_TRUE(zip.FindFirst("Item.dbz", item));
  EXPECT_EQ(item.FileName, "Item.dbz");
  EXPECT_TRUE(item.Encrypted);
  // First another case, then a name that is only the beginning of the stored one.
  EXPECT_FALSE(zip.FindFirst("item.dbz", item));
  EXPECT_FALSE(zip.FindFirst("Item.db", item));
  EXPECT_TRUE(zip.FindFirst(ansiName, item));
  EXPECT_EQ(zip.ExtractToString(ansiName), "2");
  EXPECT_EQ(zip.EntryNames().size(), 2u);
}

TEST(ZipForge, ReplaceKeepsOneEntryAndUsesFastestDeflate) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  {
    // Stored entry first: the replacement must not inherit its method.
    TZipForge zip;
    zip.FileName = path;
    zip.CompressionLevel = TZFCompressionLevel::clNone;
    zip.OpenArchive(TZipForge::kCreate);
    zip.AddFromBuffer("ixitem.dbz", "old", 3);
    zip.AddFromBuffer("other.dbz", "keep", 4);
    zip.CloseArchive();
  }
  EXPECT_EQ(Inspect(path, "ixitem.dbz").compression, ZIP_CM_STORE);
  const std::string fresh(20000, 'y');
  // The first round replaces the stored entry, the second an entry that was itself a replacement.
  // Round 1 drops one character, so 19999 remain and the final content shows which round won.
  for (int round = 0; round < 2; ++round) {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kOpenReadWrite);
    TMemoryStream ms(fresh.substr(round));
    ms.SetPosition(100);  // the whole stream is stored, whatever its position
    zip.AddFromStream("ixitem.dbz", ms);
    zip.CloseArchive();
  }
  EXPECT_EQ(Extract(path, "ixitem.dbz"), fresh.substr(1));
  EXPECT_EQ(Extract(path, "other.dbz"), "keep");
  const RawEntry raw = Inspect(path, "ixitem.dbz");
  EXPECT_EQ(raw.compression, ZIP_CM_DEFLATE);
  EXPECT_EQ(raw.encryption, ZIP_EM_TRAD_PKWARE);
  // 20000 equal characters shrink far below 1000 bytes only if they were really compressed.
  EXPECT_LT(raw.compSize, 1000u);
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kOpenRead);
  // The replaced entry was first and now stands last, so code must not rely on the order of
  // entries after a replacement.
  EXPECT_EQ(zip.EntryNames(), (std::vector<std::string>{"other.dbz", "ixitem.dbz"}));
}

TEST(ZipForge, CreateModeMakesAnEmptyArchiveThatOpens) {
  testsupport::TempDir dir;
  const std::string path = dir.file("images.zip");
  {
    // By default libzip leaves no file behind for an archive without entries, so this case needs
    // handling of its own.
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    zip.CloseArchive();
  }
  ASSERT_TRUE(fs::exists(path));
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kOpenReadWrite);
  TZFArchiveItem item;
  EXPECT_FALSE(zip.FindFirst("1.jpg", item));
  zip.AddFromBuffer("1.jpg", "jpg", 3);
  zip.CloseArchive();
  EXPECT_EQ(Extract(path, "1.jpg"), "jpg");
  // Deleting the last entry still leaves an archive file behind.
  zip.OpenArchive(TZipForge::kOpenReadWrite);
  // The same object is opened again after closing; FileName is kept between the two.
  zip.DeleteFiles("1.jpg");
  zip.CloseArchive();
  ASSERT_TRUE(fs::exists(path));
  zip.OpenArchive(TZipForge::kOpenRead);
  EXPECT_TRUE(zip.EntryNames().empty());
}

TEST(ZipForge, ErrorsNameTheirCause) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  CreateArchive(path, {{"item.dbz", Noise(4000, 2)}});
  const std::string wrong = "not the password";
  struct Case {
    const char *what;
    std::function<void()> run;
    const char *expected;
  };
  const std::vector<Case> cases = {
      {"missing file", [&] { Extract(dir.file("none.zip"), "item.dbz"); }, "not found"},
      {"missing entry", [&] { Extract(path, "brand.dbz"); }, "Entry \"brand.dbz\" not found"},
      {"read-write of missing file",
       [&] {
         TZipForge z;
         z.FileName = dir.file("none.zip");
         z.OpenArchive(TZipForge::kOpenReadWrite);
       },
       "not found"},
      {"add while read-only",
       [&] {
         TZipForge z;
         z.FileName = path;
         z.OpenArchive(TZipForge::kOpenRead);
         z.AddFromBuffer("x", "y", 1);
       },
       "reading only"},
  };
  for (const auto &c : cases)
    EXPECT_NE(ErrorOf(c.run).find(c.expected), std::string::npos) << c.what << ": " << ErrorOf(c.run);

  // Classic encryption checks one byte of the password, so one wrong password in
  // 256 passes that check; the data then fails as damaged. Over many archives
  // most report the password, and none reads garbage.
  int wrongPassword = 0;
  for (int i = 0; i < 8; ++i) {
    CreateArchive(path, {{"item.dbz", Noise(4000, 2)}});
    const std::string err = ErrorOf([&] { Extract(path, "item.dbz", &wrong); });
    if (err == "Wrong password for entry \"item.dbz\"")
      ++wrongPassword;
    else
      EXPECT_NE(err.find("Entry \"item.dbz\" is damaged"), std::string::npos) << err;
  }
  EXPECT_GE(wrongPassword, 6);

  // The directory puts the entry's data past the file's end.
  CreateArchive(path, {{"brand.dbz", "b"}, {"item.dbz", Noise(4000, 2)}});
  std::string bytes = testsupport::ReadFileBytes(path);
  const std::size_t central = bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 4);
  ASSERT_NE(central, std::string::npos);
  bytes.replace(central + 42, 4, std::string("\x80\x96\x98\x00", 4));  // 10,000,000
  testsupport::WriteFileBytes(path, bytes);
  EXPECT_EQ(ErrorOf([&] { Extract(path, "item.dbz"); }),
            "Entry \"item.dbz\" is damaged (its data lies outside the archive)");

  testsupport::WriteFileBytes(dir.file("text.zip"), "this is not an archive at all, not even close");
  EXPECT_NE(ErrorOf([&] { Extract(dir.file("text.zip"), "item.dbz"); }).find("Cannot open archive"),
            std::string::npos);
}

TEST(ZipForge, DamagedEntryIsAnErrorNotGarbage) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  const std::string content = Noise(20000, 3);
  CreateArchive(path, {{"item.dbz", content}});
  std::string bytes = testsupport::ReadFileBytes(path);
  // Flip bytes in the middle of the entry's data (well behind the local header).
  for (std::size_t i = 5000; i < 5010; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  testsupport::WriteFileBytes(path, bytes);
  const std::string err = ErrorOf([&] { Extract(path, "item.dbz"); });
  EXPECT_NE(err.find("Entry \"item.dbz\" is damaged"), std::string::npos) << err;

  // A cut-off archive cannot be opened.
  testsupport::WriteFileBytes(path, bytes.substr(0, bytes.size() / 2));
  EXPECT_NE(ErrorOf([&] { Extract(path, "item.dbz"); }), "");
}

TEST(ZipForge, FailedCloseLeavesTheOldArchiveWhole) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  CreateArchive(path, {{"item.dbz", "old table"}});
  const std::string before = testsupport::ReadFileBytes(path);

  // A file size limit makes the write of the new archive fail, also for root.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  std::string err;
  {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kOpenReadWrite);
    const std::string big = Noise(1 << 20, 4);
    zip.AddFromBuffer("item.dbz", big.data(), big.size());
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    err = ErrorOf([&] { zip.CloseArchive(); });
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(zip.Active());
  }
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(err.find("Cannot write archive"), std::string::npos) << err;
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);
  EXPECT_EQ(Extract(path, "item.dbz"), "old table");
  // No temporary file stays behind.
  int files = 0;
  for (const auto &e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// Another archive put in the archive's place while it is open for writing (an
// update's new catalogue renamed over it by another program) stays as it is:
// the write would have put the old entries back over it. The same with a
// write that is told which file it may go over and finds another at its open.
TEST(ZipForge, AWriteLeavesAnArchivePutInItsPlaceAlone) {
  testsupport::TempDir dir;
  const std::string path = dir.file("db61.zip");
  const std::string other = dir.file("new.zip");
  CreateArchive(other, {{"item.dbz", "new table"}});
  const std::string replacement = testsupport::ReadFileBytes(other);
  const std::string leftBeside = dir.file("beside.zip");

  // Replaced between the open and the close.
  CreateArchive(path, {{"item.dbz", "old table"}});
  std::string err;
  {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kOpenReadWrite);
    zip.AddFromBuffer("ixitem.dbz", "old index", 9);
    fs::copy_file(other, leftBeside, fs::copy_options::overwrite_existing);
    fs::rename(leftBeside, path);
    err = ErrorOf([&] { zip.CloseArchive(); });
    EXPECT_FALSE(zip.Active());
  }
  EXPECT_NE(err.find("Cannot write archive"), std::string::npos) << err;
  EXPECT_TRUE(testsupport::ReadFileBytes(path) == replacement);

  // Replaced before the open of a write that names the file it read.
  CreateArchive(path, {{"item.dbz", "old table"}});
  TFileStamp read;
  ASSERT_TRUE(TFileStamp::Of(path, read));
  fs::copy_file(other, leftBeside, fs::copy_options::overwrite_existing);
  fs::rename(leftBeside, path);
  {
    TZipForge zip;
    zip.FileName = path;
    zip.WriteOver = read;
    err = ErrorOf([&] { zip.OpenArchive(TZipForge::kOpenReadWrite); });
    EXPECT_FALSE(zip.Active());
  }
  EXPECT_NE(err.find("replaced"), std::string::npos) << err;
  EXPECT_TRUE(testsupport::ReadFileBytes(path) == replacement);

  // The file it read, still in place: written, and the write names the new file.
  ASSERT_TRUE(TFileStamp::Of(path, read));
  {
    TZipForge zip;
    zip.FileName = path;
    zip.WriteOver = read;
    zip.OpenArchive(TZipForge::kOpenReadWrite);
    zip.AddFromBuffer("ixitem.dbz", "new index", 9);
    zip.CloseArchive();
    TFileStamp now;
    ASSERT_TRUE(TFileStamp::Of(path, now));
    ASSERT_TRUE(zip.Written().has_value());
    EXPECT_TRUE(*zip.Written() == now);
    EXPECT_FALSE(now == read);
  }
  EXPECT_EQ(Extract(path, "item.dbz"), "new table");
  EXPECT_EQ(Extract(path, "ixitem.dbz"), "new index");
}

// An archive reached through a symbolic link (a catalogue kept on a share and
// linked into the program folder) is written where the link points: the link
// stays, rather than being replaced by a copy that no later change of the
// shared file reaches.
TEST(ZipForge, AWriteThroughALinkKeepsTheLink) {
  testsupport::TempDir dir;
  fs::create_directory(dir.path() / "share");
  const std::string target = dir.file("share/images.zip");
  const std::string link = dir.file("images.zip");
  CreateArchive(target, {{"1.jpg", "one"}});
  fs::create_symlink(target, link);
  {
    TZipForge zip;
    zip.FileName = link;
    zip.OpenArchive(TZipForge::kOpenReadWrite);
    zip.AddFromBuffer("2.jpg", "two", 3);
    zip.CloseArchive();
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Extract(target, "1.jpg"), "one");
  EXPECT_EQ(Extract(target, "2.jpg"), "two");
  {
    TZipForge zip;
    zip.FileName = link;
    zip.OpenArchive(TZipForge::kCreate);
    zip.CloseArchive();
  }
  EXPECT_TRUE(fs::is_symlink(link));
  TZipForge emptied;
  emptied.FileName = target;
  emptied.OpenArchive(TZipForge::kOpenRead);
  EXPECT_TRUE(emptied.EntryNames().empty());
}

TEST(MemoryStream, ReadsStopAtTheEndAndWritesGrow) {
  TMemoryStream ms;
  ms.WriteString("abcdef");
  EXPECT_EQ(ms.Size(), 6);
  ms.SetPosition(4);
  char buf[8] = {};
  // Six bytes less position 4 leaves two; Read reports the shorter count, and 0 at the end.
  EXPECT_EQ(ms.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(ms.Read(buf, 8), 0);
  // ReadBuffer needs the full count and throws where Read merely returns less.
  EXPECT_THROW(ms.ReadBuffer(buf, 1), EReadError);
  ms.SetPosition(8);  // writing behind the end fills the gap
  ms.WriteString("z");
  EXPECT_EQ(ms.ToString(), std::string("abcdef\0\0z", 9));
  ms.SetSize(3);
  // The position was 9 after the last write and is pulled back to the new end.
  EXPECT_EQ(ms.Position(), 3);
  // 3 - 10 would be negative and is held at 0.
  EXPECT_EQ(ms.Seek(-10, TSeekOrigin::soCurrent), 0);

  testsupport::TempDir dir;
  ms.SaveToFile(dir.file("m.bin"));
  TMemoryStream back;
  back.LoadFromFile(dir.file("m.bin"));
  EXPECT_EQ(back.ToString(), "abc");
  EXPECT_EQ(back.Position(), 0);
  EXPECT_THROW(back.LoadFromFile(dir.file("none")), EFOpenError);
}

// Entries deflated beforehand on the pool are stored as AddFromStream stores
// them: deflated at the archive's level, encrypted, in place of an old entry.
TEST(ZipForge, EntriesDeflatedBeforehandReadBackAsAddedOneByOne) {
  testsupport::TempDir dir;
  const std::string text = std::string(200000, 'a') + Noise(70000, 3) + std::string(5000, 'b');
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"ixitem.dbz", text}, {"empty.dbz", ""}, {"noise.dbz", Noise(100000, 4)}, {"keep.dbz", "new"}};
  const TZFCompressionLevel levels[] = {TZFCompressionLevel::clNormal, TZFCompressionLevel::clFastest,
                                        TZFCompressionLevel::clNone};
  for (const TZFCompressionLevel level : levels) {
    SCOPED_TRACE(static_cast<int>(level));
    const std::string together = dir.file("together.zip"), single = dir.file("single.zip");
    for (const std::string &path : {together, single}) {
      CreateArchive(path, {{"keep.dbz", "old"}, {"other.dbz", "other"}});
      std::vector<TMemoryStream> streams(entries.size());
      std::vector<std::pair<std::string, TStream *>> list;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        streams[i].WriteString(entries[i].second);
        list.emplace_back(entries[i].first, &streams[i]);
      }
      TZipForge zip;
      zip.FileName = path;
      zip.CompressionLevel = level;
      zip.OpenArchive(TZipForge::kOpenReadWrite);
      if (path == together)
        zip.AddFromStreams(list);
      else
        for (auto &[name, stream] : list) zip.AddFromStream(name, *stream);
      zip.CloseArchive();
    }
    TZipForge zip;
    zip.FileName = together;
    zip.OpenArchive(TZipForge::kOpenRead);
    EXPECT_EQ(zip.EntryNames().size(), 5u);
    zip.CloseArchive();
    for (const auto &[name, bytes] : entries) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(Extract(together, name) == bytes);
      const RawEntry a = Inspect(together, name), b = Inspect(single, name);
      EXPECT_EQ(a.compression, b.compression);
      EXPECT_EQ(a.encryption, b.encryption);
      EXPECT_EQ(a.attributes, b.attributes);
      EXPECT_EQ(a.compSize, b.compSize);  // the same deflate, plus the same encryption header
    }
    EXPECT_EQ(Extract(together, "other.dbz"), "other");
  }
}

// A reading opened while a store renames its new file into place reads one
// file or the other, whole: libzip alone took the size of the file by its
// name before it opened it, and read the new file at the old one's size.
TEST(ZipForge, AReadOpenedDuringARenameReadsOneWholeFile) {
  testsupport::TempDir dir;
  const std::string path = dir.file("db61.zip");
  const std::string small = dir.file("small.zip"), large = dir.file("large.zip");
  CreateArchive(small, {{"item.dbz", "small"}});
  CreateArchive(large, {{"item.dbz", Noise(64 << 10, 4)}, {"other.dbz", "other"}});
  const std::string bytes[2] = {testsupport::ReadFileBytes(small), testsupport::ReadFileBytes(large)};
  testsupport::WriteFileBytes(path, bytes[0]);
  std::atomic<bool> done{false};
  std::thread renames([&] {
    for (int k = 0; !done; ++k) {
      const std::string next = dir.file("next.zip");
      testsupport::WriteFileBytes(next, bytes[k % 2]);
      std::rename(next.c_str(), path.c_str());
    }
  });
  int failed = 0;
  for (int k = 0; k < 3000; ++k) {
    TZipForge zip;
    zip.FileName = path;
    try {
      zip.OpenArchive(fmOpenRead);
      zip.CloseArchive();
    } catch (const EZipError &) {
      ++failed;
    }
  }
  done = true;
  renames.join();
  EXPECT_EQ(failed, 0);
}

// An update's rename of a new catalogue over the archive, while another copy
// writes what it built into the old one: whichever comes first, the new
// catalogue is what stays.
TEST(ZipForge, ANewArchiveRenamedInDuringAWriteIsWhatStays) {
  testsupport::TempDir dir;
  const std::string path = dir.file("db61.zip");
  const std::string download = dir.file("db61.zip.download");
  const std::string big = Noise(4 << 20, 9);
  CreateArchive(download, {{"item.dbz", "new table"}});
  const std::string replacement = testsupport::ReadFileBytes(download);
  std::mt19937 random(3);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    CreateArchive(path, {{"item.dbz", big}});
    testsupport::WriteFileBytes(download, replacement);
    // As a catalogue's store does: it writes over the file its open read,
    // which the rename may replace before this thread gets to its own open.
    TFileStamp read;
    ASSERT_TRUE(TFileStamp::Of(path, read));
    std::thread write([&] {
      TZipForge zip;
      zip.FileName = path;
      zip.WriteOver = read;
      try {
        zip.OpenArchive(TZipForge::kOpenReadWrite);
        zip.AddFromBuffer("ixitem.dbz", big.data(), big.size());
        zip.CloseArchive();
      } catch (const EZipError &) {
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    EXPECT_TRUE(TZipForge::ReplaceArchiveFile(download, path));
    write.join();
    EXPECT_TRUE(testsupport::ReadFileBytes(path) == replacement);
  }
}
