// The program's application object, which knows when a command is done.
//
// A command runs inside the event that started it (a key, a click, a menu
// item, a dialog's Ok), and so does everything it waits for: its dialog's
// own loop, the events its progress pumps let through. What comes from
// outside meanwhile (the files of a later start, a drop) must not be handled
// in the middle of it: a window opened there would take the image the
// command works on. The application counts the events being handled on the
// interface thread; when the outermost one returns, the command it ran is
// done, and the work kept for that moment runs (WhenCommandDone).
//
// An event for a platform window (a click, a key, an expose) only goes on to
// its widgets, the one under the pointer or with the focus: the window and
// the widget it hands the event to are one event from the loop. Any other
// event may run a command, and what it handles meanwhile (a nested loop, a
// repaint, an event its pump lets through: platform/EventPump.h) is inside
// that command.
//
// It is also the one net of the interface thread: an exception that leaves
// the handler of an event (or a work kept for later) ends that event, which
// answers false, and goes to the reporter the main window installs, which
// shows it; then the program goes on. A paint short of memory is no
// failure: it is left as it is, unreported. Without a reporter, or when the
// report itself fails, the failure is written to stderr. Nothing of it
// unwinds through the window system's loop.
//
// Every event handled on the interface thread, and every work run once a
// command is done, takes the next number as it begins: whatever a handler
// did under a number at or after that of a failed event was part of the
// failure (the reporter reads it), what came before was not.
//
// Header only, so that every widget test program makes this object without
// linking more. Depends on QtWidgets and platform's event pump.
#pragma once

#include "platform/EventPump.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <list>
#include <string>
#include <utility>

class TApplication final : public QApplication {
public:
  TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

  bool notify(QObject* Receiver, QEvent* Event) override {
    if (QThread::currentThread() != thread()) return QApplication::notify(Receiver, Event);
    bool Result = false;
    const bool Paint = Event && Event->type() == QEvent::Paint;
    {
      const TInEvent In(*this, ++FEventNumber, !(Receiver && Receiver->isWindowType()));
      try {
        Result = QApplication::notify(Receiver, Event);
      } catch (const std::bad_alloc&) {
        // A paint is no command: short of memory the widget keeps what it
        // showed, and the command that repaints it does not fail for it.
        if (!Paint) Report(std::current_exception(), In);
      } catch (...) {
        // Reported inside the event: work kept for later waits for the
        // report's dialog to close.
        Report(std::current_exception(), In);
      }
    }
    if (FDepth == 0 && !CommandPumping()) RunWaiting();
    return Result;
  }

  // Work runs once the event being handled is done (at once when none is),
  // then again after each outermost event that follows, until it answers
  // true. Interface thread only.
  void WhenCommandDone(std::function<bool()> Work) {
    FWaiting.push_back(std::move(Work));
    if (FDepth == 0 && !CommandPumping()) RunWaiting();
  }

  // The number of the event or work begun last.
  uint64_t EventNumber() const { return FEventNumber; }
  // The number of the innermost event or work being handled (the one the
  // caller runs in); 0 outside any.
  uint64_t InnermostEventNumber() const { return FInnermost ? FInnermost->Number : 0; }
  // While a failure is reported: the number of the event or work that
  // failed; 0 otherwise.
  uint64_t FailedEventNumber() const { return FFailedEvent; }
  // While a failure is reported: whether the event that failed came from
  // the loop itself (or was a work kept for later), not from inside a
  // command still under way.
  bool FailedEventOutermost() const { return FFailedOutermost; }
  // Whether the event or work of that number is being handled still (a
  // failure's own, while it is reported).
  bool EventUnderWay(uint64_t Number) const {
    for (const TInEvent* In = FInnermost; In; In = In->Outer)
      if (In->Number == Number) return true;
    return false;
  }

  // Reporter shows each failure caught in an event while Owner lives; a
  // later call replaces it. Interface thread only.
  using TErrorReporter = std::function<void(std::exception_ptr)>;
  void SetErrorReporter(QObject* Owner, TErrorReporter Reporter) {
    FReporterOwner = Owner;
    FReporter = std::move(Reporter);
  }
  // Owner's reporter goes; another's stays.
  void RemoveErrorReporter(const QObject* Owner) {
    if (FReporterOwner != Owner) return;
    FReporterOwner = nullptr;
    FReporter = nullptr;
  }

private:
  // An event or a work being handled, innermost first: what runs inside it
  // sees it, with the ones it runs inside.
  struct TInEvent {
    TInEvent(TApplication& App, uint64_t Number, bool Command)
        : A(App), Number(Number), Command(Command), Outer(App.FInnermost) {
      A.FInnermost = this;
      ++A.FDepth;
    }
    ~TInEvent() {
      A.FInnermost = Outer;
      --A.FDepth;
    }
    TInEvent(const TInEvent&) = delete;
    TInEvent& operator=(const TInEvent&) = delete;
    TApplication& A;
    const uint64_t Number;
    // Not a platform window's: it may run a command.
    const bool Command;
    const TInEvent* const Outer;
  };

