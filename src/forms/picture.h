// A picture object: holds one bitmap or nothing, and notifies its owner when it changes.
#pragma once

#include <functional>
#include <optional>

#include "forms/bitmap.h"

namespace setup {

class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture& other) : image_(other.image_) {}  // the change handler is not copied
  TPicture& operator=(const TPicture& other) {
    Assign(other);
    return *this;
  }

  bool HasImage() const { return image_.has_value() && !image_->Empty(); }
  int Width() const { return HasImage() ? image_->Width() : 0; }
  int Height() const { return HasImage() ? image_->Height() : 0; }

  // The image; an empty bitmap when there is none.
  const TBitmap& Bitmap() const;
  // Replaces the image by a copy of `other`'s (or clears it); notifies.
  void Assign(const TPicture& other);
  void SetBitmap(TBitmap bitmap);
  void Clear();
  // Edits the image in place (creating an empty one if needed), then notifies.
  void Modify(const std::function<void(TBitmap&)>& edit);

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::optional<TBitmap> image_;
};

}  // namespace setup
