/*
 * Reads the header tables of a 64-bit little-endian ELF file to find where its own content ends
 * and to fetch a section by name. Both public functions open the file, let Load check and copy the
 * tables into an Image, and then work from that copy, going back to the stream only for section
 * bytes. A failed check or short read gives an empty optional.
 */
#include "platform/core/ElfImage.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace elfimage {
namespace {

struct Image {
  Elf64_Ehdr eh{};
  std::vector<Elf64_Phdr> ph;
  std::vector<Elf64_Shdr> sh;
  std::int64_t fileSize = 0;
};

bool ReadAt(std::ifstream &f, std::uint64_t offset, void *out, std::size_t size) {
  // An earlier short read leaves the stream in a failed state, in which seekg does nothing; clear
  // makes each call independent of the last.
  f.clear();
  f.seekg(static_cast<std::streamoff>(offset));
  f.read(static_cast<char *>(out), static_cast<std::streamsize>(size));
  // A read cut off by the end of the file counts as a failure, though out may be partly filled.
  return static_cast<std::size_t>(f.gcount()) == size;
}

std::optional<Image> Load(std::ifstream &f) {
  Image img;
  f.seekg(0, std::ios::end);
  img.fileSize = static_cast<std::int64_t>(f.tellg());
  if (!ReadAt(f, 0, &img.eh, sizeof img.eh)) return std::nullopt;
  // The tables are read straight into Elf64 structures, so any other class or byte order would
  // give wrong fields.
  if (std::memcmp(img.eh.e_ident, ELFMAG, SELFMAG) != 0 || img.eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      img.eh.e_ident[EI_DATA] != ELFDATA2LSB)
    return std::nullopt;
  // Header counts come from the file: bound them before allocating.
  if (img.eh.e_phnum > 4096) return std::nullopt;
  // Entry sizes matter only when a table has entries. They must equal the structure size because
  // the loops step by sizeof.
  if (img.eh.e_phnum && img.eh.e_phentsize != sizeof(Elf64_Phdr)) return std::nullopt;
  if (img.eh.e_shnum && img.eh.e_shentsize != sizeof(Elf64_Shdr)) return std::nullopt;
  img.ph.resize(img.eh.e_phnum);
  for (std::size_t i = 0; i < img.ph.size(); ++i)
    if (!ReadAt(f, img.eh.e_phoff + i * sizeof(Elf64_Phdr), &img.ph[i], sizeof(Elf64_Phdr))) return std::nullopt;
  img.sh.resize(img.eh.e_shnum);
  for (std::size_t i = 0; i < img.sh.size(); ++i)
    if (!ReadAt(f, img.eh.e_shoff + i * sizeof(Elf64_Shdr), &img.sh[i], sizeof(Elf64_Shdr))) return std::nullopt;
  return img;
}

}  // namespace

std::optional<std::int64_t> BareImageSize(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  auto img = Load(f);
  if (!img) return std::nullopt;
  // Takes the furthest end of all parts. For example, 2 program headers of 56 bytes at offset 64
  // end at 176, and 10 section headers of 64 bytes at 5000 end at 5640, so the result is at least
  // 5640.
  std::uint64_t end = img->eh.e_ehsize;
  end = std::max<std::uint64_t>(end, img->eh.e_phoff + std::uint64_t(img->eh.e_phnum) * sizeof(Elf64_Phdr));
  end = std::max<std::uint64_t>(end, img->eh.e_shoff + std::uint64_t(img->eh.e_shnum) * sizeof(Elf64_Shdr));
  // p_filesz is the part stored in the file; p_memsz can be larger, as memory zeroed at load time
  // takes no file space. SHT_NOBITS sections are left out below for the same reason.
  for (const auto &p : img->ph) end = std::max<std::uint64_t>(end, p.p_offset + p.p_filesz);
  for (const auto &s : img->sh)
    if (s.sh_type != SHT_NOBITS) end = std::max<std::uint64_t>(end, s.sh_offset + s.sh_size);
  // Headers that point past the end of the file mean it is cut short, so no size is given.
  if (end > static_cast<std::uint64_t>(img->fileSize)) return std::nullopt;
  return static_cast<std::int64_t>(end);
}

std::optional<std::string> SectionContent(const std::string &path, const std::string &name) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  auto img = Load(f);
  // This also covers a file without sections, where every index is out of range.
  if (!img || img->eh.e_shstrndx >= img->sh.size()) return std::nullopt;
  const auto &strtab = img->sh[img->eh.e_shstrndx];
  // The size comes from the file, so it is limited to 1 MiB (1048576 bytes) before memory is
  // allocated.
  if (strtab.sh_size > (1u << 20)) return std::nullopt;
  std::string names(strtab.sh_size, '\0');
  if (!ReadAt(f, strtab.sh_offset, names.data(), names.size())) return std::nullopt;
  for (const auto &s : img->sh) {
    // sh_name is an offset into the name table. The NUL that std::string keeps behind its content
    // ends the comparison even when the table's last name has none.
    if (s.sh_name >= names.size() || std::strcmp(names.c_str() + s.sh_name, name.c_str()) != 0) continue;
    // The first section with the name decides; later ones are not tried. One of size 0 gives an
    // empty string, not an empty optional.
    if (s.sh_type == SHT_NOBITS || s.sh_size > (1u << 20)) return std::nullopt;
    std::string content(s.sh_size, '\0');
    if (!ReadAt(f, s.sh_offset, content.data(), content.size())) return std::nullopt;
    return content;
  }
  return std::nullopt;
}

}  // namespace elfimage
