// Windows backend of the thread class: _beginthreadex threads, and synchronised calls delivered
// through a hidden message-only window of the main thread.
#include <windows.h>
#include <process.h>

#include <deque>
#include <exception>
#include <stdexcept>

#include "base/thread.h"
#include "platform/win32_handles.h"

namespace setup {
namespace {

constexpr UINT kSyncMessage = WM_APP + 0x51;
constexpr wchar_t kSyncWindowClass[] = L"SetupSyncWindow";

// A synchronised call (the caller waits on `done` and owns the request) or a queued one (`call`
// null, `queued` holds the call; owned by the queue and freed once it has run).
struct SyncRequest {
  const std::function<void()>* call;
  std::exception_ptr error;
  UniqueKernelHandle done;  // manual-reset event, set once the call has run
  std::function<void()> queued;
};

struct SyncState {
  SyncState() { ::InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  std::deque<SyncRequest*> queue;
  DWORD mainThread = 0;
  HWND window = nullptr;
};

// Never destroyed: a worker freed on terminate may still be ending while the process exits.
SyncState& State() {
  static SyncState* state = new SyncState;
  return *state;
}

class Lock {
 public:
  explicit Lock(CRITICAL_SECTION& cs) : cs_(cs) { ::EnterCriticalSection(&cs_); }
  ~Lock() { ::LeaveCriticalSection(&cs_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CRITICAL_SECTION& cs_;
};

LRESULT CALLBACK SyncWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kSyncMessage) {
    CheckSynchronize();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND CreateSyncWindow() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = SyncWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kSyncWindowClass;
  ::RegisterClassW(&wc);  // fails harmlessly when already registered
  return ::CreateWindowExW(0, kSyncWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
}

}  // namespace

struct TThread::Impl {
  UniqueKernelHandle thread;
  DWORD id = 0;

  static unsigned __stdcall Entry(void* self) {
    TThread::Run(static_cast<TThread*>(self));
    return 0;
  }
};

void InitSynchronize() {
  SyncState& s = State();
  {
    Lock lock(s.lock);
    if (s.mainThread != 0) return;
    s.mainThread = ::GetCurrentThreadId();
  }
  HWND window = CreateSyncWindow();
  Lock lock(s.lock);
  s.window = window;
}

bool IsMainThread() {
  SyncState& s = State();
  Lock lock(s.lock);
  return s.mainThread == ::GetCurrentThreadId();
}

bool CheckSynchronize(int /*timeoutMs*/) {
  SyncState& s = State();
  std::deque<SyncRequest*> batch;
  {
    Lock lock(s.lock);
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
    ::SetEvent(request->done.Get());
  }
  return !batch.empty();
}

TThread::TThread() : impl_(std::make_unique<Impl>()) { InitSynchronize(); }

TThread::~TThread() {
  if (!impl_->thread) return;
  if (impl_->id != ::GetCurrentThreadId()) WaitFor();
  // Freed on terminate: this runs on the thread itself, which ends right after; only the handle
  // is closed.
}

void TThread::Start() {
  unsigned id = 0;
  const uintptr_t h = ::_beginthreadex(nullptr, 0, &Impl::Entry, this, CREATE_SUSPENDED, &id);
  if (h == 0) throw std::runtime_error("the thread could not be created");
  impl_->thread.Reset(reinterpret_cast<HANDLE>(h));
  impl_->id = id;
  ::ResumeThread(impl_->thread.Get());
}

void TThread::WaitFor() {
  if (!impl_->thread) return;
  if (IsMainThread()) {
    while (::WaitForSingleObject(impl_->thread.Get(), 10) == WAIT_TIMEOUT) CheckSynchronize();
    CheckSynchronize();
  } else {
    ::WaitForSingleObject(impl_->thread.Get(), INFINITE);
  }
}

void TThread::Synchronize(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  SyncState& s = State();
  SyncRequest request{&call, nullptr, UniqueKernelHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), {}};
  if (!request.done) throw std::runtime_error("no event for a synchronised call");
  HWND window;
  {
    Lock lock(s.lock);
    s.queue.push_back(&request);
    window = s.window;
  }
  ::PostMessageW(window, kSyncMessage, 0, 0);
  ::WaitForSingleObject(request.done.Get(), INFINITE);
  if (request.error) std::rethrow_exception(request.error);
}

void TThread::PostQueued(std::function<void()> call) {
  SyncState& s = State();
  auto request = std::make_unique<SyncRequest>();
  request->call = nullptr;
  request->queued = std::move(call);
  HWND window;
  {
    Lock lock(s.lock);
    s.queue.push_back(request.release());
    window = s.window;
  }
  // A refused post leaves the call queued: the next synchronised call's message, or WaitFor, runs it.
  ::PostMessageW(window, kSyncMessage, 0, 0);
}

}  // namespace setup
