// The moment a command is done: work asked for inside an event waits for
// that event to return, through the events pumped inside it (a dialog's Ok
// lets pending events run before its command works), and is tried again
// after each event that follows until it answers true. And the net of the
// interface thread: a failure in a handler, clicked as the window system
// delivers the click, or in a work kept for later, goes to the reporter (or
// stderr) and the program goes on, inside a modal dialog's loop too.
#include "ui/Application.h"

#include "platform/EventPump.h"
#include "support/WaitFor.h"
#include "support/WindowClick.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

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

TApplication& App() { return *dynamic_cast<TApplication*>(QCoreApplication::instance()); }

std::string What(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return "?";
  }
}

// A reporter installed for one test: the failures it was handed, in order.
class TReports {
public:
  explicit TReports(std::function<void()> OnReport = {}) : FOnReport(std::move(OnReport)) {
    App().SetErrorReporter(&Owner, [this](std::exception_ptr Error) {
      Seen.push_back(What(Error));
      if (FOnReport) FOnReport();
    });
  }
  ~TReports() { App().RemoveErrorReporter(&Owner); }
  TReports(const TReports&) = delete;
  TReports& operator=(const TReports&) = delete;
  QObject Owner;
  std::vector<std::string> Seen;

private:
  std::function<void()> FOnReport;
};

// A window of two buttons: one whose handler fails as Fail says, one that
// counts its clicks.
struct TTwoButtons {
  TTwoButtons() {
    auto* Row = new QHBoxLayout(&Window);
    Fails = new QPushButton(QStringLiteral("Fails"), &Window);
    Counts = new QPushButton(QStringLiteral("Counts"), &Window);
    Row->addWidget(Fails);
    Row->addWidget(Counts);
    QObject::connect(Fails, &QPushButton::clicked, [this] { Fail(); });
    QObject::connect(Counts, &QPushButton::clicked, [this] { ++Clicks; });
    Window.show();
    EXPECT_TRUE(WaitUntil([this] { return Window.windowHandle() && Window.windowHandle()->isExposed(); }));
  }
  QWidget Window;
  QPushButton* Fails;
  QPushButton* Counts;
  std::function<void()> Fail = [] { throw std::runtime_error("boom"); };
  int Clicks = 0;
};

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

// A command run outside any event (at start-up) that pumps events: work
// asked for in one of them waits for the command, not for that event.
TEST(ApplicationTest, WorkAskedForWhileACommandPumpsWaitsForTheCommand) {
  TReceiver Pumped, Later;
  int Runs = 0;
  Pumped.Handler = [&] { WhenCommandDone([&] { return ++Runs > 0; }); };
  QCoreApplication::postEvent(&Pumped, new QEvent(CommandEvent));
  PumpEvents();
  EXPECT_EQ(Runs, 0);
  Send(Later);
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

TEST(ApplicationTest, AFailingHandlerIsReportedAndTheProgramGoesOn) {
  TReports Reports;
  TTwoButtons Buttons;
  int WorkRuns = 0;
  // The failing command asked for work when done: it still runs, once.
  Buttons.Fail = [&] {
    WhenCommandDone([&] { return ++WorkRuns > 0; });
    throw std::runtime_error("boom");
  };
  FailingClickThroughWindow(Buttons.Fails);
  EXPECT_EQ(Reports.Seen, std::vector<std::string>{"boom"});
  EXPECT_EQ(WorkRuns, 1);
  // The next click is handled as any other.
  ClickThroughWindow(Buttons.Counts);
  EXPECT_EQ(Buttons.Clicks, 1);
  FailingClickThroughWindow(Buttons.Fails);
  EXPECT_EQ(Reports.Seen.size(), 2u);
  EXPECT_EQ(WorkRuns, 2);
}

// A widget whose paint throws what Throw throws.
class TFailingPaint final : public QWidget {
public:
  std::function<void()> Throw;
  int Paints = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    ++Paints;
    Throw();
  }
};

// A paint is no command: short of memory it is left out unreported, while
// any other failure in it is reported as one in a handler.
TEST(ApplicationTest, APaintShortOfMemoryIsNotReported) {
  TReports Reports;
  TFailingPaint W;
  W.resize(40, 30);
  W.Throw = [] { throw std::bad_alloc(); };
  W.show();
  ASSERT_TRUE(WaitUntil([&] { return W.Paints > 0; }));
  W.repaint();
  EXPECT_TRUE(Reports.Seen.empty());
  W.Throw = [] { throw std::runtime_error("broken paint"); };
  W.repaint();
  EXPECT_EQ(Reports.Seen, std::vector<std::string>{"broken paint"});
}

