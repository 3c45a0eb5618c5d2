// A progress bar: the common controls' msctls_progress32 child window on Windows, state only on
// the host. Position is kept within Min..Max.
#pragma once

#include "forms/control.h"

namespace setup {

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TControl* parent);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max);
  void SetPosition(int position);

 protected:
  const wchar_t* NativeClass() const override;
  unsigned long NativeStyle() const override;
  void NativeCreated() override;

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

}  // namespace setup
