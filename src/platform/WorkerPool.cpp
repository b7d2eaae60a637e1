#include "platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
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

class TWorkerPool {
public:
  explicit TWorkerPool(int Workers) {
    for (int I = 1; I < Workers; ++I) FThreads.emplace_back([this] { Serve(); });
  }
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

  int Workers() const { return static_cast<int>(FThreads.size()) + 1; }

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

TWorkerPool& ThePool() {
  if (!Pool || Pool->Workers() != WorkerCount()) {
    Pool.reset();
    Pool = std::make_unique<TWorkerPool>(WorkerCount());
  }
  return *Pool;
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

  if (Step && !Step(0)) return false;
  const int64_t Rows = int64_t{Last} - First;
  TJob Job;
  Job.Body = &Body;
  Job.First = First;
  Job.Last = Last;
  Job.RowsPerBand = static_cast<int>(RowsPerBand);
  Job.Bands = static_cast<int>((Rows + RowsPerBand - 1) / RowsPerBand);
  ThePool().Run(Job, Step);
  if (Job.Error) std::rethrow_exception(Job.Error);
  return !Job.Stop.load();
}
