/*
 * Measures the CPU time and peak memory of a piece of code by running it in a forked child, and
 * reads figures for this or another process from Linux's /proc. MeasureInChild forks; the child
 * resets its peak resident set, runs Body, writes a fixed-size TReport into a pipe and exits at
 * once. The parent reads that report while a watchdog thread kills a child still running after 120
 * seconds, then reaps the child and turns the report or the exit status into a TChildCost.
 * CpuBudgetMs widens time limits tenfold in sanitizer or debug builds.
 */
#include "support/ChildCost.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

// User plus system time in milliseconds; for example 1 s of user time and 250000 µs of system time
// give 1250 ms.
double CpuMsOf(const rusage& U) {
  return (U.ru_utime.tv_sec + U.ru_stime.tv_sec) * 1000.0 + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1000.0;
}

// Sent through the pipe as raw bytes, which works because both ends are the same program with the
// same layout.
struct TReport {
  int Result;
  double CpuMs;
  int64_t PeakKB;
};

constexpr auto Watchdog = std::chrono::seconds(120);

} // namespace

// For a line like "VmRSS:    1234 kB", stoll skips the leading spaces and stops at " kB", giving
// 1234. Requiring the colon right after the key stops a longer key with the same prefix from
// matching. A missing key gives 0.
int64_t StatusKB(const char* Key) {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  const size_t KeyLength = std::strlen(Key);
  while (std::getline(Status, Line))
    if (Line.compare(0, KeyLength, Key) == 0 && Line.size() > KeyLength && Line[KeyLength] == ':')
      return std::stoll(Line.substr(KeyLength + 1));
  return 0;
}

int64_t ProcessStatusKB(int Pid, const char* Key) {
  std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
  std::string Line;
  const size_t KeyLength = std::strlen(Key);
  while (std::getline(Status, Line))
    if (Line.compare(0, KeyLength, Key) == 0 && Line.size() > KeyLength && Line[KeyLength] == ':')
      return std::stoll(Line.substr(KeyLength + 1));
  return 0;
}

// Writing 5 to clear_refs is the same reset of the peak resident set that the child does for
// itself.
void ResetPeakMemory(int Pid) { std::ofstream("/proc/" + std::to_string(Pid) + "/clear_refs") << "5"; }

// The last ')' is searched because the command name may contain spaces or parentheses. Ticks are
// turned into milliseconds with the system's tick rate; for example 150 ticks at 100 per second
// give 1500 ms. An unreadable stat file gives 0.
double ProcessCpuMs(int Pid) {
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  const std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
  const size_t Close = Text.rfind(')');
  if (Close == std::string::npos) return 0;
  // After the name: state and ten more fields, then utime and stime in ticks.
  std::istringstream After(Text.substr(Close + 2));
  std::string Skip;
  for (int I = 0; I < 11; ++I) After >> Skip;
  double User = 0, System = 0;
  After >> User >> System;
  return (User + System) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// Returns the first child of this process, in readdir order, whose executable path ends with
// Program, or -1 when there is none or /proc cannot be opened. The match is a plain suffix, so
// "edit" also matches "myedit".
int ChildProcessNamed(const char* Program) {
  const std::string Parent = std::to_string(::getpid());
  DIR* Proc = ::opendir("/proc");
  if (!Proc) return -1;
  int Found = -1;
  while (const dirent* Entry = ::readdir(Proc)) {
    const std::string Pid = Entry->d_name;
    if (Pid.empty() || Pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream Stat("/proc/" + Pid + "/stat");
    std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
    const size_t Close = Text.rfind(')');
    if (Close == std::string::npos) continue;
    // After the name: the state, then the parent's id.
    std::istringstream After(Text.substr(Close + 2));
    std::string State, ParentId;
    After >> State >> ParentId;
    if (ParentId != Parent) continue;
    char Target[4096];
    const ssize_t N = ::readlink(("/proc/" + Pid + "/exe").c_str(), Target, sizeof Target - 1);
    if (N <= 0) continue;
    const std::string Exe(Target, size_t(N));
    const std::string Name = Program;
    if (Exe.size() >= Name.size() && Exe.compare(Exe.size() - Name.size(), Name.size(), Name) == 0) {
      Found = std::stoi(Pid);
      break;
    }
  }
  ::closedir(Proc);
  return Found;
}

TChildCost MeasureInChild(const std::function<int()>& Body) {
  TChildCost Cost;
  int Pipe[2];
  if (::pipe(Pipe) != 0) {
    Cost.Failure = "pipe failed";
    return Cost;
  }
  // Flushing before the fork stops buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t Child = ::fork();
  if (Child < 0) {
    Cost.Failure = "fork failed";
    return Cost;
  }
  if (Child == 0) {
    ::close(Pipe[0]);
    // Resets the peak to the present resident set, so only the body counts.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    // Measured after the reset, so PeakKB is the growth of the peak above the resident set at the
    // start, not the whole footprint inherited from the parent.
    const int64_t Before = StatusKB("VmRSS");
    rusage Start{}, End{};
    ::getrusage(RUSAGE_SELF, &Start);
    const int Result = Body();
    ::getrusage(RUSAGE_SELF, &End);
    // _exit skips the destructors and exit handlers of the state copied from the parent; a failed
    // write shows up in the parent as a short read.
    const TReport Report{Result, CpuMsOf(End) - CpuMsOf(Start), StatusKB("VmHWM") - Before};
    [[maybe_unused]] const ssize_t Written = ::write(Pipe[1], &Report, sizeof Report);
    ::_exit(0);
  }
  ::close(Pipe[1]);
  // The watchdog: a body that hangs is killed, and the read below then ends.
  bool Done = false;
  // Polls every 20 ms. Killing the child closes its end of the pipe, which makes the blocking read
  // below return.
  std::thread Guard([&] {
    const auto Deadline = std::chrono::steady_clock::now() + Watchdog;
    while (!__atomic_load_n(&Done, __ATOMIC_ACQUIRE) && std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!__atomic_load_n(&Done, __ATOMIC_ACQUIRE)) ::kill(Child, SIGKILL);
  });
  TReport Report{};
  const ssize_t Read = ::read(Pipe[0], &Report, sizeof Report);
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  // Done is set only after waitpid, so the guard cannot kill a process that has already been
  // reaped.
  __atomic_store_n(&Done, true, __ATOMIC_RELEASE);
  Guard.join();
  // Success needs both a complete report and a normal exit; a short report after a normal exit
  // falls through to the last branch.
  if (Read == ssize_t(sizeof Report) && WIFEXITED(Status)) {
    Cost.Exited = true;
    Cost.Result = Report.Result;
    Cost.CpuMs = Report.CpuMs;
    Cost.PeakKB = Report.PeakKB;
  } else if (WIFSIGNALED(Status)) {
    Cost.Failure = std::string("killed by signal ") + std::to_string(WTERMSIG(Status));
  } else {
    Cost.Failure = "exited with status " + std::to_string(WEXITSTATUS(Status)) + " without a report";
  }
  return Cost;
}

double CpuBudgetMs(double Ms) {
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
  return Ms * 10;
#else
  return Ms;
#endif
}

// CPU time of the calling thread only, not of the whole process.
double ThreadCpuMs() {
  timespec T{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return T.tv_sec * 1000.0 + T.tv_nsec / 1e6;
}
