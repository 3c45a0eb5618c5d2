/*
 * Keeps the bytes in a vector and a separate position that Read and Write advance; Write grows the
 * vector through SetSize.
 */
#include "forms/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace setup {

void TMemoryStream::SetSize(uint64_t size) {
  if (size > data_.max_size() || size > SIZE_MAX) throw std::bad_alloc();
  data_.resize(static_cast<size_t>(size));
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::Clear() {
  // Swapping with a temporary frees the capacity, which clear() would keep.
  std::vector<uint8_t>().swap(data_);
  pos_ = 0;
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  if (pos_ >= data_.size()) return 0;
  // With 10 bytes and position 7, a request for 5 copies 3.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(count, data_.size() - pos_));
  if (n) std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  const uint64_t end = pos_ + count;
  if (end > data_.size()) SetSize(end);
  std::memcpy(data_.data() + pos_, buffer, count);
  pos_ = end;
}

}  // namespace setup
