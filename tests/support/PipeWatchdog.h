// A named pipe handed to code that must never wait on it, watched so that
// a test fails rather than hangs: should the code open the pipe and wait
// for a writer or a reader longer than WaitTimeout, the watchdog opens the
// other end, the wait ends, and Stop reports it.
#pragma once

#include "support/WaitFor.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class TPipeWatchdog {
public:
  explicit TPipeWatchdog(const QString& Pipe, std::chrono::milliseconds Patience = WaitTimeout)
      : FPath(QFile::encodeName(Pipe).toStdString()), FThread([this, Patience] { Run(Patience); }) {}
  ~TPipeWatchdog() { Stop(); }
  TPipeWatchdog(const TPipeWatchdog&) = delete;
  TPipeWatchdog& operator=(const TPipeWatchdog&) = delete;

  // Ends the watch; true when something waited on the pipe until the
  // watchdog ended the wait.
  bool Stop() {
    {
      const std::lock_guard<std::mutex> Lock(FMutex);
      FStopped = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
    return FFired;
  }

private:
  void Run(std::chrono::milliseconds Patience) {
    std::unique_lock<std::mutex> Lock(FMutex);
    if (FWake.wait_for(Lock, Patience, [this] { return FStopped; })) return;
    FFired = true;
    // A reader of ours first: a writer that waited goes on, and our writer
    // opens without waiting; closed at once, it gives a reader that waited
    // the end of the file.
    const int Reader = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int Writer = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (Writer >= 0) ::close(Writer);
    // What a writer writes is drained until the watch ends, so that it never
    // writes into a pipe without a reader.
    char Buffer[4096];
    while (!FWake.wait_for(Lock, std::chrono::milliseconds(10), [this] { return FStopped; }))
      while (Reader >= 0 && ::read(Reader, Buffer, sizeof Buffer) > 0) {
      }
    if (Reader >= 0) ::close(Reader);
  }

  std::string FPath;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopped = false;
  bool FFired = false;
  std::thread FThread; // last: started once the rest is in place
};
