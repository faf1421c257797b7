#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The traditional ZIP encryption: three 32-bit keys stirred by the password,
// then by every plain byte. Entries start with 12 encrypted header bytes whose
// last one checks the password.
class TPkwareCipher {
 public:
  static constexpr std::size_t kHeaderSize = 12;

  explicit TPkwareCipher(std::string_view password);

  void Decrypt(unsigned char *data, std::size_t size);
  void Encrypt(unsigned char *data, std::size_t size);

 private:
  void Update(unsigned char plain);
  unsigned char StreamByte() const {
    const std::uint32_t t = (key2_ & 0xFFFF) | 2;
    return static_cast<unsigned char>((t * (t ^ 1)) >> 8);
  }

  std::uint32_t key0_ = 0x12345678, key1_ = 0x23456789, key2_ = 0x34567890;
};
