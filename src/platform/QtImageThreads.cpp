#include "platform/QtImageThreads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

void StartQtImageThreads() {
  QThreadPool* Pool = QThreadPool::globalInstance();
  Pool->setExpiryTimeout(-1);
  const int Count = Pool->maxThreadCount();
  // Each part holds its thread until all have started, so that every part
  // gets a thread of its own. The semaphores outlive this call: a part whose
  // thread was refused runs later, on a thread that is free again.
  struct TGate {
    QSemaphore Started, Go;
  };
  const auto Gate = std::make_shared<TGate>();
  for (int I = 0; I < Count; ++I)
    Pool->start([Gate] {
      Gate->Started.release();
      Gate->Go.acquire();
    });
  Gate->Started.tryAcquire(Count, 5000);
  Gate->Go.release(Count);
}