TEST(ApplicationTest, AFailureInsideAModalDialogLeavesTheDialogRunning) {
  TReports Reports;
  QDialog Dialog;
  auto* Row = new QHBoxLayout(&Dialog);
  auto* Fails = new QPushButton(QStringLiteral("Fails"), &Dialog);
  auto* Ok = new QPushButton(QStringLiteral("Ok"), &Dialog);
  Row->addWidget(Fails);
  Row->addWidget(Ok);
  QObject::connect(Fails, &QPushButton::clicked, [] { throw std::runtime_error("in the dialog"); });
  QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
  bool OpenAfterFailure = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([&] { return Dialog.windowHandle() && Dialog.windowHandle()->isExposed(); }));
    FailingClickThroughWindow(Fails);
    OpenAfterFailure = Dialog.isVisible();
    ClickThroughWindow(Ok);
  });
  // The failure did not unwind through the dialog's loop: it ends as its Ok
  // button ends it.
  EXPECT_EQ(Dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(OpenAfterFailure);
  EXPECT_EQ(Reports.Seen, std::vector<std::string>{"in the dialog"});
}

TEST(ApplicationTest, AFailingWorkIsReportedOnceAndTheOtherWorksStillRun) {
  TReports Reports;
  TReceiver Command;
  int Failed = 0, After = 0, Waits = 0;
  Command.Handler = [&] {
    WhenCommandDone([&]() -> bool {
      ++Failed;
      throw std::runtime_error("work");
    });
    WhenCommandDone([&] { return ++After > 0; });
    WhenCommandDone([&] { return ++Waits == 2; });
  };
  Send(Command);
  EXPECT_EQ(Reports.Seen, std::vector<std::string>{"work"});
  EXPECT_EQ(After, 1);
  EXPECT_EQ(Waits, 1);
  // The failed work is done; the one that waits is tried again.
  Command.Handler = nullptr;
  Send(Command);
  EXPECT_EQ(Failed, 1);
  EXPECT_EQ(Waits, 2);
}

TEST(ApplicationTest, WithoutAReporterOrWhenTheReportFailsTheFailureGoesToStderr) {
  TTwoButtons Buttons;
  // No reporter: stderr, and the program goes on.
  Buttons.Fail = [] { throw 7; };
  testing::internal::CaptureStderr();
  FailingClickThroughWindow(Buttons.Fails);
  std::string Err = testing::internal::GetCapturedStderr();
  EXPECT_NE(Err.find("unknown exception"), std::string::npos) << Err;
  ClickThroughWindow(Buttons.Counts);
  EXPECT_EQ(Buttons.Clicks, 1);

  // A reporter whose owner is gone reports nothing.
  Buttons.Fail = [] { throw std::runtime_error("boom"); };
  {
    auto Owner = std::make_unique<QObject>();
    int Reported = 0;
    App().SetErrorReporter(Owner.get(), [&](std::exception_ptr) { ++Reported; });
    Owner.reset();
    testing::internal::CaptureStderr();
    FailingClickThroughWindow(Buttons.Fails);
    Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Reported, 0);
    EXPECT_NE(Err.find("boom"), std::string::npos) << Err;
  }

  // A failure while the report runs (an event of its dialog) is not
  // reported again; a report that fails writes both failures and ends.
  TReceiver Nested;
  Nested.Handler = [] { throw std::runtime_error("nested"); };
  TReports Reports([&] {
    Send(Nested);
    throw std::logic_error("the report broke");
  });
  testing::internal::CaptureStderr();
  FailingClickThroughWindow(Buttons.Fails);
  Err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Reports.Seen, std::vector<std::string>{"boom"});
  for (const char* Part : {"nested", "the report broke", "boom"})
    EXPECT_NE(Err.find(Part), std::string::npos) << Part << " in " << Err;
  ClickThroughWindow(Buttons.Counts);
  EXPECT_EQ(Buttons.Clicks, 2);
}

} // namespace

