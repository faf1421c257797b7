/*
 * Converts between numbers, texts and calendar dates, and supplies default handlers for desktop
 * and install decisions. Dates pass through two inverse day-count routines based on 1970; one
 * offset shifts them to the 1899 count used by callers, and decoding rejects or neutralises values
 * outside the calendar first. Formatting decodes a value once and then walks the format string.
 * The shared state is the short date format, the replaceable handlers and the install folder,
 * which changes the admin answer once set. None of it is locked here, so set it before other
 * threads read it.
 */
#include "platform/core/SysUtils.h"

#include "platform/core/CommandLine.h"
#include "platform/core/SpecialFolders.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

std::string LocaleTextToUtf8(std::string_view text) {
  const char *codeset = nl_langinfo(CODESET);
  // Pure ASCII and UTF-8 locales need no conversion, so the text is copied as it is. The cast to
  // unsigned char matters: where char is signed, bytes from 0x80 up would be negative and pass as
  // ASCII.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
      (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)))
    return std::string(text);
  std::string out;
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < text.size()) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
    // An invalid (-1) or cut-off (-2) sequence costs one byte and leaves one "?". The state is
    // reset because it is unspecified after an error and may hold half a character after a
    // cut-off; decoding then resumes at the next byte.
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      out += '?';
      state = std::mbstate_t{};
      ++i;
      continue;
    }
    // The wide character is taken as a Unicode code point and written as one to four UTF-8 bytes.
    // For example 0xE9 is below 0x800 and gives 0xC3 0xA9, while 0x20AC gives 0xE2 0x82 0xAC.
    const auto c = static_cast<std::uint32_t>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    // mbrtowc returns 0 for a NUL character; stepping one byte keeps the loop from standing still.
    i += n == 0 ? 1 : n;
  }
  return out;
}

std::string SysErrorMessage(int err) {
  char buf[256];
  // The GNU variant may return a static text instead of filling buf.
  const char *msg = strerror_r(err, buf, sizeof buf);
  return msg ? LocaleTextToUtf8(msg) : std::string("Unknown error ") + std::to_string(err);
}

// ---- numbers -------------------------------------------------------------------

std::string IntToStr(std::int64_t value) {
  return std::to_string(value);
}

// Reads blanks, sign, base prefix and digits in that order, so "-$10" is -16 but "$-10" fails. On
// failure value is left untouched, which callers passing an uninitialised variable must respect.
bool TryStrToInt(std::string_view text, std::int32_t &value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // At least one digit is required: "", "-", "$" and "0x" all end here.
  if (i >= text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    // Hexadecimal may name the full 32-bit pattern ($FFFFFFFF is -1).
    const std::int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
    // Testing after each digit keeps the magnitude within 32 bits plus one digit, so the 64-bit
    // sum cannot overflow however long the text is.
    if (magnitude > limit) return false;
  }
  std::int64_t result = negative ? -magnitude : magnitude;
  // Unsigned hexadecimal is taken as a bit pattern: $80000000 becomes -2147483648. With a minus
  // sign the digits are a plain magnitude, so -$80000000 fits but -$80000001 fails the range test
  // below.
  if (base == 16 && !negative) result = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  if (result < INT32_MIN || result > INT32_MAX) return false;
  value = static_cast<std::int32_t>(result);
  return true;
}

std::int32_t StrToInt(std::string_view text) {
  std::int32_t v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

// The default stands in for every failure alike: empty text, stray characters and numbers too
// large for 32 bits.
std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue) {
  std::int32_t v;
  return TryStrToInt(text, v) ? v : defaultValue;
}

// ---- texts ---------------------------------------------------------------------

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string LowerCase(std::string_view text) {
  std::string s(text);
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

namespace {
bool IsBlank(char c) {
  // Without the cast, bytes from 0x80 up would count as negative where char is signed, and
  // accented letters would be trimmed away.
  return static_cast<unsigned char>(c) <= ' ';
}
}  // namespace

std::string TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

std::string Trim(std::string_view text) {
  // The inner result is a temporary string that lives until the full expression ends, so the view
  // handed to TrimLeft stays valid.
  return TrimLeft(TrimRight(text));
}

namespace {
template <typename Fold>
int CompareFolded(std::string_view a, std::string_view b, Fold fold) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = fold(static_cast<unsigned char>(a[i]));
    const int cb = fold(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
unsigned char AsciiUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
}  // namespace

unsigned char AnsiUpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  // In this range the capital lies 0x20 lower, as 0xE9 and 0xC9. 0xF7 is the division sign, not a
  // letter; folding it would make it equal to the multiplication sign 0xD7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
    default:
      return c;
  }
}

int CompareText(std::string_view a, std::string_view b) {
  return CompareFolded(a, b, AsciiUpper);
}
bool SameText(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so texts of different length can never be equal and the
  // comparison is skipped.
  return a.size() == b.size() && CompareText(a, b) == 0;
}
int AnsiCompareText(std::string_view a, std::string_view b) {
  return CompareFolded(a, b, AnsiUpperChar);
}
bool AnsiSameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

