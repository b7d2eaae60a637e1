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
// Header only, so that every widget test program makes this object without
// linking more. Depends on QtWidgets.
#pragma once

#include <QApplication>
#include <QThread>

#include <functional>
#include <utility>
#include <vector>

class TApplication final : public QApplication {
public:
  TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

  bool notify(QObject* Receiver, QEvent* Event) override {
    if (QThread::currentThread() != thread()) return QApplication::notify(Receiver, Event);
    bool Result = false;
    {
      const TInEvent In(FDepth);
      Result = QApplication::notify(Receiver, Event);
    }
    if (FDepth == 0) RunWaiting();
    return Result;
  }

  // Work runs once the event being handled is done (at once when none is),
  // then again after each outermost event that follows, until it answers
  // true. Interface thread only.
  void WhenCommandDone(std::function<bool()> Work) {
    FWaiting.push_back(std::move(Work));
    if (FDepth == 0) RunWaiting();
  }

private:
  struct TInEvent {
    explicit TInEvent(int& Depth) : D(Depth) { ++D; }
    ~TInEvent() { --D; }
    TInEvent(const TInEvent&) = delete;
    TInEvent& operator=(const TInEvent&) = delete;
    int& D;
  };

  void RunWaiting() {
    // A work that opens windows handles events, which end here again.
    if (FRunning || FWaiting.empty()) return;
    FRunning = true;
    std::vector<std::function<bool()>> Kept;
    for (std::function<bool()>& Work : std::exchange(FWaiting, {}))
      if (!Work()) Kept.push_back(std::move(Work));
    // What came during the run waits behind what was kept.
    for (std::function<bool()>& Work : FWaiting) Kept.push_back(std::move(Work));
    FWaiting = std::move(Kept);
    FRunning = false;
  }

  int FDepth = 0;
  bool FRunning = false;
  std::vector<std::function<bool()>> FWaiting;
};

// TApplication::WhenCommandDone on the running application. A host that made
// an application of its own has no commands to wait for: Work runs once, at
// once.
inline void WhenCommandDone(std::function<bool()> Work) {
  if (auto* App = dynamic_cast<TApplication*>(QCoreApplication::instance()))
    App->WhenCommandDone(std::move(Work));
  else
    Work();
}