  // Whether In runs inside no command: every event it is handled inside
  // only hands it on, and no command pumps the events.
  static bool Outermost(const TInEvent& In) {
    if (CommandPumping()) return false;
    for (const TInEvent* Under = In.Outer; Under; Under = Under->Outer)
      if (Under->Command) return false;
    return true;
  }

  void RunWaiting() {
    // A work that opens windows handles events, which end here again.
    if (FRunning || FWaiting.empty()) return;
    FRunning = true;
    // Only list splices here, which cannot fail: when memory is short, no
    // work is lost and the next event runs them again.
    std::list<std::function<bool()>> Works, Kept;
    Works.splice(Works.end(), FWaiting);
    while (!Works.empty()) {
      // A work that fails is done: it is reported, and the others still run.
      bool Done = true;
      {
        const TInEvent In(*this, ++FEventNumber, true);
        try {
          Done = Works.front()();
        } catch (...) {
          Report(std::current_exception(), In);
        }
      }
      if (Done)
        Works.pop_front();
      else
        Kept.splice(Kept.end(), Works, Works.begin());
    }
    // What came during the run waits behind what was kept.
    Kept.splice(Kept.end(), FWaiting);
    FWaiting.swap(Kept);
    FRunning = false;
  }

  void Report(const std::exception_ptr& Error, const TInEvent& In) noexcept {
    // A failure while a report is shown (its dialog's own events) is not
    // reported again: one dialog, never a cascade.
    if (FReporter && FReporterOwner && !FReporting) {
      FReporting = true;
      FFailedEvent = In.Number;
      FFailedOutermost = Outermost(In);
      try {
        // A copy: the report may install another reporter meanwhile.
        const TErrorReporter Reporter = FReporter;
        Reporter(Error);
        FReporting = false;
        FFailedEvent = 0;
        FFailedOutermost = false;
        return;
      } catch (...) {
        FReporting = false;
        FFailedEvent = 0;
        FFailedOutermost = false;
        Stderr("the report of a failure failed", std::current_exception());
      }
    }
    Stderr("failure in an event", Error);
  }

  // The text of a failure for the stderr line: what() of a std::exception.
  static std::string FailureWhat(const std::exception_ptr& Error) {
    try {
      std::rethrow_exception(Error);
    } catch (const std::exception& E) {
      return E.what();
    } catch (...) {
      return "unknown exception";
    }
  }

  static void Stderr(const char* What, const std::exception_ptr& Error) noexcept {
    try {
      std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(QCoreApplication::applicationName()), What,
                   FailureWhat(Error).c_str());
    } catch (...) {
    }
  }

  int FDepth = 0;
  const TInEvent* FInnermost = nullptr;
  uint64_t FEventNumber = 0;
  uint64_t FFailedEvent = 0;
  bool FFailedOutermost = false;
  bool FRunning = false;
  std::list<std::function<bool()>> FWaiting;
  QPointer<QObject> FReporterOwner;
  TErrorReporter FReporter;
  bool FReporting = false;
};

// TApplication::EventNumber of the running application; 0 without one.
inline uint64_t CurrentEventNumber() {
  const auto* App = dynamic_cast<const TApplication*>(QCoreApplication::instance());
  return App ? App->EventNumber() : 0;
}

// TApplication::InnermostEventNumber of the running application; 0 without
// one.
inline uint64_t InnermostEventNumber() {
  const auto* App = dynamic_cast<const TApplication*>(QCoreApplication::instance());
  return App ? App->InnermostEventNumber() : 0;
}

// TApplication::EventUnderWay of the running application; without one,
// nothing is known to be over.
inline bool EventUnderWay(uint64_t Number) {
  const auto* App = dynamic_cast<const TApplication*>(QCoreApplication::instance());
  return !App || App->EventUnderWay(Number);
}

// TApplication::WhenCommandDone on the running application. A host that made
// an application of its own has no commands to wait for: Work runs once, at
// once.
inline void WhenCommandDone(std::function<bool()> Work) {
  if (auto* App = dynamic_cast<TApplication*>(QCoreApplication::instance()))
    App->WhenCommandDone(std::move(Work));
  else
    Work();
}
