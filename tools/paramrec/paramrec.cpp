// paramrec: writes, appends and shows the parameter record, and puts together
// the installed program file and the distributable.
//
//   paramrec append-default PROGRAM
//   paramrec write OUT [--field=value ...]
//   paramrec append PROGRAM RECORDFILE
//   paramrec dump FILE
//   paramrec assemble --program P [--record R] --catalogue db61.zip --out DIST
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UApplicationParameter.h"
#include "platform/core/ElfImage.h"
#include "platform/core/ProgramLayout.h"
#include "platform/core/SysUtils.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Record = std::array<unsigned char, kParameterRecordSize>;

// Builds and reads files laid out as a program image, a parameter record of fixed size directly
// behind it and, in a distributable, a ZIP catalogue at the end. The function main looks the
// command up in a table; the writing commands collect their parts in memory and pass them to
// WriteFileAtomic, while dump only reads. The length of the image comes from elfimage, so whatever
// followed it before is left out of the new file. Errors travel as exceptions: Failure means exit
// status 1, UsageError status 2 with the usage text.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Not derived from Failure, so that main can tell a wrong command line from a file that could not
// be handled.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads errno, so it must run before any other call that can change it. That is why callers build
// the message before they close or remove a file.
std::string Errno(const std::string &path) {
  return path + ": " + SysErrorMessage(errno);
}

// Reads the size reported by fstat, or limit bytes if that is less. A file shorter than the limit
// is no error here, so a caller that needs the exact length has to compare it, as BareImage does.
Bytes ReadFile(const std::string &path, std::optional<std::int64_t> limit = std::nullopt) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure(Errno(path));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const std::string msg = Errno(path);
    ::close(fd);
    throw Failure(msg);
  }
  std::int64_t want = st.st_size;
  if (limit && *limit < want) want = *limit;
  Bytes data(static_cast<std::size_t>(want));
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    // A signal can interrupt the read before any data arrives; the same read is then tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string msg = Errno(path);
      ::close(fd);
      throw Failure(msg);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The loop also ends at an early end of file. Without this check the rest of the buffer would be
  // returned as zero bytes.
  if (done != data.size()) throw Failure(path + ": the file changed while it was read");
  return data;
}

std::int64_t FileSize(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw Failure(Errno(path));
  return st.st_size;
}

// Writes beside the target and renames, so a failed write never leaves a
// half-written file under the target's name.
void WriteFileAtomic(const std::string &path, const std::vector<const Bytes *> &parts, mode_t mode) {
  // The temporary file lies in the target's folder because rename replaces a file in one step only
  // within one file system. The mkstemp call fills in the XXXXXX in place, so tmp then holds the
  // real name.
  std::string tmp = path + ".paramrec-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) throw Failure(Errno(path));
  // Does not return. Its message argument is built before the call, so close and unlink cannot
  // disturb the errno it reports.
  auto fail = [&](const std::string &msg) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw Failure(msg);
  };
  // The parts are written back to back in the given order, which makes that order the layout of
  // the file.
  for (const Bytes *part : parts) {
    std::size_t done = 0;
    while (done < part->size()) {
      const ssize_t n = ::write(fd, part->data() + done, part->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(Errno(path));
      // A write may take only part of the data; the next round goes on from there.
      done += static_cast<std::size_t>(n);
    }
  }
  // mkstemp creates the file for its owner only, so the wanted mode is set here, and umask does
  // not reduce it. The fsync comes before the rename so that the target's name does not point to
  // data that has not reached the disk.
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) fail(Errno(path));
  // close can still report a write error. The helper fail is not used from here on, since it would
  // close the descriptor a second time.
  if (::close(fd) != 0) {
    const std::string msg = Errno(path);
    ::unlink(tmp.c_str());
    throw Failure(msg);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string msg = Errno(path);
    ::unlink(tmp.c_str());
    throw Failure(msg);
  }
}

// Keeps the permission bits together with set-user-ID, set-group-ID and sticky, and drops the file
// type. The fallback applies when stat fails.
mode_t ModeOf(const std::string &path, mode_t fallback) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : fallback;
}

