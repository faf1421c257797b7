#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a per-row list (one line per item of a catalogue of hundreds of
// thousands) in one buffer with a start offset each: a string object per line
// would cost more than the text itself.
class TLineList {
 public:
  int Count() const { return static_cast<int>(starts_.size()); }
  // EStringListError outside 0 .. Count - 1.
  std::string operator[](int index) const { return std::string(View(index)); }
  std::string_view View(int index) const;
  // Appends one line as it is.
  void Add(std::string_view line);
  // Appends the lines of other, as adding them one by one would.
  void Append(const TLineList &other);
  void Clear();
  // Every line followed by CR LF.
  std::string Text() const;
  // A CR, an LF or CR LF ends a line; a last line without an end counts when
  // it is not empty. Lines after the first maxLines are left out.
  void SetText(std::string_view text, std::size_t maxLines = SIZE_MAX);
  std::vector<std::string> Items() const;

 private:
  // Lines end in CR, LF or CR LF inside the buffer; Add always writes CR LF.
  std::string text_;
  std::vector<std::uint32_t> starts_;
};
