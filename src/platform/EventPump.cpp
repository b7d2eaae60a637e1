/*
 * Counts nested PumpEvents calls in a plain global, and the guard object keeps the count right
 * even when an event handler throws.
 */
#include "platform/EventPump.h"

#include <QCoreApplication>

namespace {

int GPumps = 0;

} // namespace

void PumpEvents(QEventLoop::ProcessEventsFlags Flags) {
  struct TPumping {
    TPumping() { ++GPumps; }
    ~TPumping() { --GPumps; }
    TPumping(const TPumping&) = delete;
    TPumping& operator=(const TPumping&) = delete;
  } Pumping;
  QCoreApplication::processEvents(Flags);
}

bool CommandPumping() { return GPumps > 0; }
