/*
 * Holds the stream in one malloc'ed block, of which the first size_ bytes are content and the rest
 * is spare capacity. Write and both SetSize variants go through Resize, which picks the new
 * capacity and leaves the allocation to Reallocate. The position is independent of the size and
 * may lie past the end until a resize pulls it back.
 */
#include "base/memory_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace setup {

TMemoryStream::~TMemoryStream() { std::free(data_); }

TMemoryStream::TMemoryStream(const TMemoryStream& other) : pos_(other.pos_) {
  // size_ is still 0 here and is set only after the bytes are copied. The copy gets a block of the
  // used size, without the source's spare capacity.
  Reallocate(other.size_);
  if (other.size_) std::memcpy(data_, other.data_, other.size_);
  size_ = other.size_;
}

TMemoryStream& TMemoryStream::operator=(const TMemoryStream& other) {
  if (this != &other) {
    // The copy is made first, so a std::bad_alloc leaves this stream as it was.
    TMemoryStream copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TMemoryStream::TMemoryStream(TMemoryStream&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      pos_(std::exchange(other.pos_, 0)) {}

TMemoryStream& TMemoryStream::operator=(TMemoryStream&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    pos_ = std::exchange(other.pos_, 0);
  }
  return *this;
}

void TMemoryStream::Reallocate(size_t capacity) {
  if (capacity == 0) {
    std::free(data_);
    data_ = nullptr;
  } else {
    // A large block is its own mapping: realloc moves or trims it without copying its pages.
    void* moved = std::realloc(data_, capacity);
    // A failed realloc leaves the old block allocated, so data_ must not be overwritten before
    // this check.
    if (moved == nullptr) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(moved);
  }
  capacity_ = capacity;
  if (size_ > capacity) size_ = capacity;
}

void TMemoryStream::Resize(uint64_t size, bool zeroFill, bool exact) {
  if (size > SIZE_MAX || size > PTRDIFF_MAX) throw std::bad_alloc();
  const size_t n = static_cast<size_t>(size);
  // Without `exact`, a capacity of 100 grows to 150 for a request of 101 but to 400 for a request
  // of 400, and shrinking keeps the block.
  if (n > capacity_) {
    // Writes grow geometrically, so a stream filled piece by piece is copied a few times only.
    Reallocate(exact ? n : std::max(n, capacity_ + capacity_ / 2));
  } else if (exact && n < capacity_) {
    Reallocate(n);
  }
  if (zeroFill && n > size_) std::memset(data_ + size_, 0, n - size_);
  size_ = n;
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::SetSize(uint64_t size) { Resize(size, true, size_ == 0); }

void TMemoryStream::SetSizeUnwritten(uint64_t size) { Resize(size, false, true); }

void TMemoryStream::Clear() {
  Reallocate(0);
  size_ = 0;
  pos_ = 0;
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // This test also protects the subtraction below, which would wrap for a position past the end.
  if (pos_ >= size_) return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(count, size_ - pos_));
  if (n) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  const uint64_t end = pos_ + count;
  if (end > size_) {
    const size_t oldSize = size_;
    Resize(end, false, false);
    // With size 4 and position 10, writing 2 bytes makes the size 12 and zeroes bytes 4 to 9. The
    // old size is saved first because Resize changes size_.
    if (pos_ > oldSize) std::memset(data_ + oldSize, 0, static_cast<size_t>(pos_ - oldSize));  // the gap
  }
  std::memcpy(data_ + pos_, buffer, count);
  pos_ = end;
}

}  // namespace setup