// ---- files ---------------------------------------------------------------------

bool FileExists(const std::string &path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ---- dates ---------------------------------------------------------------------

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero; subtracting 399 first makes negative years round down, so the
  // year of the era stays within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Gives the days before the month, counted from March: 0 for March, 31 for April, 306 for
  // January. The -3 wraps in unsigned arithmetic, and the sum comes out right.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, through the same March-based years; the two must be changed
// together.
void CivilFromDays(std::int64_t z, int &year, int &month, int &day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so the calendar year is one
  // higher.
  year = static_cast<int>(y + (month <= 2));
}

// The value is -25569: subtracting it turns 1970 days into TDateTime days, adding it goes back.
// EncodeDate(1970, 1, 1) is therefore 25569.
const std::int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);  // in days since 1970

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table; EncodeDate tests it before calling.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Milliseconds of the day from the fraction; a negative date keeps its time as
// the absolute fraction.
std::int64_t MillisOfDay(TDateTime value) {
  double frac = std::fabs(value - std::trunc(value));
  auto ms = static_cast<std::int64_t>(std::llround(frac * 86400000.0));
  // A fraction just below 1 can round up to a full day; holding it at the last millisecond avoids
  // an hour of 24.
  return ms >= 86400000 ? 86399999 : ms;
}
}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    throw EConvertError("Invalid argument to date encode");
  return static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw EConvertError("Invalid argument to time encode");
  // The result is a fraction below 1, such as 0.25 for 06:00, to be added to a whole day.
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

namespace {
// The days of the years 1 to 9999. A damaged record can hold any double (NaN,
// 1e308): outside these its day number would overflow the calendar's sums.
bool IsCalendarDate(TDateTime value) {
  // The limits are exclusive: 0001-01-01 is day -693593 and 9999-12-31 is day 2958465, including
  // its time of day.
  return std::isfinite(value) && value > -693594.0 && value < 2958466.0;
}
}  // namespace

