// Headless application: queues instead of a window system, a virtual clock for timers.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/thread.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/timer.h"

namespace setup {

// Holds messages from HostPost until ProcessMessages takes them in arrival order. The mutex guards
// items, and ready wakes a waiting HostIdleStep. The form pointer is only compared with forms_
// before use, since the form may be gone by then.
struct TApplication::HostQueue {
  struct Item {
    TForm* form;
    unsigned msg;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Item> items;
};

TApplication::TApplication() : queue_(std::make_unique<HostQueue>()) {}
TApplication::~TApplication() = default;

void TApplication::Initialize() {
  initialized_ = true;
  InitSynchronize();
}

void TApplication::SetTitle(const std::u16string& title) { title_ = title; }
std::u16string TApplication::ExeName() const { return u"setup.exe"; }

void TApplication::HostPost(TForm* form, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->items.push_back({form, msg, wParam, lParam});
  }
  queue_->ready.notify_one();
}

void TApplication::ProcessMessages() {
  while (CheckSynchronize(0)) {
  }
  for (;;) {
    HostQueue::Item item;
    {
      // The lock covers just the pop. Perform runs without it, because a handler may call
      // HostPost, which takes the same non-recursive mutex.
      std::lock_guard<std::mutex> lock(queue_->mutex);
      if (queue_->items.empty()) break;
      item = queue_->items.front();
      queue_->items.pop_front();
    }
    // A message to a form that no longer exists is dropped, as the platform drops it.
    if (std::find(forms_.begin(), forms_.end(), item.form) != forms_.end())
      item.form->Perform(item.msg, item.wParam, item.lParam);
    while (CheckSynchronize(0)) {
    }
  }
}

// Idle step of the headless loops: wait a moment for posted work, else let virtual time run on
// to the next due timer.
bool TApplication::HostIdleStep() {
  {
    std::unique_lock<std::mutex> lock(queue_->mutex);
    if (!queue_->items.empty()) return true;
  }
  if (CheckSynchronize(1)) return true;
  uint64_t next = UINT64_MAX;
  for (TTimer* t : timers_)
    if (t->Enabled() && t->Interval() > 0) next = std::min(next, t->DueMs);
  if (next != UINT64_MAX) {
    // With nowMs_ 1000 and the nearest DueMs 1250 the clock jumps 250. An overdue timer gives 0,
    // and AdvanceTime(0) still ticks it.
    AdvanceTime(static_cast<uint32_t>(next > nowMs_ ? next - nowMs_ : 0));
    return true;
  }
  std::unique_lock<std::mutex> lock(queue_->mutex);
  queue_->ready.wait_for(lock, std::chrono::milliseconds(10));
  return true;
}

bool TApplication::HandleOneMessage() {
  if (terminated_) return false;
  ProcessMessages();
  HostIdleStep();
  // Delivers what the idle step or its timer ticks posted, within the same call.
  ProcessMessages();
  return !terminated_;
}

// Ends on Terminate or once the main form unregisters, which clears mainForm_. The forms in
// created_ are then destroyed, last adopted first.
void TApplication::Run() {
  if (mainForm_ && !terminated_) mainForm_->Show();
  while (!terminated_ && mainForm_) HandleOneMessage();
  while (!created_.empty()) created_.pop_back();
  mainForm_ = nullptr;
}

void TApplication::Terminate() { terminated_ = true; }

// Registered forms, timers and the virtual clock are kept, so time runs on into the next run.
void TApplication::ResetRun() {
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->items.clear();
  }
  terminated_ = false;
  minimized_ = false;
  exceptionCount_ = 0;
  hiddenByMinimize_.clear();
  mainForm_ = nullptr;
}

void TApplication::Minimize() {
  if (minimized_) return;
  minimized_ = true;
  hiddenByMinimize_.clear();
  for (TForm* f : forms_)
    if (f->Visible()) {
      hiddenByMinimize_.push_back(f);
      f->Hide();
    }
}

void TApplication::Restore() {
  if (!minimized_) return;
  minimized_ = false;
  for (TForm* f : hiddenByMinimize_)
    if (std::find(forms_.begin(), forms_.end(), f) != forms_.end()) f->Show();
  hiddenByMinimize_.clear();
}

// Ticks timers by due time, not by registration. From 0 with ms 250, a timer of interval 100 due
// at 100 ticks at 100 and 200 and is next due at 300. An interval of 0 is skipped, as it would
// stay due forever.
void TApplication::AdvanceTime(uint32_t ms) {
  uint64_t target = nowMs_ + ms;
  for (;;) {
    TTimer* due = nullptr;
    for (TTimer* t : timers_)
      if (t->Enabled() && t->Interval() > 0 && t->DueMs <= target && (!due || t->DueMs < due->DueMs))
        due = t;
    if (!due) break;
    nowMs_ = std::max(nowMs_, due->DueMs);
    // Rescheduled before Tick and not touched here afterwards: a tick may disable or remove
    // timers, and the next pass scans the list afresh.
    due->DueMs = nowMs_ + due->Interval();
    due->Tick();
  }
  nowMs_ = target;
}

}  // namespace setup