std::int64_t BareSizeOf(const std::string &path) {
  // Checked first so that a missing or unreadable file is reported with the system's reason and
  // not as something other than a program image.
  if (::access(path.c_str(), R_OK) != 0) throw Failure(Errno(path));
  const auto bare = elfimage::BareImageSize(path);
  if (!bare) throw Failure(path + ": not a program image (no complete ELF file)");
  return *bare;
}

Bytes BareImage(const std::string &program) {
  const std::int64_t bare = BareSizeOf(program);
  Bytes image = ReadFile(program, bare);
  // ReadFile accepts a file shorter than the limit, so a cut image has to be caught here, before a
  // record is put behind it.
  if (static_cast<std::int64_t>(image.size()) != bare)
    throw Failure(program + ": the file is shorter than its image");
  return image;
}

Bytes RecordBytes(const Record &record) {
  return Bytes(record.begin(), record.end());
}

Bytes ReadRecordFile(const std::string &path) {
  // Only the size is checked; the contents are passed on as they are.
  const std::int64_t size = FileSize(path);
  if (size != static_cast<std::int64_t>(kParameterRecordSize))
    throw Failure(path + ": a record file holds exactly " + IntToStr(kParameterRecordSize) +
                  " bytes, this one " + IntToStr(size));
  return ReadFile(path);
}

// ---- texts: the command line speaks UTF-8, the record holds Windows-1252 ----------

// Code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 has no character.
constexpr std::array<char32_t, 32> kHigh1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes one character at a time and throws on malformed input or a character without a
// Windows-1252 byte, so text is never changed silently. The euro sign E2 82 AC decodes to 0x20AC,
// stands at index 0 of the table and becomes byte 0x80.
std::string Utf8To1252(const std::string &text, const std::string &field) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = 0;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, len = 4;
    } else {
      throw UsageError(field + ": not UTF-8 text");
    }
    // Must come before the loop, which reads len - 1 more bytes.
    if (i + len > text.size()) throw UsageError(field + ": not UTF-8 text");
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) throw UsageError(field + ": not UTF-8 text");
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    // These code points have the same value in Windows-1252. The range 0x80 to 0x9F is left to the
    // table, which holds none of those values, so such control characters are refused.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // The position in the table gives the byte, 0x80 + k. Entries of 0 are gaps and are passed
    // over.
    std::size_t k = 0;
    while (k < kHigh1252.size() && (kHigh1252[k] == 0 || kHigh1252[k] != cp)) ++k;
    if (k == kHigh1252.size()) throw UsageError(field + ": a character that Windows-1252 cannot hold");
    out.push_back(static_cast<char>(0x80 + k));
  }
  return out;
}

// The way back for dump and for the product name check. The five bytes without a character become
// '?', so unlike Utf8To1252 it accepts any input.
std::string Text1252ToUtf8(const std::string &text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    char32_t cp = c;
    if (c >= 0x80 && c < 0xA0) cp = kHigh1252[c - 0x80] ? kHigh1252[c - 0x80] : U'?';
    // One, two or three bytes are enough, because the highest code point in the table is 0x2122.
    // Byte 0xE9 takes the two-byte form and becomes C3 A9.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// ---- fields of "write" ------------------------------------------------------------

std::int64_t ParseNumber(const std::string &text, std::int64_t lo, std::int64_t hi,
                         const std::string &field) {
  // Hexadecimal is written with 0x, 0X or $, so 0x1F and $1F both mean 31. A minus sign is taken
  // only before decimal digits.
  std::string digits = text;
  int base = 10;
  if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
    digits = digits.substr(2), base = 16;
  } else if (!digits.empty() && digits[0] == '$') {
    digits = digits.substr(1), base = 16;
  }
  bool negative = false;
  if (base == 10 && !digits.empty() && digits[0] == '-') digits = digits.substr(1), negative = true;
  // Twelve digits, leading zeros included, stay below 2^48 even in hexadecimal, so the sum below
  // cannot overflow before the range is checked.
  if (digits.empty() || digits.size() > 12) throw UsageError(field + ": '" + text + "' is not a number");
  std::int64_t value = 0;
  for (const char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      throw UsageError(field + ": '" + text + "' is not a number");
    value = value * base + d;
  }
  if (negative) value = -value;
  if (value < lo || value > hi)
    throw UsageError(field + ": " + text + " is outside " + IntToStr(lo) + " to " + IntToStr(hi));
  return value;
}

