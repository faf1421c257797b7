#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "UDBrecords.h"

// Encoders of the catalogue file format: one record (or index entry) appended to
// a byte string. The sample-catalogue generator and the tests write tables with
// these, the table objects read them back.
namespace dbwriter {

void AppendInt32(std::string &out, std::int32_t value);
void AppendUInt8(std::string &out, std::uint8_t value);
void AppendFloat64(std::string &out, double value);
// Exactly n characters: cut or padded with blanks.
void AppendChars(std::string &out, std::string_view text, std::size_t n);
// Length byte / 16-bit length, then the text; a longer text is cut to fit.
void AppendStr8(std::string &out, std::string_view text);
void AppendStr16(std::string &out, std::string_view text);

void Encode(std::string &out, const recBrand &r);
void Encode(std::string &out, const recItem &r);
void Encode(std::string &out, const recItem2Item &r);
void Encode(std::string &out, const recDescriptor &r);
void Encode(std::string &out, const recIdentifier &r);
void Encode(std::string &out, const recQualifier &r);
void Encode(std::string &out, const recReseller &r);
void Encode(std::string &out, const recResellerItem &r);
void Encode(std::string &out, const recLanguage &r);
void Encode(std::string &out, const recStatistics &r);

// One 8-byte index entry: key, byte offset of the record in its table.
void AppendIndexEntry(std::string &out, std::int32_t key, std::int32_t position);

// Collects a table and, for the indexed types, its index. Records are added in
// the file's sort order (the caller sorts); the index follows the table order.
template <class R>
class TTableWriter {
 public:
  void Add(const R &r) {
    const auto pos = static_cast<std::int32_t>(table_.size());
    if constexpr (requires { IndexKey(r); }) {
      const std::int32_t key = IndexKey(r);
      if (kPerRecordIndex<R> || !anyKey_ || key != lastKey_)
        AppendIndexEntry(index_, key, pos);
      lastKey_ = key;
      anyKey_ = true;
    }
    Encode(table_, r);
    ++count_;
  }
  const std::string &Table() const { return table_; }
  const std::string &Index() const { return index_; }
  std::size_t Count() const { return count_; }

 private:
  std::string table_;
  std::string index_;
  std::int32_t lastKey_ = 0;
  bool anyKey_ = false;
  std::size_t count_ = 0;
};

// A per-row list as stored: every line ends with CR LF.
std::string EncodeLines(const std::vector<std::string> &lines);

}  // namespace dbwriter
