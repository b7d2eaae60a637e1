#include "ui/FollowUp.h"

#include <new>

TFollowUp::TFollowUp(QObject* Owner, std::function<void()> Follow) : FFollow(std::move(Follow)), FLater(new QTimer(Owner)) {
  FLater->setSingleShot(true);
  FLater->setInterval(0);
  QObject::connect(FLater, &QTimer::timeout, FLater, [this] { FFollow(); });
}

TFollowUp::~TFollowUp() { delete FLater; }

void TFollowUp::Run() {
  try {
    FFollow();
  } catch (const std::bad_alloc&) {
    FLater->start();
  }
}