// ShortString<N> has room for N - 1 characters. A longer text is refused, not cut.
template <std::size_t N>
void SetText(ShortString<N> &target, const std::string &value, const std::string &field) {
  // Converted before it is measured, because the limit counts Windows-1252 bytes: é is two bytes
  // in UTF-8 but takes one place here.
  const std::string text = Utf8To1252(value, field);
  if (text.size() > N - 1)
    throw UsageError(field + ": at most " + IntToStr(N - 1) + " characters, given " + IntToStr(text.size()));
  target.assign(text);
}

using FieldSetter = std::function<void(TApplicationParameter &, const std::string &, const std::string &)>;

// Maps each field name to a function that parses the value and stores it in the record. The table
// is built on the first call; a new field also needs a line in Dump and in Usage.
const std::map<std::string, FieldSetter> &Fields() {
  auto colour = [](std::uint32_t TApplicationParameter::*member) {
    // Captures the member pointer by value, as the setter lives on in the static table after this
    // call has ended.
    return FieldSetter([member](TApplicationParameter &r, const std::string &v, const std::string &f) {
      r.*member = static_cast<std::uint32_t>(ParseNumber(v, 0, 0xFFFFFFFFll, f));
    });
  };
  static const std::map<std::string, FieldSetter> fields = {
      {"build", [](auto &r, auto &v,
                   auto &f) { r.BuildNumber = static_cast<std::uint8_t>(ParseNumber(v, 0, 255, f)); }},
      {"product", [](auto &r, auto &v, auto &f) { SetText(r.ProductName, v, f); }},
      {"main-colour", colour(&TApplicationParameter::MainColor)},
      {"gradient-end-colour", colour(&TApplicationParameter::GradientEndColor)},
      {"letter-colour", colour(&TApplicationParameter::LetterColor)},
      {"panel-colour", colour(&TApplicationParameter::PanelColor)},
      {"selection-colour", colour(&TApplicationParameter::SelectionColor)},
      {"font-colour", colour(&TApplicationParameter::FontColor)},
      {"update-url", [](auto &r, auto &v, auto &f) { SetText(r.UpdateUrl, v, f); }},
      {"picture-url", [](auto &r, auto &v, auto &f) { SetText(r.PictureUrl, v, f); }},
      {"article-column",
       [](auto &r, auto &v, auto &f) {
         r.ArticleColumn = static_cast<std::int32_t>(ParseNumber(v, INT32_MIN, INT32_MAX, f));
       }},
      {"own-brand",
       [](auto &r, auto &v, auto &f) {
         r.OwnBrand = static_cast<std::int32_t>(ParseNumber(v, INT32_MIN, INT32_MAX, f));
       }},
      {"base-name", [](auto &r, auto &v, auto &f) { SetText(r.ProgramBaseName, v, f); }},
      {"reseller", [](auto &r, auto &v,
                      auto &f) { r.ResellerSwitch = static_cast<std::uint8_t>(ParseNumber(v, 0, 255, f)); }},
  };
  return fields;
}

// ---- commands ---------------------------------------------------------------------

// Program image + record, written in place of the program (any old tail goes).
void WriteInstalledProgram(const std::string &program, const Bytes &record) {
  // The image is in memory before anything is written, so the program can be both source and
  // target.
  const Bytes image = BareImage(program);
  WriteFileAtomic(program, {&image, &record}, ModeOf(program, 0755));
}

int AppendDefault(const std::vector<std::string> &args) {
  if (args.size() != 1) throw UsageError("append-default takes one program file");
  // Running this again gives the same layout, since BareImage leaves the earlier record out.
  WriteInstalledProgram(args[0], RecordBytes(EncodeParamRecord(DefaultParameterRecord())));
  return 0;
}

int Append(const std::vector<std::string> &args) {
  if (args.size() != 2) throw UsageError("append takes a program file and a record file");
  WriteInstalledProgram(args[0], ReadRecordFile(args[1]));
  return 0;
}

