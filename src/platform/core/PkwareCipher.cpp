#include "platform/core/PkwareCipher.h"

#include <array>

namespace {

// The CRC-32 table (reflected, polynomial 0xEDB88320) that the keys step with.
constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeTable();

inline std::uint32_t CrcStep(std::uint32_t crc, unsigned char b) {
  return kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

}  // namespace

TPkwareCipher::TPkwareCipher(std::string_view password) {
  for (const char c : password) Update(static_cast<unsigned char>(c));
}

void TPkwareCipher::Update(unsigned char plain) {
  key0_ = CrcStep(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
  key2_ = CrcStep(key2_, static_cast<unsigned char>(key1_ >> 24));
}

void TPkwareCipher::Decrypt(unsigned char *data, std::size_t size) {
  // The keys live in registers across the loop rather than in the object.
  std::uint32_t k0 = key0_, k1 = key1_, k2 = key2_;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t t = (k2 & 0xFFFF) | 2;
    const auto plain = static_cast<unsigned char>(data[i] ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8));
    data[i] = plain;
    k0 = CrcStep(k0, plain);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = CrcStep(k2, static_cast<unsigned char>(k1 >> 24));
  }
  key0_ = k0;
  key1_ = k1;
  key2_ = k2;
}

void TPkwareCipher::Encrypt(unsigned char *data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char plain = data[i];
    data[i] = static_cast<unsigned char>(plain ^ StreamByte());
    Update(plain);
  }
}
