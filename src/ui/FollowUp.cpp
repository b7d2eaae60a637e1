#include "ui/FollowUp.h"

#include "platform/EventPump.h"

#include <new>

TFollowUp::TFollowUp(QObject* Owner, std::function<void()> Follow) : FFollow(std::move(Follow)), FLater(new QTimer(Owner)) {
  FLater->setSingleShot(true);
  QObject::connect(FLater, &QTimer::timeout, FLater, [this] {
    // Let through by a command's pump, the command is still under way: a
    // shortage here would be reported as its failure. Once it is over.
    if (CommandPumping()) {
      FLater->start(0);
      return;
    }
    // What only shows a change that stands fails nothing: while memory
    // stays short it comes again, as a paint does, at a pace that leaves
    // the processor to the rest.
    try {
      FFollow();
    } catch (const std::bad_alloc&) {
      FLater->start(100);
    }
  });
}

TFollowUp::~TFollowUp() { delete FLater; }

void TFollowUp::Run() {
  try {
    FFollow();
    FLater->stop();
  } catch (const std::bad_alloc&) {
    FLater->start(0);
  }
}

void TFollowUp::Later() { FLater->start(0); }
