/*
 * Each mutator stores its change in the optional image before calling Changed, so an OnChange
 * handler sees the new state.
 */
#include "forms/picture.h"

namespace setup {

const TBitmap& TPicture::Bitmap() const {
  static const TBitmap kEmpty;
  return image_ ? *image_ : kEmpty;
}

void TPicture::Assign(const TPicture& other) {
  // Self-assignment changes nothing, so it does not notify.
  if (this == &other) return;
  image_ = other.image_;
  Changed();
}

void TPicture::SetBitmap(TBitmap bitmap) {
  image_ = std::move(bitmap);
  Changed();
}

void TPicture::Clear() {
  image_.reset();
  Changed();
}

void TPicture::Modify(const std::function<void(TBitmap&)>& edit) {
  if (!image_) image_.emplace();
  edit(*image_);
  Changed();
}

}  // namespace setup