namespace {

TEST(ApplicationTest, TheReporterKnowsWhichEventFailedAndWhatBeganInsideIt) {
  TReceiver Outer, Inner, Later;
  uint64_t OuterNumber = 0, InnerNumber = 0, FailedNumber = 0;
  bool OuterUnderWay = false;
  Inner.Handler = [&] {
    InnerNumber = CurrentEventNumber();
    OuterUnderWay = EventUnderWay(OuterNumber);
  };
  Outer.Handler = [&] {
    OuterNumber = CurrentEventNumber();
    Send(Inner);
    throw std::runtime_error("outer");
  };
  TReports Reports([&] { FailedNumber = App().FailedEventNumber(); });
  Send(Outer);
  ASSERT_EQ(Reports.Seen.size(), 1u);
  // The failed event is the outer one; the inner one began inside it.
  EXPECT_EQ(FailedNumber, OuterNumber);
  EXPECT_GT(InnerNumber, OuterNumber);
  EXPECT_TRUE(OuterUnderWay);
  EXPECT_FALSE(EventUnderWay(OuterNumber));
  EXPECT_EQ(App().FailedEventNumber(), 0u);
  uint64_t LaterNumber = 0;
  Later.Handler = [&] { LaterNumber = CurrentEventNumber(); };
  Send(Later);
  EXPECT_GT(LaterNumber, InnerNumber);
}

// Whether a failed event came from the loop or from inside a command still
// under way: a window and the widget it hands a click or a key to are one
// event from the loop; what a command sends, pumps or runs in a dialog's
// loop is inside it, and so is what a command run outside any event pumps.
TEST(ApplicationTest, TheReporterKnowsWhetherTheFailedEventRanInsideACommand) {
  TReceiver Failing;
  Failing.Handler = [] { throw std::runtime_error("inner"); };
  struct Case {
    const char* Name;
    // Makes the failure happen, with Buttons on screen.
    std::function<void(TTwoButtons& Buttons)> Run;
    bool Outermost;
  };
  const Case Cases[] = {
      {"a click through the window", [](TTwoButtons& B) { FailingClickThroughWindow(B.Fails); }, true},
      {"Enter through the window of a dialog, which clicks its default button",
       [](TTwoButtons&) {
         QDialog Dialog;
         auto* Row = new QHBoxLayout(&Dialog);
         auto* Ok = new QPushButton(QStringLiteral("Ok"), &Dialog);
         Ok->setDefault(true);
         Row->addWidget(Ok);
         QObject::connect(Ok, &QPushButton::clicked, [] { throw std::runtime_error("ok"); });
         Dialog.show();
         ASSERT_TRUE(WaitUntil([&] { return Dialog.windowHandle() && Dialog.windowHandle()->isExposed(); }));
         FailingKeyThroughWindow(&Dialog, Qt::Key_Return);
       },
       true},
      {"a work kept for the end of a command",
       [](TTwoButtons& B) {
         B.Fail = [] { WhenCommandDone([]() -> bool { throw std::runtime_error("work"); }); };
         ClickThroughWindow(B.Fails);
       },
       true},
      {"an event a command sends",
       [&](TTwoButtons& B) {
         B.Fail = [&] { Send(Failing); };
         ClickThroughWindow(B.Fails);
       },
       false},
      {"an event a command's pump lets through",
       [&](TTwoButtons& B) {
         B.Fail = [&] {
           QCoreApplication::postEvent(&Failing, new QEvent(CommandEvent));
           PumpEvents();
         };
         ClickThroughWindow(B.Fails);
       },
       false},
      {"a click in the loop of a dialog a command runs",
       [](TTwoButtons& B) {
         B.Fail = [] {
           QDialog Dialog;
           auto* Row = new QHBoxLayout(&Dialog);
           auto* Fails = new QPushButton(QStringLiteral("Fails"), &Dialog);
           Row->addWidget(Fails);
           QObject::connect(Fails, &QPushButton::clicked, [] { throw std::runtime_error("in the dialog"); });
           QTimer::singleShot(0, &Dialog, [&] {
             ASSERT_TRUE(WaitUntil([&] { return Dialog.windowHandle() && Dialog.windowHandle()->isExposed(); }));
             FailingClickThroughWindow(Fails);
             Dialog.accept();
           });
           Dialog.exec();
         };
         ClickThroughWindow(B.Fails);
       },
       false},
      {"an event pumped by a command run outside any event",
       [&](TTwoButtons&) {
         QCoreApplication::postEvent(&Failing, new QEvent(CommandEvent));
         PumpEvents();
       },
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTwoButtons Buttons;
    std::vector<bool> Outermost;
    TReports Reports([&] { Outermost.push_back(App().FailedEventOutermost()); });
    C.Run(Buttons);
    EXPECT_EQ(Outermost, std::vector<bool>{C.Outermost});
    EXPECT_FALSE(App().FailedEventOutermost());
  }
}

} // namespace
