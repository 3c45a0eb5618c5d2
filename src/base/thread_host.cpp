// Headless backend of the thread class: std::thread, and a queue of synchronised calls that the
// main thread drains with CheckSynchronize().
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "base/thread.h"

namespace setup {
namespace {

// A synchronised call (the caller waits on `done` and owns the request) or a queued one (owned by
// the queue: `queued` holds the call, and the request is freed once it has run).
struct SyncRequest {
  const std::function<void()>* call;
  std::exception_ptr error;
  bool done = false;
  std::function<void()> queued;
};

struct SyncState {
  std::mutex mutex;
  std::condition_variable queued;  // a request was added
  std::condition_variable done;    // a request has run
  std::deque<SyncRequest*> queue;
  bool mainKnown = false;
  std::thread::id main;
};

// Never destroyed: a worker freed on terminate may still be ending while the process exits.
SyncState& State() {
  static SyncState* state = new SyncState;
  return *state;
}

}  // namespace

struct TThread::Impl {
  std::thread thread;
  // Held by Start() until `thread` is stored: a thread freed on terminate may otherwise run to its
  // end and delete the object before the handle is in place.
  std::mutex starting;
};

void InitSynchronize() {
  SyncState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.mainKnown) {
    s.mainKnown = true;
    s.main = std::this_thread::get_id();
  }
}

bool IsMainThread() {
  SyncState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.mainKnown && s.main == std::this_thread::get_id();
}

bool CheckSynchronize(int timeoutMs) {
  SyncState& s = State();
  std::deque<SyncRequest*> batch;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.queue.empty() && timeoutMs > 0)
      s.queued.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !s.queue.empty(); });
    batch.swap(s.queue);
  }
  for (SyncRequest* request : batch) {
    if (!request->call) {
      try {
        request->queued();
      } catch (...) {
        // Nobody waits for a queued call: its failure ends here.
      }
      delete request;
      continue;
    }
    try {
      (*request->call)();
    } catch (...) {
      request->error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    request->done = true;
  }
  if (!batch.empty()) s.done.notify_all();
  return !batch.empty();
}

TThread::TThread() : impl_(std::make_unique<Impl>()) { InitSynchronize(); }

TThread::~TThread() {
  if (!impl_->thread.joinable()) return;
  if (impl_->thread.get_id() == std::this_thread::get_id()) {
    impl_->thread.detach();  // freed on terminate: the thread ends right after this
  } else {
    WaitFor();
  }
}

void TThread::Start() {
  std::lock_guard<std::mutex> stored(impl_->starting);
  impl_->thread = std::thread([this] {
    { std::lock_guard<std::mutex> wait(impl_->starting); }
    Run(this);
  });
}

void TThread::WaitFor() {
  if (!impl_->thread.joinable()) return;
  const bool main = IsMainThread();
  if (main) {
    while (!finished_) CheckSynchronize(10);
  }
  impl_->thread.join();
  if (main) CheckSynchronize();  // what the thread queued last
}

void TThread::Synchronize(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  SyncState& s = State();
  SyncRequest request{&call};
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.queue.push_back(&request);
    s.queued.notify_all();
    s.done.wait(lock, [&] { return request.done; });
  }
  if (request.error) std::rethrow_exception(request.error);
}

void TThread::PostQueued(std::function<void()> call) {
  SyncState& s = State();
  auto request = std::make_unique<SyncRequest>();
  request->call = nullptr;
  request->queued = std::move(call);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queue.push_back(request.release());
  s.queued.notify_all();
}

}  // namespace setup
