// A worker thread with calls synchronised with the main thread, like the form library's thread
// class. A base type: no window of the form library is needed to run one (packtool's plan runs
// the extraction worker without any).
//
// Contracts:
// - A derived class overrides Execute() and calls Start() as the last statement of its own
//   constructor, so the thread never sees a half-built object. Nothing else starts it.
// - When FreeOnTerminate is true the object deletes itself on its own thread after Execute()
//   returns; its creator must keep no reference. Otherwise the owner deletes it, and the
//   destructor waits for Execute() to return first.
// - No exception crosses the thread: the text of one that escapes Execute() is handed to the
//   main thread with a synchronised call to the handler installed with SetThreadExceptionHandler
//   (the form library's application installs its own: it shows the text and ends the
//   application); the thread waits for that, then ends. Without a handler nothing is handed over.
//   FatalException() tells that it happened, for objects that are not freed on terminate.
// - Synchronize(call) runs `call` on the main thread and blocks the caller until it has run. An
//   exception thrown by `call` is caught on the main thread and thrown again in the caller, so it
//   never escapes the main thread's message loop. Called on the main thread it runs at once.
// - Queue(call) hands `call` to the main thread and returns at once, without waiting for it to
//   run; called on the main thread it runs at once. The call is kept by value: it must own (or
//   share) what it uses, never the thread object, which may be gone when it runs. Queued and
//   synchronised calls run in the order they were handed over. A queued call runs at the main
//   thread's next message loop (Windows) or CheckSynchronize() (host), at the latest when WaitFor()
//   on the main thread returns; an exception it throws is dropped there, as no caller waits for
//   it. Calls still queued when the process ends never run.
//
// The main thread is the one that called InitSynchronize(), or else the one that constructed the
// first thread object. Windows: synchronised calls are delivered through a hidden message-only
// window of the main thread, so every message loop there (the main loop, modal loops,
// ProcessMessages) runs them. Host (headless): they wait in a queue that the main thread drains
// with CheckSynchronize().
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace setup {

class TThread {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  virtual ~TThread();

  // Asks Execute() to end; Execute() polls Terminated().
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  bool Finished() const { return finished_; }
  bool FatalException() const { return fatal_; }

  // Blocks until Execute() has returned, running synchronised calls meanwhile when called on the
  // main thread. Only for threads that are not freed on terminate.
  void WaitFor();

  bool FreeOnTerminate = false;

 protected:
  TThread();
  virtual void Execute() = 0;
  // Starts the thread; call once, last in the most derived constructor. Throws
  // std::runtime_error (std::system_error on the host) when no thread can be created.
  void Start();
  void Synchronize(const std::function<void()>& call);
  void Queue(std::function<void()> call);

 private:
  struct Impl;  // the backend's thread handle and entry point
  static void Run(TThread* self);
  // The backend's half of Queue: hands `call` to the main thread from another thread.
  static void PostQueued(std::function<void()> call);

  std::unique_ptr<Impl> impl_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> fatal_{false};
};

// Makes the calling thread the main thread (Windows: creates the hidden window on it). Optional;
// safe to call more than once from the same thread.
void InitSynchronize();
bool IsMainThread();

// Runs the synchronised and queued calls that are waiting; true when at least one ran. Host: when none is
// waiting, waits up to `timeoutMs` for one first. Windows: does not wait (the hidden window runs
// them from any message loop anyway). Call on the main thread only.
bool CheckSynchronize(int timeoutMs = 0);

// Receives, on the main thread, the text (CurrentExceptionText) of an exception that escaped a
// thread's Execute(). Must not throw.
using ThreadExceptionHandler = void (*)(const std::u16string& message);
// Installs the handler of every thread of the process from now on (nullptr: none) and returns
// the one it replaces. One per process, as there is one main thread: install it on the main
// thread before the threads it is meant for start.
ThreadExceptionHandler SetThreadExceptionHandler(ThreadExceptionHandler handler);

}  // namespace setup
