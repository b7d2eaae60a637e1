#include "platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The least work of one band: below it the hand-over costs more than it
// saves.
constexpr int64_t MinBandCost = int64_t{1} << 17;
// Bands per worker: enough for an even spread when bands cost unevenly.
constexpr int BandsPerWorker = 4;
// How often the waiting caller looks at the rows done.
constexpr auto StepInterval = std::chrono::milliseconds(20);

int EnvironmentWorkerCount() {
  if (const char* Text = std::getenv("LUMA_WORKERS")) {
    char* End = nullptr;
    const long Count = std::strtol(Text, &End, 10);
    if (End != Text && *End == '\0' && Count >= 1) return static_cast<int>(std::min(Count, 1024L));
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// One loop being run: bands are taken in order by whoever is free.
struct TJob {
  const TRowBody* Body;
  int First, Last, RowsPerBand, Bands;
  std::atomic<int> NextBand{0};
  std::atomic<int64_t> Done{0};
  std::atomic<bool> Stop{false};
  std::mutex ErrorLock;
  std::exception_ptr Error;
};

} // namespace

struct TRowGateAccess {
  static TRowGate InBands(const TJob& Job) {
    TRowGate Gate;
    Gate.FJob = &Job;
    return Gate;
  }
  static TRowGate OnCaller(const TRowStep& Step, int First) {
    TRowGate Gate;
    if (Step) Gate.FStep = &Step;
    Gate.FFirst = First;
    return Gate;
  }
  static bool Stopped(const TRowGate& Gate) { return Gate.FStopped; }
};

bool TRowGate::operator()(int Y) const {
  if (FStopped) return false;
  if (FJob)
    FStopped = static_cast<const TJob*>(FJob)->Stop.load(std::memory_order_relaxed);
  else if (FStep)
    FStopped = !(*FStep)(int64_t{Y} - FFirst);
  return !FStopped;
}

namespace {

// Set while a thread runs a band: a loop inside it runs on that thread.
thread_local bool InBand = false;

// Takes the next band and runs it on this thread; false when none is left
// or the loop was stopped.
bool RunNextBand(TJob& Job) {
  if (Job.Stop.load(std::memory_order_relaxed)) return false;
  const int Band = Job.NextBand.fetch_add(1, std::memory_order_relaxed);
  if (Band >= Job.Bands) return false;
  const int Y0 = Job.First + Band * Job.RowsPerBand;
  const int Y1 = std::min(Job.Last, Y0 + Job.RowsPerBand);
  InBand = true;
  try {
    (*Job.Body)(Y0, Y1, TRowGateAccess::InBands(Job));
  } catch (...) {
    const std::lock_guard Guard(Job.ErrorLock);
    if (!Job.Error) Job.Error = std::current_exception();
    Job.Stop = true;
  }
  InBand = false;
  Job.Done.fetch_add(Y1 - Y0, std::memory_order_release);
  return true;
}

// The threads TThreadStartLimit lets start, or -1 for no limit. Threads
// start under PoolGate only.
std::atomic<int> ThreadStartsLeft{-1};

// A worker's thread, or the exception of a system that refuses one.
std::thread StartThread(std::function<void()> Run) {
  const int Left = ThreadStartsLeft.load();
  if (Left == 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  if (Left > 0) ThreadStartsLeft.store(Left - 1);
  return std::thread(std::move(Run));
}

class TWorkerPool {
public:
  // Asked workers, counting the calling thread; as many threads as can be
  // had start now (Grow).
  explicit TWorkerPool(int Asked) : FAsked(Asked) { Grow(); }
  ~TWorkerPool() {
    {
      const std::lock_guard Guard(FLock);
      FQuit = true;
    }
    FWake.notify_all();
    for (std::thread& T : FThreads) T.join();
  }
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int Asked() const { return FAsked; }
  int Workers() const { return static_cast<int>(FThreads.size()) + 1; }

  // Starts the threads missing to the asked count. A thread the system
  // refuses (threads or memory run out) is not an error: the pool runs with
  // those it has, down to none (the calling thread alone works then), and
  // tries again at the next loop. Between two loops only.
  void Grow() {
    while (Workers() < FAsked) {
      try {
        FThreads.reserve(static_cast<size_t>(FAsked - 1));
        FThreads.push_back(StartThread([this] { Serve(); }));
      } catch (const std::exception&) {
        return;
      }
    }
  }

  // Runs Job on the workers and the calling thread; Step as described in the
  // header. Returns when no worker holds the job any more.
  void Run(TJob& Job, const TRowStep& Step) {
    {
      const std::lock_guard Guard(FLock);
      FJob = &Job;
      ++FGeneration;
    }
    FWake.notify_all();
    int64_t Reported = 0;
    const auto Report = [&] {
      const int64_t Done = Job.Done.load(std::memory_order_acquire);
      if (!Step || Done == Reported || Job.Stop.load()) return;
      Reported = Done;
      // The workers still hold the job: an error here waits for them too.
      try {
        if (!Step(Done)) Job.Stop = true;
      } catch (...) {
        const std::lock_guard Guard(Job.ErrorLock);
        if (!Job.Error) Job.Error = std::current_exception();
        Job.Stop = true;
      }
    };
    // One band at a time here, reporting between them.
    while (RunNextBand(Job)) Report();
    std::unique_lock Guard(FLock);
    FJob = nullptr; // no worker joins from now on
    while (FActive > 0) {
      FFinished.wait_for(Guard, StepInterval);
      Guard.unlock();
      Report();
      Guard.lock();
    }
    Guard.unlock();
    Report();
  }

private:
  void Serve() {
    uint64_t Seen = 0;
    std::unique_lock Guard(FLock);
    for (;;) {
      FWake.wait(Guard, [&] { return FQuit || (FJob && FGeneration != Seen); });
      if (FQuit) return;
      Seen = FGeneration;
      TJob& Job = *FJob;
      ++FActive;
      Guard.unlock();
      while (RunNextBand(Job)) {
      }
      Guard.lock();
      if (--FActive == 0) FFinished.notify_all();
    }
  }

  const int FAsked;
  std::vector<std::thread> FThreads;
  std::mutex FLock;
  std::condition_variable FWake, FFinished;
  TJob* FJob = nullptr;
  uint64_t FGeneration = 0;
  int FActive = 0;
  bool FQuit = false;
};

int ChosenCount = 0; // 0: the environment's
std::unique_ptr<TWorkerPool> Pool;
// One loop at a time on the pool; a loop started on another thread meanwhile
// runs on its own thread.
std::mutex PoolGate;

// The pool of the worker count, with every thread that can be had; nullptr
// when not even the pool can be made (the loop then runs on the calling
// thread).
TWorkerPool* ThePool() {
  if (Pool && Pool->Asked() != WorkerCount()) Pool.reset();
  try {
    if (!Pool)
      Pool = std::make_unique<TWorkerPool>(WorkerCount());
    else
      Pool->Grow();
  } catch (const std::exception&) {
    return nullptr;
  }
  return Pool.get();
}

// The whole loop in one Body call on the calling thread.
bool RunOnCaller(int First, int Last, const TRowBody& Body, const TRowStep& Step) {
  const TRowGate Gate = TRowGateAccess::OnCaller(Step, First);
  Body(First, Last, Gate);
  return !TRowGateAccess::Stopped(Gate);
}

// Rows per band, or 0 when the loop stays on the calling thread.
int64_t BandRows(int First, int Last, int64_t CostPerRow) {
  const int64_t Rows = int64_t{Last} - First;
  const int Workers = WorkerCount();
  if (Workers == 1 || InBand || Rows < 2) return 0;
  const int64_t Cost = std::max<int64_t>(CostPerRow, 1);
  const int64_t MinRows = (MinBandCost + Cost - 1) / Cost;
  const int64_t Spread = int64_t{Workers} * BandsPerWorker;
  const int64_t RowsPerBand = std::max(MinRows, (Rows + Spread - 1) / Spread);
  return RowsPerBand < Rows ? RowsPerBand : 0;
}

} // namespace

int WorkerCount() {
  static const int FromEnvironment = EnvironmentWorkerCount();
  return ChosenCount > 0 ? ChosenCount : FromEnvironment;
}

void SetWorkerCount(int Count) {
  const std::lock_guard Guard(PoolGate);
  ChosenCount = std::max(Count, 0);
}

bool RunsInBands(int First, int Last, int64_t CostPerRow) { return BandRows(First, Last, CostPerRow) > 0; }

bool ParallelRows(int First, int Last, int64_t CostPerRow, const TRowBody& Body, const TRowStep& Step) {
  if (First >= Last) return true;
  const int64_t RowsPerBand = BandRows(First, Last, CostPerRow);
  if (RowsPerBand == 0) return RunOnCaller(First, Last, Body, Step);
  std::unique_lock Gate(PoolGate, std::try_to_lock);
  if (!Gate.owns_lock()) return RunOnCaller(First, Last, Body, Step);
  TWorkerPool* Workers = ThePool();
  if (!Workers) return RunOnCaller(First, Last, Body, Step);

  if (Step && !Step(0)) return false;
  const int64_t Rows = int64_t{Last} - First;
  TJob Job;
  Job.Body = &Body;
  Job.First = First;
  Job.Last = Last;
  Job.RowsPerBand = static_cast<int>(RowsPerBand);
  Job.Bands = static_cast<int>((Rows + RowsPerBand - 1) / RowsPerBand);
  Workers->Run(Job, Step);
  if (Job.Error) std::rethrow_exception(Job.Error);
  return !Job.Stop.load();
}

TThreadStartLimit::TThreadStartLimit(int Threads) { ThreadStartsLeft.store(std::max(Threads, 0)); }

TThreadStartLimit::~TThreadStartLimit() { ThreadStartsLeft.store(-1); }