// Starts from the default record and applies the fields from left to right, so a field given twice
// keeps its last value. The output is written only after every field and the product name have
// passed.
int Write(const std::vector<std::string> &args) {
  if (args.empty()) throw UsageError("write needs the output file");
  TApplicationParameter record = DefaultParameterRecord();
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string &a = args[i];
    // The first = ends the name, so a value may contain further ones, as the query part of a URL
    // does.
    const auto eq = a.find('=');
    if (a.rfind("--", 0) != 0 || eq == std::string::npos)
      throw UsageError("'" + a + "': fields are --name=value");
    // For --build=7 the = is at index 7, and five characters from index 2 give "build".
    std::string name = a.substr(2, eq - 2);
    // Both spellings of colour are taken.
    if (const auto p = name.find("-color"); p != std::string::npos && p + 6 == name.size())
      name.insert(p + 5, "u");
    // By now a name ending in -color has its u: main-color has been looked up as main-colour.
    const auto field = Fields().find(name);
    if (field == Fields().end()) throw UsageError("unknown field '" + a.substr(0, eq) + "'");
    field->second(record, a.substr(eq + 1), "--" + name);
  }
  // The installer names the program's folders after the product.
  if (const std::string fault = ProductNameFault(Text1252ToUtf8(record.ProductName.str())); !fault.empty())
    throw UsageError(fault);
  const Bytes bytes = RecordBytes(EncodeParamRecord(record));
  WriteFileAtomic(args[0], {&bytes}, 0644);
  return 0;
}

// Always eight digits after 0x, a form that ParseNumber reads back.
std::string Colour(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(value));
  return buf;
}

int Dump(const std::vector<std::string> &args) {
  if (args.size() != 1) throw UsageError("dump takes one file");
  const std::string &path = args[0];
  if (::access(path.c_str(), R_OK) != 0) throw Failure(Errno(path));
  TApplicationParameter r{};
  std::int64_t offset = 0;
  // A program image is tried first, with the record expected right behind it. Any other file must
  // be exactly as long as a record and is then read from offset 0.
  if (const auto bare = elfimage::BareImageSize(path)) {
    offset = *bare;
    try {
      ReadParamRecord(path, offset, r);
    } catch (const std::exception &e) {
      // Adds the offset, which shows where the record was looked for.
      throw Failure("no complete parameter record behind the program image at offset " + IntToStr(offset) +
                    " (" + e.what() + ")");
    }
  } else if (FileSize(path) == static_cast<std::int64_t>(kParameterRecordSize)) {
    ReadParamFile(path, r);
  } else {
    throw Failure(path + ": neither a program image nor a " + IntToStr(kParameterRecordSize) +
                  "-byte record file");
  }
  // After file and offset, the labels are the field names of write, so a value shown here can be
  // given back to it. The two one-byte numbers are cast to int, or they would print as characters.
  std::cout << "file: " << path << '\n'
            << "offset: " << offset << '\n'
            << "build: " << int(r.BuildNumber) << '\n'
            << "product: " << Text1252ToUtf8(r.ProductName.str()) << '\n'
            << "main-colour: " << Colour(r.MainColor) << '\n'
            << "gradient-end-colour: " << Colour(r.GradientEndColor) << '\n'
            << "letter-colour: " << Colour(r.LetterColor) << '\n'
            << "panel-colour: " << Colour(r.PanelColor) << '\n'
            << "selection-colour: " << Colour(r.SelectionColor) << '\n'
            << "font-colour: " << Colour(r.FontColor) << '\n'
            << "update-url: " << Text1252ToUtf8(r.UpdateUrl.str()) << '\n'
            << "picture-url: " << Text1252ToUtf8(r.PictureUrl.str()) << '\n'
            << "article-column: " << r.ArticleColumn << '\n'
            << "own-brand: " << r.OwnBrand << '\n'
            << "base-name: " << Text1252ToUtf8(r.ProgramBaseName.str()) << '\n'
            << "reseller: " << int(r.ResellerSwitch) << '\n';
  return 0;
}

