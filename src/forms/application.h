// The application object: message loop, pending-message processing, termination, minimising,
// the title (text of the hidden application window that carries the task-bar button, since the
// setup keeps MainFormOnTaskBar false) and the main form.
//
// Windows: every loop here is an ordinary GetMessage/TranslateMessage/DispatchMessage loop on the
// UI thread, so hidden windows of the thread (synchronised calls) and thread timers are served by
// all of them, modal ones included. Host (headless): messages posted to forms and synchronised
// calls wait in queues that ProcessMessages drains; timers run on a virtual clock that only
// AdvanceTime moves (the loops of Run and ShowModal advance it to the next due timer when idle).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace setup {

class TForm;
class TTimer;

class TApplication {
 public:
  TApplication();
  ~TApplication();

  // Creates the hidden application window (Windows) and registers the window classes; loads the
  // common controls (version 6 with the manifest). Safe to call more than once.
  void Initialize();
  bool MainFormOnTaskBar = false;  // only false is supported: the application window carries it
  void SetTitle(const std::u16string& title);
  const std::u16string& Title() const { return title_; }
  std::u16string ExeName() const;

  // Makes a form; the first one made becomes the main form (closing it ends the application).
  template <typename T, typename... Args>
  T* CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = form.get();
    Adopt(std::move(form));
    return raw;
  }
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form) { mainForm_ = form; }

  // Shows the main form (if any and not terminated) and runs the message loop until Terminate.
  // Forms made with CreateForm are destroyed (newest first) when Run returns.
  void Run();
  // Handles every message that is waiting, then returns.
  void ProcessMessages();
  // Ends Run's loop (and any modal loop) at the next message; posts WM_QUIT on Windows.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Minimises the whole application: hides its forms behind the minimised application window.
  void Minimize();
  void Restore();
  bool Minimized() const { return minimized_; }

  // The one handler of an exception that reaches a callback of the library: a window procedure
  // (the forms' and the application window's), a timer, a posted or sent message, a thread's
  // body. Call it inside the catch block, on the main thread (a thread's body hands its exception
  // over with a synchronised call). It shows CurrentExceptionText() through OnException and ends
  // the application (Terminate), so the setup never goes on after a handler that did not finish.
  // An exception while a message is being shown is only counted. Never throws.
  void HandleException() noexcept;
  // Shows `message` as HandleException does, then terminates.
  void ShowException(const std::u16string& message) noexcept;
  // The display of HandleException (the entry sets the system message box with the setup's
  // title); none: the application only ends.
  std::function<void(const std::u16string& message)> OnException;
  // Number of exceptions handled in this run (host: ResetRun starts a new run).
  int ExceptionCount() const { return exceptionCount_; }

  // Host only: advances the virtual clock and fires due timers (each at most once per call
  // per due period, in due order). Windows: does nothing.
  void AdvanceTime(uint32_t ms);
  uint64_t NowMs() const { return nowMs_; }
  // Host only: called once per iteration of a headless modal loop (tests answer boxes here).
  std::function<void(TForm& modalForm)> ModalHook;
#ifndef _WIN32
  // Host only: ends one run of the application so that the process can start another (test
  // cases one after the other): not terminated, not minimised, no main form, no waiting posted
  // messages. Forms and timers that still exist stay registered; the clock runs on.
  void ResetRun();
#endif

  // Internal: form registry and timers.
  void RegisterForm(TForm* form);
  void UnregisterForm(TForm* form);
  const std::vector<TForm*>& Forms() const { return forms_; }
  void RegisterTimer(TTimer* timer);
  void UnregisterTimer(TTimer* timer);
  // Host: queue of posted form messages.
  void HostPost(TForm* form, unsigned msg, uintptr_t wParam, intptr_t lParam);
  // One step of a loop: handles one message (Windows: waits for it). False once WM_QUIT came.
  bool HandleOneMessage();
#ifdef _WIN32
  void* Handle() const { return appWnd_; }  // the hidden application window (HWND)
#endif

 private:
  void Adopt(std::unique_ptr<TForm> form);
  bool HostIdleStep();

  struct HostQueue;
  std::unique_ptr<HostQueue> queue_;
  std::vector<std::unique_ptr<TForm>> created_;
  std::vector<TForm*> forms_;
  std::vector<TTimer*> timers_;
  TForm* mainForm_ = nullptr;
  std::u16string title_;
  bool initialized_ = false;
  bool terminated_ = false;
  bool minimized_ = false;
  int exceptionCount_ = 0;
  bool showingException_ = false;
  std::vector<TForm*> hiddenByMinimize_;
  uint64_t nowMs_ = 0;
  void* appWnd_ = nullptr;
};

// The one application object of the process.
TApplication& Application();

}  // namespace setup
