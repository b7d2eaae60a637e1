// The one parallel mechanism of the program: a pool of worker threads and a
// loop over row bands. Depends on nothing; used by the hot loops of raster,
// filters and document.
//
// A command still runs on the interface thread: ParallelRows hands bands of
// rows to the workers, works on bands itself, and returns only when every
// band is done. The caller's Step runs on the calling thread alone, so it may
// drive the progress service and touch anything the interface thread owns;
// a Body runs on any thread and must touch nothing but its own rows and
// read-only data.
//
// Results never depend on the worker count: only loops whose rows are
// independent (each row's result reads nothing another band writes) may run
// in bands. A loop that draws from the shared random generator, or whose
// order matters, stays a plain loop.
//
// How to use it in a loop: replace `for (Y = Top; Y < Bottom; ++Y)` by a Body
// over [Y0, Y1) holding its own scratch buffers (a buffer per band, not a
// shared or thread_local one), and give the cost of one row in bytes or
// pixels touched, so that small images stay on the calling thread.
#pragma once

#include <cstdint>
#include <functional>

// The worker count: the environment variable LUMA_WORKERS when it holds a
// number of at least 1, else the processor's core count (at least 1). One
// worker means every loop runs on the calling thread. The pool starts its
// threads when a loop first needs them; when the system refuses some, loops
// run with those it gave (the calling thread alone at worst), and the
// missing ones are asked for again at the next loop.
int WorkerCount();
// For tests and benchmarks: Count >= 1 sets the count, 0 goes back to the
// environment's. Interface thread only, between two loops.
void SetWorkerCount(int Count);

// A testing seam: while one lives, the pool may start Threads more worker
// threads; every start after them fails as when the system refuses a thread
// (threads or memory run out). The loops then run with the workers the pool
// has, down to the calling thread alone, with the same results. One at a
// time; interface thread only, between two loops.
class TThreadStartLimit {
public:
  explicit TThreadStartLimit(int Threads);
  ~TThreadStartLimit();
  TThreadStartLimit(const TThreadStartLimit&) = delete;
  TThreadStartLimit& operator=(const TThreadStartLimit&) = delete;
};

// What a Body asks before each of its rows: false means stop now (a cancel,
// or an error in another band). On the calling thread of a loop that does not
// run in bands, this is where the caller's Step runs, with Y - First.
class TRowGate {
public:
  bool operator()(int Y) const;

private:
  friend struct TRowGateAccess;
  const std::function<bool(int64_t)>* FStep = nullptr;
  int FFirst = 0;
  const void* FJob = nullptr; // the loop's shared stop flag, in bands
  mutable bool FStopped = false;
};

// Body(Y0, Y1, Go) handles the rows Y0 .. Y1 - 1, asking Go(Y) before row Y.
using TRowBody = std::function<void(int Y0, int Y1, const TRowGate& Go)>;
// Step(Done) is told how many rows are done; false stops the loop.
using TRowStep = std::function<bool(int64_t Done)>;

// Whether ParallelRows over these rows would split them into bands now. When
// it answers false, ParallelRows calls Body once over all the rows on the
// calling thread: a loop that reads rows it also writes (a neighbourhood
// filter in place) needs a copy of its source only when this is true.
bool RunsInBands(int First, int Last, int64_t CostPerRow);

// Runs Body over the rows First .. Last - 1 and returns whether every row was
// handled. CostPerRow (bytes or pixels touched, at least 1) sets the band
// size (bands of at least some 10^5 units): small loops, and every loop on
// one worker, run in one Body call on
// the calling thread, whose Go calls Step(Y - First) before row Y, so that a
// stop leaves exactly the rows before it done. In bands, the calling thread
// calls Step with Done = 0 first, then as bands complete; after a stop no
// band starts and the running ones stop at their next Go. A loop inside a
// Body runs on that Body's thread. An exception thrown by a Body is rethrown
// here once every band has stopped.
bool ParallelRows(int First, int Last, int64_t CostPerRow, const TRowBody& Body, const TRowStep& Step = {});
