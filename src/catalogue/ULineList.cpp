/*
 * Holds a list of lines as one text plus the offset where each line starts, instead of a string
 * per line. Stored lines keep their own ends (CR LF, CR or LF); View finds a line between two
 * neighbouring starts and strips its end, and Text and Items read through it. Every stored line
 * must therefore have an end, so SetText adds one to an unended last line.
 */
#include "ULineList.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Classes.h"

namespace {

// Line starts are 32-bit offsets, so callers check the coming size before they store anything.
void RequireRoom(std::size_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max())
    throw EStringListError("List text too long (" + std::to_string(size) + " bytes)");
}

// The first CR or LF of text at or after p; text's size when there is none.
// Lists have hundreds of thousands of lines: sixteen bytes at a time.
std::size_t LineEnd(std::string_view text, std::size_t p) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; p + 16 <= text.size(); p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + p));
    // One bit per byte, lowest first: CR at byte 5 and LF at byte 6 give 0x60, whose lowest set
    // bit is 5.
    const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (ends != 0) return p + static_cast<std::size_t>(__builtin_ctz(ends));
  }
#endif
  while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
  return p;
}

}  // namespace

std::string_view TLineList::View(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  const std::size_t start = starts_[static_cast<std::size_t>(index)];
  // When Append joins "a\r" and "\n", the second line is one byte long; the length test below
  // keeps it from taking the first line's CR as part of its end.
  std::size_t end = index + 1 < Count() ? starts_[static_cast<std::size_t>(index) + 1] : text_.size();
  // The line's end: CR LF, or one CR or LF (CR LF is never two ends).
  if (end >= start + 2 && text_[end - 2] == '\r' && text_[end - 1] == '\n')
    end -= 2;
  else
    end -= 1;
  return std::string_view(text_).substr(start, end - start);
}

void TLineList::Add(std::string_view line) {
  RequireRoom(text_.size() + line.size() + 2);
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_.append(line);
  text_ += "\r\n";
}

void TLineList::Append(const TLineList &other) {
  RequireRoom(text_.size() + other.text_.size());
  const auto base = static_cast<std::uint32_t>(text_.size());
  text_ += other.text_;
  starts_.reserve(starts_.size() + other.starts_.size());
  for (const std::uint32_t start : other.starts_) starts_.push_back(base + start);
}

void TLineList::Clear() {
  std::string().swap(text_);
  std::vector<std::uint32_t>().swap(starts_);
}

std::string TLineList::Text() const {
  std::string out;
  // One more byte per line is enough: a lone CR or LF grows to two bytes, a CR LF stays as it is.
  out.reserve(text_.size() + starts_.size());
  for (int i = 0; i < Count(); ++i) {
    out += View(i);
    out += "\r\n";
  }
  return out;
}

void TLineList::SetText(std::string_view text, std::size_t maxLines) {
  // Clearing frees the old bytes, so text must not be a view into this list.
  Clear();
  RequireRoom(text.size() + 2);
  starts_.reserve(std::min(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1, maxLines));
  std::size_t p = 0;
  bool open = false;  // the last line had no end
  while (p < text.size() && starts_.size() < maxLines) {
    starts_.push_back(static_cast<std::uint32_t>(p));
    p = LineEnd(text, p);
    if (p == text.size()) {
      open = true;
      break;
    }
    if (text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
  // The bytes of the lines kept.
  text_.reserve(p + 2);
  // Cutting only at the tail keeps the starts valid: "a\nb\n" with maxLines 1 stores "a\n".
  text_.assign(text.substr(0, p));
  if (open) text_ += "\r\n";
  starts_.shrink_to_fit();
}

std::vector<std::string> TLineList::Items() const {
  std::vector<std::string> items;
  items.reserve(starts_.size());
  for (int i = 0; i < Count(); ++i) items.emplace_back(View(i));
  return items;
}
