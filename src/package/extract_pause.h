// The per-file pause a made setup carries: packtool make-setup --pause-ms stores it as the
// resource "PAUSEMS" of type "FILE" (beside the package "RESFILE"), four bytes, the milliseconds
// as a little-endian unsigned number. A setup without it, or with one that does not read, pauses
// as its build setting says (kExtractPauseMs). packtool writes and reads it through these two
// functions, the setup reads it through DecodeExtractPause.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace setup {

inline constexpr char16_t kExtractPauseResourceType[] = u"FILE";
inline constexpr char16_t kExtractPauseResourceName[] = u"PAUSEMS";
// The longest pause a setup takes, as for the build setting: a minute after each file.
inline constexpr uint32_t kMaxExtractPauseMs = 60000;

inline std::array<uint8_t, 4> EncodeExtractPause(uint32_t ms) {
  return {static_cast<uint8_t>(ms), static_cast<uint8_t>(ms >> 8), static_cast<uint8_t>(ms >> 16),
          static_cast<uint8_t>(ms >> 24)};
}

// The pause of a resource of `size` bytes; none unless exactly four bytes up to kMaxExtractPauseMs.
inline std::optional<uint32_t> DecodeExtractPause(const uint8_t* data, size_t size) {
  if (data == nullptr || size != 4) return std::nullopt;
  const uint32_t ms = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
  if (ms > kMaxExtractPauseMs) return std::nullopt;
  return ms;
}

}  // namespace setup
