#include "ui/FollowUp.h"

#include "platform/EventPump.h"
#include "support/WaitFor.h"

#include <QObject>

#include <gtest/gtest.h>

#include <new>

namespace {

// Following that runs short of memory does not fail its caller: it is done
// again from the loop, and again while memory stays short, its failures
// never let out to the loop's net; following that works is done at once.
TEST(FollowUpTest, RunsAgainFromTheLoopWhileMemoryIsShort) {
  QObject Owner;
  int Calls = 0, Short = 3;
  TFollowUp Follow(&Owner, [&] {
    ++Calls;
    if (Short > 0) {
      --Short;
      throw std::bad_alloc();
    }
  });
  EXPECT_NO_THROW(Follow.Run());
  EXPECT_EQ(Calls, 1);
  ASSERT_TRUE(WaitUntil([&] { return Calls == 4; }));
  Follow.Run();
  EXPECT_EQ(Calls, 5);
}

// A retry still pending when the follow-up is done now is dropped: what it
// would show is up to date.
TEST(FollowUpTest, DoneNowItDropsThePendingRetry) {
  QObject Owner;
  int Calls = 0;
  bool Short = true;
  TFollowUp Follow(&Owner, [&] {
    ++Calls;
    if (Short) throw std::bad_alloc();
  });
  Follow.Run();
  Short = false;
  Follow.Run();
  EXPECT_EQ(Calls, 2);
  for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
  EXPECT_EQ(Calls, 2);
}

// The retry still pending when its follow-up goes is dropped with it.
TEST(FollowUpTest, APendingRetryGoesWithIt) {
  QObject Owner;
  int Calls = 0;
  {
    TFollowUp Follow(&Owner, [&] {
      ++Calls;
      throw std::bad_alloc();
    });
    Follow.Run();
  }
  EXPECT_TRUE(Owner.children().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(Calls, 1);
}

// A command that pumps events (its dialog closing, its progress) is still
// under way: the retry waits until it is over, where a failure is its own,
// not the command's.
TEST(FollowUpTest, TheRetryWaitsForTheCommandThatPumps) {
  QObject Owner;
  int Calls = 0;
  TFollowUp Follow(&Owner, [&] {
    ++Calls;
    if (Calls == 1) throw std::bad_alloc();
  });
  Follow.Run();
  for (int I = 0; I < 5; ++I) PumpEvents();
  EXPECT_EQ(Calls, 1);
  ASSERT_TRUE(WaitUntil([&] { return Calls == 2; }));
}

} // namespace
