#pragma once
// The interface brought up to date after a change (menus, status, view),
// which must not fail the command that made the change: commands make
// layers current, windows active and dialogs show midway. Without the
// memory for it now, it is done again from the event loop, and again
// while memory stays short, unsaid: it only shows what stands.

#include <QPointer>
#include <QTimer>

#include <functional>

class TFollowUp {
public:
  // Follow is what brings the interface up to date; the timer that runs it
  // again from the loop belongs to Owner.
  TFollowUp(QObject* Owner, std::function<void()> Follow);
  TFollowUp(const TFollowUp&) = delete;
  TFollowUp& operator=(const TFollowUp&) = delete;
  ~TFollowUp();

  // Follow now, else once the loop runs again.
  void Run();
  // Follow once the loop runs again (what it shows changed where it could
  // not be followed).
  void Later();

private:
  std::function<void()> FFollow;
  QPointer<QTimer> FLater;
};
