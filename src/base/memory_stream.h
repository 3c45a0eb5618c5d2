// A growable in-memory byte stream with a position, like the form library's memory stream.
//
// Contract: Read never goes past Size() and returns the number of bytes copied; Write grows the
// stream as needed; SetSize allocates the whole size at once (std::bad_alloc when it cannot) and
// zero-fills new bytes; Clear releases the memory. Positions and sizes are 64-bit so a hostile
// size never wraps.
//
// SetSizeUnwritten sizes the stream for a producer that writes into Memory() from the front (the
// decoder): the new bytes are not written here, so the pages of a large block that the producer
// never reaches are never touched (neither resident nor, on the host, made dirty). A size that a
// hostile package inflates then costs address space only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace setup {

class TMemoryStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream();
  TMemoryStream(const TMemoryStream& other);
  TMemoryStream& operator=(const TMemoryStream& other);
  TMemoryStream(TMemoryStream&& other) noexcept;
  TMemoryStream& operator=(TMemoryStream&& other) noexcept;

  uint64_t Size() const { return size_; }
  uint64_t Position() const { return pos_; }
  // Positions beyond the end are allowed; a read there returns 0 bytes, a write zero-fills the gap.
  void SetPosition(uint64_t pos) { pos_ = pos; }

  void SetSize(uint64_t size);
  // As SetSize, but bytes beyond the old size are left unwritten (their content is undefined until
  // the caller writes them), and the block is exactly `size` bytes. Shrinking gives memory back.
  void SetSizeUnwritten(uint64_t size);
  void Clear();  // empty, memory released, position 0

  size_t Read(void* buffer, size_t count);
  void Write(const void* buffer, size_t count);

  uint8_t* Memory() { return data_; }
  const uint8_t* Memory() const { return data_; }

 private:
  // Makes the block exactly `capacity` bytes, keeping the first min(size_, capacity) bytes.
  void Reallocate(size_t capacity);
  void Resize(uint64_t size, bool zeroFill, bool exact);

  uint8_t* data_ = nullptr;  // malloc'ed: realloc can grow or shrink a large block in place
  size_t size_ = 0;
  size_t capacity_ = 0;
  uint64_t pos_ = 0;
};

}  // namespace setup