void DecodeDate(TDateTime value, int &year, int &month, int &day) {
  if (!IsCalendarDate(value)) {
    year = month = day = 0;
    return;
  }
  // Truncation goes toward zero, matching MillisOfDay: -1.25 is 1899-12-29 at 06:00, not the day
  // before.
  CivilFromDays(static_cast<std::int64_t>(std::trunc(value)) + kEpochOffset, year, month, day);
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond) {
  // NaN and infinities give midnight, since converting them to an integer is undefined.
  std::int64_t ms = std::isfinite(value) ? MillisOfDay(value) : 0;
  millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  second = static_cast<int>(ms % 60);
  ms /= 60;
  minute = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

void PinLocalTimeZone() {
  // The same file the library reads while TZ is unset; without it the library
  // counts in UTC either way.
  constexpr const char *kZoneFile = "/etc/localtime";
  // A TZ already in the environment takes precedence.
  if (std::getenv("TZ") || ::access(kZoneFile, R_OK) != 0) return;
  ::setenv("TZ", ":/etc/localtime", 0);
  ::tzset();
}

TDateTime TimeTToDateTime(std::time_t value) {
  std::tm tm{};
  localtime_r(&value, &tm);
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
}

std::time_t DateTimeToTimeT(TDateTime value) {
  // The same value mktime returns on failure, so callers have one result to test. Milliseconds are
  // dropped in the conversion.
  if (!IsCalendarDate(value)) return static_cast<std::time_t>(-1);
  int y, mo, d, h, mi, s, ms;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // time_t holds whole seconds, so the milliseconds are added separately as a fraction of a day.
  return TimeTToDateTime(t) + static_cast<double>(ms < 0 ? 0 : ms) / 86400000.0;
}

TDateTime Date() {
  return std::trunc(Now());
}

namespace {
const char *const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char *const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const kLongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

// Widens but never shortens: 5 at width 2 gives "05", and 1234 at width 2 stays "1234".
std::string Pad(int v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}
}  // namespace

std::string ShortDateFormat = "dd.mm.yyyy";

std::string FormatDateTime(std::string_view format, TDateTime value) {
  // A date no calendar holds is shown as no date.
  if (!IsCalendarDate(value)) return std::string();
  int y, mo, d, h, mi, s, ms;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  // 1899-12-30 was a Saturday.
  const std::int64_t dayNumber = static_cast<std::int64_t>(std::trunc(value));
  // Shifts day 0 to index 6, Saturday. The second modulo brings negative days into 0 to 6: day -7
  // gives -1, then 6.
  const int weekday = static_cast<int>(((dayNumber + 6) % 7 + 7) % 7);

  std::string out;
  // Tells minutes from months for "m" and "mm". In "dd.mm.yyyy hh:mm" the first "mm" is the month
  // and the second the minutes.
  bool afterHour = false;
  std::size_t i = 0;
  // Counts how often the letter repeats from position i, ignoring case. Callers have matched the
  // first letter already, so the result is at least 1 and the outer loop moves on.
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < format.size() && (format[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < format.size()) {
    const char c = format[i];
    const char lc = static_cast<char>(c | 0x20);
    if (c == '\'' || c == '"') {
      std::size_t end = format.find(c, i + 1);
      // An unclosed quote takes the rest of the format as literal text.
      if (end == std::string_view::npos) end = format.size();
      out.append(format.substr(i + 1, end - i - 1));
      i = end < format.size() ? end + 1 : end;
      continue;
    }
    if (lc == 'd') {
      std::size_t n = run('d');
      if (n == 1)
        out += std::to_string(d);
      else if (n == 2)
        out += Pad(d, 2);
      else if (n == 3)
        out += kShortDays[weekday];
      else
        out += kLongDays[weekday];
      i += n;
    } else if (lc == 'm') {
      std::size_t n = run('m');
      // Three or more letters name the month even after an hour.
      if (afterHour && n <= 2) {
        out += n == 1 ? std::to_string(mi) : Pad(mi, 2);
      } else if (n == 1) {
        out += std::to_string(mo);
      } else if (n == 2) {
        out += Pad(mo, 2);
      } else if (n == 3) {
        out += kShortMonths[mo - 1];
      } else {
        out += kLongMonths[mo - 1];
      }
      afterHour = false;
      i += n;
    } else if (lc == 'y') {
      std::size_t n = run('y');
      out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
      i += n;
    } else if (lc == 'h') {
      std::size_t n = run('h');
      out += n == 1 ? std::to_string(h) : Pad(h, 2);
      afterHour = true;
      i += n;
      // Skips the reset at the end of the loop, which would lose the hour mark just set.
      continue;
    } else if (lc == 'n') {
      std::size_t n = run('n');
      out += n == 1 ? std::to_string(mi) : Pad(mi, 2);
      i += n;
    } else if (lc == 's') {
      std::size_t n = run('s');
      out += n == 1 ? std::to_string(s) : Pad(s, 2);
      i += n;
    } else if (lc == 'z') {
      std::size_t n = run('z');
      out += n >= 3 ? Pad(ms, 3) : std::to_string(ms);
      i += n;
    } else {
      out += c;
      ++i;
      // Separators between the hour and "mm" keep the minutes reading.
      if (c != ':' && c != ' ') afterHour = false;
      continue;
    }
    afterHour = false;
  }
  return out;
}

std::string LocaleShortDateFormat() {
  // A null argument only asks for the current locale and changes nothing.
  const char *name = std::setlocale(LC_TIME, nullptr);
  const std::string_view locale = name ? name : "C";
  if (locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.") return std::string();
  const std::string_view format = nl_langinfo(D_FMT);
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A "%" at the very end fails this test and falls through to the last branch, which gives up
    // on the format.
    if (c == '%' && i + 1 < format.size()) {
      switch (format[++i]) {
        case 'd':
          out += "dd";
          break;
        case 'e':
          out += "d";
          break;
        case 'm':
          out += "mm";
          break;
        case 'Y':
          out += "yyyy";
          break;
        case 'y':
          out += "yy";
          break;
        default:
          // One unsupported field rejects the whole format, so the caller gets "" rather than a
          // date with a part missing.
          return std::string();
      }
    } else if (c == ' ' || c == '.' || c == '/' || c == '-' || c == ',') {
      out += c;
    } else {
      return std::string();
    }
  }
  return out;
}

std::string DateToStr(TDateTime value) {
  return FormatDateTime(ShortDateFormat, value);
}

// ---- seams ---------------------------------------------------------------------

std::function<bool(const std::string &)> ShellOpenHandler = [](const std::string &) { return false; };
namespace {
std::string &InstallFolder() {
  // Built at the first call, so it is ready even if other static initialisers use it before this
  // point.
  static std::string folder;
  return folder;
}
}  // namespace

void SetInstallFolder(const std::string &folder) {
  InstallFolder() = folder;
}

std::function<bool()> IsAdminHandler = [] {
  // The order matters: root passes at once, and a named install folder then decides alone, before
  // the running program's location is looked at.
  if (RunsAsRoot()) return true;
  // An installer started from a CD or a shared folder installs into a folder
  // of its own choosing.
  if (!InstallFolder().empty()) return CanCreateFolder(InstallFolder());
  // A normal user installs into their own folders, which they can write; a
  // program in a folder they cannot write is a system-wide installation.
  const std::string program = ProgramFilePath();
  const auto slash = program.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : program.substr(0, slash + 1);
  // Creating files in a folder takes both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  return CanCreateFolder(ProgramFilesFolder());
};
std::function<bool(const std::string &, const std::vector<std::string> &)> StartProgramHandler =
    [](const std::string &, const std::vector<std::string> &) { return false; };
