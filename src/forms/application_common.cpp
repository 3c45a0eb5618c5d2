#include <algorithm>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/timer.h"

namespace setup {

TApplication& Application() {
  static TApplication app;
  return app;
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (!mainForm_) mainForm_ = form.get();
  created_.push_back(std::move(form));
}

void TApplication::RegisterForm(TForm* form) { forms_.push_back(form); }

void TApplication::UnregisterForm(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  hiddenByMinimize_.erase(std::remove(hiddenByMinimize_.begin(), hiddenByMinimize_.end(), form),
                          hiddenByMinimize_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::RegisterTimer(TTimer* timer) { timers_.push_back(timer); }
void TApplication::UnregisterTimer(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

}  // namespace setup
