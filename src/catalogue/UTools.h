#pragma once
// Small text, file and system helpers that every part of the program uses.
// Texts are bytes (Windows-1252 in the catalogue).
#include <cstdint>
#include <string>

#include "platform/core/Classes.h"
#include "platform/core/Registry.h"
#include "platform/core/SysUtils.h"

// ---- texts ---------------------------------------------------------------------

std::string DefaultIfEmpty(const std::string &text, const std::string &defaultText);
// True when StrToInt would take the text.
bool IsInteger(const std::string &text);
std::int32_t Max(std::int32_t a, std::int32_t b);
std::int32_t Min(std::int32_t a, std::int32_t b);
// Upper case (a to z), keeping only A to Z and 0 to 9.
std::string AlphaNumOnly(const std::string &text);
// Thousands dots: 1234567 gives "1.234.567"; the sign stays in front of the digits.
std::string IntToDottedStr(std::int64_t value);
// The text behind the first startMark (at most 10000 characters of it) up to
// the first endMark in it; empty when either mark is missing or empty.
std::string TextBetween(const std::string &text, const std::string &startMark, const std::string &endMark);
// Removes every "<" ... ">"; an unclosed "<" removes the rest.
std::string StripTags(const std::string &text);
// At most 8 replacements, each of the first occurrence in the text as it is then.
std::string ReplaceAll(const std::string &text, const std::string &oldText, const std::string &newText);
// Upper case, blanks between runs of letters and digits and for every other
// character, double blanks collapsed: "LJ-1100a" gives "LJ 1100 A".
std::string NormalizeSearchText(const std::string &text);
// Empties the list, then adds the part before each separator (empty parts too)
// and the rest when it is not empty.
void SplitToStrings(const std::string &text, const std::string &separator, TStringList &list);
// Leading "0" for one-digit parts of a dotted version: "6.1.1.15" gives "06.01.01.15".
std::string PadVersion(const std::string &version);

// ---- scrambles -------------------------------------------------------------------

// Each byte c becomes K - c (mod 256), K the record's address constant of the build.
std::string ComplementChars(const std::string &text);
// Each byte c becomes c XOR the build's constant.
std::string XorChars(const std::string &text);
// Update file names: "T" gives "."; another character the code of its first place
// in the build's table (codes 47 to 90); a character not in it gives "_".
std::string DecodeCodeText(const std::string &text);
// Key below HKEY_CURRENT_USER where an older installation recorded its folder.
std::string OldInstallKey();

// ---- files and folders -----------------------------------------------------------

// Appends the path separator "/" when the path is not empty and lacks it.
std::string AddBackslash(const std::string &path);
// Creates and erases AddBackslash(folder) + "_0_.x"; true when both worked.
bool CanWriteToDir(const std::string &folder);
// Copies in blocks of 2048 bytes into target + ".part" (a new file), flushes it
// and renames it over target, with the source's permission bits (at most 0755).
// A missing source, a symlink or another owner's file at either name, or a
// failed write throws EInOutError; the old target then stays as it was.
void CopyFileData(const std::string &source, const std::string &target);
// Modification time as a local date value; 0 when there is no such file.
TDateTime GetFileDate(const std::string &fileName);
// True when the file was erased; never throws.
bool EraseFile(const std::string &fileName);
// "-1" for a missing file; empty when the file carries no version; else the
// version stamped into it ("6.1.0.24").
std::string GetFileVersionText(const std::string &fileName);
// "TMP", else "TEMP", else "TMPDIR", else "/tmp", with AddBackslash; taken at the
// first call and kept for the run.
const std::string &TempFolder();
// The same rule read from the environment now.
std::string TempFolderFromEnvironment();

// ---- colours ---------------------------------------------------------------------

// Each of red, green, blue: c + (255 - c) * (100 - percent) / 100, halves to even,
// at most 255. 100 keeps the colour, 0 gives white.
std::uint32_t LightenColor(std::uint32_t color, int percent);

// ---- system ----------------------------------------------------------------------

// Hands the file, folder or address to the desktop (through ShellOpenHandler);
// never throws. False when the desktop did not take it (no program for it).
bool ShellOpen(void *windowHandle, const std::string &fileOrAddress);
bool ShellOpen(const std::string &fileOrAddress);
// Through IsAdminHandler.
bool IsAdmin();

// The text value; empty when the key or the value is missing (nothing is created).
// A value of another type throws ERegistryException.
std::string RegReadString(HKEY root, const std::string &key, const std::string &name);
// Opens the key, creating it; a key that cannot be opened (no right) is passed
// over. A failed write of an opened key throws. True.
bool RegWriteString(HKEY root, const std::string &key, const std::string &name, const std::string &value);
// With a name: deletes that value (the key is created when missing); with an
// empty name: deletes the key with what is below it. True.
bool RegDeleteEntry(HKEY root, const std::string &key, const std::string &name);
