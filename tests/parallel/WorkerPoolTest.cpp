// The pool's loop itself: every row once, the caller's Step on the calling
// thread, a stop, an exception, a loop inside a band, threads the system
// refuses.
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class WorkerPoolTest : public ::testing::Test {
protected:
  void SetUp() override { SetWorkerCount(5); }
  void TearDown() override { SetWorkerCount(0); }
};

// Rows of 10^4 units: bands of a few dozen rows.
constexpr int64_t RowCost = 10000;

TEST_F(WorkerPoolTest, EveryRowRunsOnceAndStepRunsOnTheCallingThread) {
  const int First = 3, Last = 1004;
  ASSERT_TRUE(RunsInBands(First, Last, RowCost));
  std::vector<std::atomic<int>> Seen(Last);
  const std::thread::id Caller = std::this_thread::get_id();
  int64_t LastDone = -1;
  bool StepElsewhere = false;
  EXPECT_TRUE(ParallelRows(
      First, Last, RowCost,
      [&](int Y0, int Y1, const TRowGate& Go) {
        for (int Y = Y0; Y < Y1 && Go(Y); ++Y) ++Seen[Y];
      },
      [&](int64_t Done) {
        StepElsewhere |= std::this_thread::get_id() != Caller;
        EXPECT_GE(Done, LastDone);
        LastDone = Done;
        return true;
      }));
  for (int Y = 0; Y < Last; ++Y) ASSERT_EQ(Seen[Y].load(), Y >= First ? 1 : 0) << Y;
  EXPECT_FALSE(StepElsewhere);
  EXPECT_EQ(LastDone, Last - First);
}

TEST_F(WorkerPoolTest, OneWorkerOrASmallLoopStepsBeforeEachRowAndStopsExactly) {
  for (const auto& [Workers, Cost] : {std::pair{1, RowCost}, std::pair{5, int64_t{10}}}) {
    SetWorkerCount(Workers);
    ASSERT_FALSE(RunsInBands(0, 100, Cost));
    std::vector<int> Rows;
    const bool Whole = ParallelRows(
        0, 100, Cost,
        [&](int Y0, int Y1, const TRowGate& Go) {
          for (int Y = Y0; Y < Y1 && Go(Y); ++Y) Rows.push_back(Y);
        },
        [&](int64_t Done) { return Done < 40; });
    EXPECT_FALSE(Whole);
    ASSERT_EQ(Rows.size(), 40u) << Workers;
    EXPECT_EQ(Rows.back(), 39);
  }
}

TEST_F(WorkerPoolTest, AStopStartsNoFurtherBand) {
  std::atomic<int> Rows{0};
  EXPECT_FALSE(ParallelRows(
      0, 2000, RowCost,
      [&](int Y0, int Y1, const TRowGate& Go) {
        for (int Y = Y0; Y < Y1 && Go(Y); ++Y) ++Rows;
      },
      [](int64_t) { return false; }));
  EXPECT_EQ(Rows.load(), 0);
}

TEST_F(WorkerPoolTest, AnExceptionReachesTheCallerAndThePoolServesAgain) {
  EXPECT_THROW(ParallelRows(0, 1000, RowCost,
                            [](int Y0, int Y1, const TRowGate&) {
                              if (Y0 <= 500 && 500 < Y1) throw std::runtime_error("band");
                            }),
               std::runtime_error);
  std::atomic<int> Rows{0};
  EXPECT_TRUE(ParallelRows(0, 1000, RowCost, [&](int Y0, int Y1, const TRowGate&) { Rows += Y1 - Y0; }));
  EXPECT_EQ(Rows.load(), 1000);
}

TEST_F(WorkerPoolTest, ALoopInsideABandRunsOnItsThread) {
  std::atomic<int> Cells{0};
  ParallelRows(0, 200, RowCost, [&](int Y0, int Y1, const TRowGate&) {
    for (int Y = Y0; Y < Y1; ++Y) {
      EXPECT_FALSE(RunsInBands(0, 300, RowCost));
      const std::thread::id Band = std::this_thread::get_id();
      ParallelRows(0, 300, RowCost, [&](int X0, int X1, const TRowGate&) {
        EXPECT_EQ(std::this_thread::get_id(), Band);
        Cells += X1 - X0;
      });
    }
  });
  EXPECT_EQ(Cells.load(), 200 * 300);
}

// A loop over 1000 rows whose bands wait, each at its start, until Want
// threads work on the loop (for Patience from the loop's start at most):
// the result of each row, and the threads that ran bands.
struct TThreadsRun {
  std::vector<int> Rows;
  size_t Threads = 0;
};
TThreadsRun RunMeetingThreads(size_t Want, std::chrono::milliseconds Patience = std::chrono::seconds(5)) {
  std::vector<int> Rows(1000, -1);
  std::mutex Lock;
  std::set<std::thread::id> Threads;
  const auto Met = [&] {
    const std::lock_guard Guard(Lock);
    return Threads.size() >= Want;
  };
  const auto Until = std::chrono::steady_clock::now() + Patience;
  EXPECT_TRUE(ParallelRows(0, 1000, RowCost, [&](int Y0, int Y1, const TRowGate& Go) {
    {
      const std::lock_guard Guard(Lock);
      Threads.insert(std::this_thread::get_id());
    }
    while (!Met() && std::chrono::steady_clock::now() < Until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int Y = Y0; Y < Y1 && Go(Y); ++Y) Rows[size_t(Y)] = Y * 7919 % 1000;
  }));
  return {Rows, Threads.size()};
}

// Threads the system refuses after K of them: the loop runs with the
// workers started, down to the calling thread alone, with the rows of a
// one-worker run, and neither hangs nor ends the program; once threads can
// be had again, the next loop has all its workers.
TEST_F(WorkerPoolTest, ThreadsTheSystemRefusesLeaveTheLoopToThoseItGave) {
  SetWorkerCount(1);
  const std::vector<int> Expected = RunMeetingThreads(1).Rows;
  // A new count each time: a new pool, whose threads start under the limit.
  for (const auto& [Workers, Started] : {std::pair{6, 0}, std::pair{7, 2}, std::pair{8, 5}}) {
    SCOPED_TRACE(Started);
    SetWorkerCount(Workers);
    {
      const TThreadStartLimit Limit(Started);
      const TThreadsRun Run = RunMeetingThreads(size_t(Workers), std::chrono::milliseconds(300));
      EXPECT_EQ(Run.Rows, Expected);
      EXPECT_LE(Run.Threads, size_t(Started + 1));
    }
    const TThreadsRun Run = RunMeetingThreads(size_t(Workers));
    EXPECT_EQ(Run.Rows, Expected);
    EXPECT_EQ(Run.Threads, size_t(Workers));
  }
}

} // namespace
