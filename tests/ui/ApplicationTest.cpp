// The moment a command is done: work asked for inside an event waits for
// that event to return, through the events pumped inside it (a dialog's Ok
// lets pending events run before its command works), and is tried again
// after each event that follows until it answers true.
#include "ui/Application.h"

#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QEvent::Type CommandEvent = QEvent::Type(QEvent::User + 1);

// Runs its handler on each command event.
class TReceiver final : public QObject {
public:
  std::function<void()> Handler;

protected:
  bool event(QEvent* Event) override {
    if (Event->type() != CommandEvent) return QObject::event(Event);
    if (Handler) Handler();
    return true;
  }
};

void Send(TReceiver& R) {
  QEvent Event(CommandEvent);
  QCoreApplication::sendEvent(&R, &Event);
}

TEST(ApplicationTest, WorkAskedForInACommandRunsWhenTheCommandIsDone) {
  ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
  TReceiver Command, Other;
  int Runs = 0;
  bool RanInside = false;
  Command.Handler = [&] {
    WhenCommandDone([&] { return ++Runs > 0; });
    // Events pumped inside the command, one of them a command of its own.
    QCoreApplication::postEvent(&Other, new QEvent(CommandEvent));
    QCoreApplication::processEvents();
    Send(Other);
    RanInside = Runs > 0;
  };
  Send(Command);
  EXPECT_FALSE(RanInside);
  EXPECT_EQ(Runs, 1);
  Send(Other);
  EXPECT_EQ(Runs, 1);
}

TEST(ApplicationTest, WorkThatMustWaitIsTriedAfterEachEventUntilItIsDone) {
  TReceiver Command;
  int Tries = 0;
  // Outside any event (start-up, a test's own code) it is tried at once.
  WhenCommandDone([&] { return ++Tries == 3; });
  EXPECT_EQ(Tries, 1);
  Send(Command);
  EXPECT_EQ(Tries, 2);
  Send(Command);
  EXPECT_EQ(Tries, 3);
  Send(Command);
  EXPECT_EQ(Tries, 3);
}

} // namespace
