#pragma once
// Plain helpers the rest of the program takes for granted: exceptions, numbers
// as text, dates as day numbers, and two seams into the desktop layer.
#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Base of the program's own exceptions; what() is the text the user sees.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A text that is not the number or date it should be.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
// A file that cannot be opened, read or written; the message carries the
// file system's error text.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// The file system's error text for errno value err ("No such file or directory"),
// in the user's language, as UTF-8 whatever the locale's charset: messages take
// it beside file names, which are UTF-8 too.
std::string SysErrorMessage(int err);
// A text of the C library in the locale's charset (ISO-8859-1 ...) as UTF-8.
std::string LocaleTextToUtf8(std::string_view text);

// ---- numbers -------------------------------------------------------------------

std::string IntToStr(std::int64_t value);
// Decimal with optional leading blanks and sign, or hexadecimal after "$" or
// "0x"; nothing may follow the digits. Must fit 32 bits.
bool TryStrToInt(std::string_view text, std::int32_t &value);
// Throws EConvertError "'text' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue);

// ---- texts (bytes; Windows-1252 in the catalogue) ------------------------------

// Letters a to z only; every other byte stays.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Drops blanks and control characters (codes up to 32) at both ends / one end.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Compare ignoring the case of a to z only: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// As CompareText, but folds the Windows-1252 letters too (e.g. 0xE9 and 0xC9), the
// way lists and INI files of the catalogue compare their texts.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// Upper case of one Windows-1252 byte.
unsigned char AnsiUpperChar(unsigned char c);

// ---- files ---------------------------------------------------------------------

// True when path names a regular file, after symbolic links; false for "", a
// folder, or a path that cannot be looked at.
bool FileExists(const std::string &path);
// The folder part of path with its trailing "/" ("/opt/vimora/" for
// "/opt/vimora/vimora"); "" when path names no folder.
std::string FolderOf(const std::string &path);

// ---- dates ---------------------------------------------------------------------

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Throws EConvertError for a date that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond);

// Has the C library read the local time zone once, where TZ is not set: else
// it looks at /etc/localtime again at every mktime, under a lock of its own.
// libzip makes one such call for each entry of an archive it opens (an open of
// a picture archive with 20,000 entries took 29 ms instead of 4), and archives
// opened on several threads at once waited on that lock. A time zone changed
// while the program runs counts from its next start. Only before other threads
// start (it sets the environment).
void PinLocalTimeZone();

// Local time.
TDateTime Now();
// Today without the time of day.
TDateTime Date();
TDateTime TimeTToDateTime(std::time_t value);
std::time_t DateTimeToTimeT(TDateTime value);

// Format letters: d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn, s ss, z zzz,
// "/" (date separator), ":" (time separator), text in '...' or "..." literally;
// every other character as it is. A "m" right after "h"/"hh" means minutes.
std::string FormatDateTime(std::string_view format, TDateTime value);
// The short date format that DateToStr uses; the desktop layer may replace it.
extern std::string ShortDateFormat;
// The short date format of the C library's date locale (LC_TIME) in the letters
// above: de_DE "dd.mm.yyyy", fr_FR "dd/mm/yyyy", en_US "mm/dd/yyyy". "" for the
// C and POSIX locales, which are no user's choice, and for a format with more
// than day, month, year and signs between them (month names, other scripts).
std::string LocaleShortDateFormat();
std::string DateToStr(TDateTime value);

// ---- seams ---------------------------------------------------------------------

// Opens a file, folder or web address with the desktop; true when it was handed
// over. Default: does nothing and gives false. The desktop layer installs its own.
extern std::function<bool(const std::string &)> ShellOpenHandler;
// "May install into the program folder". Default: true for root; for anyone
// else true unless the running program lies in a folder they cannot write (a
// system-wide installation) or their program-files folder cannot be created.
// Once an installer has named the program folder it would use
// (SetInstallFolder), true when this user may create or write that folder,
// wherever the running file lies.
extern std::function<bool()> IsAdminHandler;
void SetInstallFolder(const std::string &folder);
// Starts the program file with these arguments, directly (no shell), and lets it
// run on its own; true when it started. Default: does nothing and gives false.
// The desktop layer installs its own.
extern std::function<bool(const std::string &program, const std::vector<std::string> &arguments)>
    StartProgramHandler;
