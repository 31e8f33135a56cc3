// The program's three windows and its message boxes, drawn by the Win32
// window system from their real definitions and led through the steps of an
// uninstall that removes nothing, for a test under Wine to drive.
//   win32_gui_demo TRANSCRIPT [--dry-run]
// The transcript gets the windows, the user's events, the answers, where
// Win32 put each client area when its window was shown (pixels on the
// screen) and, last, how the run ended. The progress window waits for the user: first for a
// click on Cancel, then for an answer to the Space question.
#include <windows.h>

#include <fstream>
#include <functional>
#include <string>

#include "windows/confirmation_window.h"
#include "windows/form_manager.h"
#include "windows/notice_window.h"
#include "windows/progress_window.h"
#include "win32/win32_window_system.h"
#include "wrappers/observed_windows.h"
#include "wrappers/transcript_journal.h"

namespace {

using namespace removecb;

constexpr DWORD kNoticeMilliseconds = 1250;
constexpr DWORD kStepMilliseconds = 300;
constexpr DWORD kUserMilliseconds = 60000;  // how long a step waits for the test

struct Ended {
  std::string outcome;
};

// Counts the message boxes answered on their way to the transcript.
class CountingJournal final : public Journal {
 public:
  explicit CountingJournal(Journal& next) : next_(next) {}
  void record(const Event& event) override {
    if (event.kind == "msgbox") ++boxes;
    next_.record(event);
  }
  int boxes = 0;

 private:
  Journal& next_;
};

class Demo {
 public:
  Demo(WindowSystem& windows, CountingJournal& journal)
      : windows_(windows), journal_(journal), forms_(windows), confirmation_(forms_), progress_(forms_, journal) {
    confirmation_.setActions({.startUp = [this] { startUp(); },
                              .yes = [this] { uninstall(); },
                              .unloaded = [] { throw Ended{"declined"}; }});
    progress_.setEndProgram([] { throw Ended{"cancelled"}; });
  }

  std::string run() {
    std::string outcome;
    try {
      forms_.load(confirmation_);
      for (;;) windows_.waitForUser();
    } catch (const Ended& end) {
      outcome = end.outcome;
    }
    forms_.destroyAll();
    return outcome;
  }

 private:
  // Centred across, a little above the middle.
  void place(Form& form) {
    ScreenSize screen = windows_.screenSize();
    form.left = (screen.width - form.def().clientWidth) / 2;
    form.top = (screen.height * 85 / 100 - form.def().clientHeight) / 2;
  }

  void show(Form& form) {
    forms_.show(form);
    // The window of the form is the visible one of the form class whose
    // title begins with the form's.
    struct Search {
      std::string title;
      HWND found = nullptr;
    } search{form.def().title};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
          auto* wanted = reinterpret_cast<Search*>(data);
          char className[32] = {}, title[64] = {};
          GetClassNameA(window, className, sizeof className);
          GetWindowTextA(window, title, sizeof title);
          if (IsWindowVisible(window) && std::string(className) == "RemovecbForm" &&
              std::string(title).starts_with(wanted->title))
            wanted->found = window;
          return wanted->found == nullptr ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    RECT client{};
    POINT origin{};
    GetClientRect(search.found, &client);
    ClientToScreen(search.found, &origin);
    journal_.record(Event{"client", {}}
                        .add("window", form.name())
                        .add("left", static_cast<long long>(origin.x))
                        .add("top", static_cast<long long>(origin.y))
                        .add("width", static_cast<long long>(client.right))
                        .add("height", static_cast<long long>(client.bottom)));
  }

  // Events are processed while it waits, until done() or the time is up.
  void pause(DWORD milliseconds, const std::function<bool()>& done) {
    for (DWORD start = GetTickCount(); !done() && GetTickCount() - start < milliseconds;) {
      windows_.processEvents();
      Sleep(10);
    }
  }

  void startUp() {
    windows_.setPointer(Pointer::Hourglass);
    windows_.processEvents();
    forms_.load(notice_);
    place(notice_);
    show(notice_);
    forms_.repaint(notice_);
    // No events while the notice is shown.
    for (DWORD start = GetTickCount(); GetTickCount() - start < kNoticeMilliseconds;) {
    }
    forms_.hide(notice_);
    forms_.unload(notice_);
    place(confirmation_);
    windows_.setPointer(Pointer::Default);
    show(confirmation_);
  }

  void uninstall() {
    windows_.setPointer(Pointer::Default);
    if (windows_.messageBox("Remove Pkware files (Pkzip.exe, Pkunzip.exe, etc...) from this directory?",
                            kMbYesNoCancel, kAppTitle) == kIdCancel)
      confirmExit();
    if (windows_.messageBox("Comfirm Removal of Cram-Box.", kMbOkCancel, kAppTitle) == kIdCancel)
      throw Ended{"declined"};
    windows_.setPointer(Pointer::Hourglass);
    forms_.hide(confirmation_);
    forms_.load(progress_);
    place(progress_);
    show(progress_);
    forms_.repaint(progress_);

    progress_.SetStatus("Removing: ", "Pkware Files");
    pause(kUserMilliseconds, [this] { return progress_.cancelRequested(); });
    checkCancel();
    progress_.SetStatus("Removing: ", "File: c:\\cb\\cram-box.exe");
    int asked = journal_.boxes;
    pause(kUserMilliseconds, [&] { return journal_.boxes > asked; });
    checkCancel();
    progress_.SetStatus("Removing:", "Cram-Box from Register");
    pause(kStepMilliseconds, [] { return false; });
    checkCancel();

    forms_.hide(progress_);
    windows_.setPointer(Pointer::Default);
    windows_.messageBox("Cram-Box uninstalled.", kMbOk, kAppTitle);
    throw Ended{"completed"};
  }

  void checkCancel() {
    if (progress_.cancelRequested()) confirmExit();
  }

  void confirmExit() {
    windows_.setPointer(Pointer::Default);
    if (windows_.messageBox("Cram-Box is not properly removed.\nExit Uninstall Cram-Box?",
                            kMbYesNo | kMbIconQuestion, kAppTitle) == kIdYes)
      throw Ended{"cancelled"};
    progress_.clearCancel();
    windows_.setPointer(Pointer::Hourglass);
  }

  WindowSystem& windows_;
  CountingJournal& journal_;
  FormManager forms_;
  NoticeWindow notice_;
  ConfirmationWindow confirmation_;
  ProgressWindow progress_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--dry-run")) return 2;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out) return 2;
  TranscriptJournal transcript(out, false);
  CountingJournal journal(transcript);
  Win32WindowSystem real({.dryRun = argc == 3});
  ObservedWindows windows(real, journal);
  std::string outcome = Demo(windows, journal).run();
  journal.record(Event{"end", {}}.add("outcome", outcome));
  return 0;
}
