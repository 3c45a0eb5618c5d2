// Throws from one kind of callback of the form library and runs the message loop: the
// application's handler must show the message and end the run, with no exception crossing a
// system frame (an i686 build cannot unwind through them). The display is the setup's own: the
// system's message box of ShowFailure, with the setup's title, after a line printed here.
// Usage: callback_probe.exe timer|posted|sent|appclose|thread
// Prints "shown: <message> main=<0|1>" before each box, then "ended exceptions=<n>"; exits 0 when
// exactly one exception was handled, 2 otherwise, 3 when the run did not end.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/thread.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/timer.h"
#include "platform/codepage.h"
#include "startup/startup.h"
#include "platform/windows_shell.h"

using namespace setup;

namespace {

constexpr unsigned kThrowMessage = WM_APP + 7;

class ProbeForm : public TForm {
 public:
  intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) override {
    if (msg == kThrowMessage) throw std::runtime_error("thrown by a window message handler");
    return TForm::HandleMessage(msg, wParam, lParam, handled);
  }
};

class ThrowingThread : public TThread {
 public:
  ThrowingThread() {
    FreeOnTerminate = true;
    Start();
  }

 protected:
  void Execute() override { throw std::runtime_error("thrown by a thread body"); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: callback_probe timer|posted|sent|appclose|thread\n");
    return 100;
  }
  const std::string which = argv[1];
  TApplication& app = Application();
  app.Initialize();
  InitSynchronize();
  app.OnException = [](const std::u16string& message) {
    std::printf("shown: %s main=%d\n", ToUtf8(message).c_str(), IsMainThread() ? 1 : 0);
    std::fflush(stdout);
    ShowFailure(SystemWindowsShell(), message);
  };

  ProbeForm form;
  form.SetClientSize(200, 100);
  form.HandleNeeded();
  app.SetMainForm(&form);
  TTimer thrower;
  thrower.SetEnabled(false);
  // A run that does not end is reported, rather than left to the harness's timeout.
  TTimer watchdog;
  watchdog.SetInterval(20000);
  watchdog.OnTimer = [](TTimer*) {
    std::printf("hang: the run did not end\n");
    std::fflush(stdout);
    ::ExitProcess(3);
  };

  if (which == "timer") {
    thrower.OnTimer = [](TTimer* self) {
      self->SetEnabled(false);  // fails once: the box's own loop would run it again
      throw std::runtime_error("thrown by a timer");
    };
    thrower.SetInterval(50);
    thrower.SetEnabled(true);
  } else if (which == "posted") {
    form.PostMessage(kThrowMessage, 0, 0);
  } else if (which == "sent") {
    form.Perform(kThrowMessage, 0, 0);  // SendMessageW: through the window procedure
  } else if (which == "appclose") {
    // The application window's close (the task bar's menu) asks the main form, whose close
    // handler fails.
    form.OnClose = [](TControl*, TCloseAction&) { throw std::runtime_error("thrown by a close handler"); };
    ::PostMessageW(static_cast<HWND>(app.Handle()), WM_CLOSE, 0, 0);
  } else if (which == "thread") {
    new ThrowingThread;  // frees itself
  } else {
    std::fprintf(stderr, "unknown case %s\n", which.c_str());
    return 100;
  }

  while (!app.Terminated()) app.HandleOneMessage();
  app.SetMainForm(nullptr);
  std::printf("ended exceptions=%d\n", app.ExceptionCount());
  std::fflush(stdout);
  return app.ExceptionCount() == 1 ? 0 : 2;
}