void CheckZipArchive(const std::string &path) {
  int err = 0;
  // ZIP_CHECKCONS makes libzip run extra consistency checks when it opens the archive, so more
  // than the file's signature is tested.
  zip_t *za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    // The text belongs to ze, so it is copied into msg before zip_error_fini frees it.
    const std::string msg = path + ": not a ZIP archive (" + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    throw Failure(msg);
  }
  // Closes the archive without writing anything to it.
  zip_discard(za);
}

// Reads the options as name and file pairs, then checks every input before the output is touched.
// An option given twice keeps its last file.
int Assemble(const std::vector<std::string> &args) {
  std::map<std::string, std::string> opt;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a != "--program" && a != "--record" && a != "--catalogue" && a != "--out")
      throw UsageError("assemble: unknown option '" + a + "'");
    if (i + 1 >= args.size()) throw UsageError("assemble: " + a + " needs a file");
    // The increment steps over the file name, so the loop goes on with the next option.
    opt[a] = args[++i];
  }
  for (const char *needed : {"--program", "--catalogue", "--out"})
    if (!opt.count(needed)) throw UsageError(std::string("assemble needs ") + needed);

  const Bytes image = BareImage(opt["--program"]);
  // Without --record the distributable carries the same default record that append-default writes.
  const Bytes record = opt.count("--record") ? ReadRecordFile(opt["--record"])
                                             : RecordBytes(EncodeParamRecord(DefaultParameterRecord()));
  CheckZipArchive(opt["--catalogue"]);
  const Bytes catalogue = ReadFile(opt["--catalogue"]);
  // A distributable must reach the installer's threshold, or it would start as
  // an installed catalogue program instead of installing.
  const std::int64_t total = static_cast<std::int64_t>(image.size() + record.size() + catalogue.size());
  // The threshold is worked out from the size of the image alone, while the total also counts the
  // record and the catalogue.
  const std::int64_t threshold = programlayout::SetupThreshold(static_cast<std::int64_t>(image.size()));
  if (total < threshold)
    throw Failure(opt["--catalogue"] + ": the catalogue archive is too small (" + IntToStr(catalogue.size()) +
                  " bytes); the distributable must be at least " + IntToStr(threshold) +
                  " bytes to start the installer");
  // The record must directly follow the image, since dump looks for it at that offset. The mode is
  // fixed at 0755 so that the result can be run.
  WriteFileAtomic(opt["--out"], {&image, &record, &catalogue}, 0755);
  return 0;
}

// The caller picks the stream: standard output for requested help, standard error after a mistake.
void Usage(std::ostream &out) {
  out << "usage:\n"
         "  paramrec append-default PROGRAM\n"
         "  paramrec write OUT [--field=value ...]\n"
         "  paramrec append PROGRAM RECORDFILE\n"
         "  paramrec dump FILE\n"
         "  paramrec assemble --program P [--record R] --catalogue db61.zip --out DIST\n"
         "fields of write (defaults from the build settings):\n"
         "  --build --product --main-colour --gradient-end-colour --letter-colour --panel-colour\n"
         "  --selection-colour --font-colour --update-url --picture-url --article-column\n"
         "  --own-brand --base-name --reseller\n";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    Usage(std::cerr);
    return 2;
  }
  const std::string command = argv[1];
  // Needs argc to be at least 2, as checked above; with a command alone the list is empty and the
  // command itself complains.
  const std::vector<std::string> args(argv + 2, argv + argc);
  static const std::map<std::string, std::function<int(const std::vector<std::string> &)>> commands = {
      {"append-default", AppendDefault},
      {"write", Write},
      {"append", Append},
      {"dump", Dump},
      {"assemble", Assemble},
  };
  if (command == "--help" || command == "-h") {
    Usage(std::cout);
    return 0;
  }
  const auto it = commands.find(command);
  try {
    // Thrown inside the try block so that an unknown command ends like any other usage error.
    if (it == commands.end()) throw UsageError("unknown command '" + command + "'");
    return it->second(args);
  } catch (const UsageError &e) {
    // This handler must stand before the general one, which would also catch a UsageError and
    // return 1 without the usage text.
    std::cerr << "paramrec: " << e.what() << '\n';
    Usage(std::cerr);
    return 2;
  } catch (const std::exception &e) {
    std::cerr << "paramrec: " << e.what() << '\n';
    return 1;
  }
}
