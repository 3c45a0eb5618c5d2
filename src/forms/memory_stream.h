// A growable in-memory byte stream with a position, like the form library's memory stream.
//
// Contract: Read never goes past Size() and returns the number of bytes copied; Write grows the
// stream as needed; SetSize allocates the whole size at once (std::bad_alloc when it cannot) and
// zero-fills new bytes; Clear releases the memory. Positions and sizes are 64-bit so a hostile
// size never wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace setup {

class TMemoryStream {
 public:
  uint64_t Size() const { return data_.size(); }
  uint64_t Position() const { return pos_; }
  // Positions beyond the end are allowed; a read there returns 0 bytes, a write zero-fills the gap.
  void SetPosition(uint64_t pos) { pos_ = pos; }

  void SetSize(uint64_t size);
  void Clear();  // empty, memory released, position 0

  size_t Read(void* buffer, size_t count);
  void Write(const void* buffer, size_t count);

  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }

 private:
  std::vector<uint8_t> data_;
  uint64_t pos_ = 0;
};

}  // namespace setup
