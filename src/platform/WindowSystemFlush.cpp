#include "platform/WindowSystemFlush.h"

#include <QAbstractEventDispatcher>

void FlushWindowSystem() {
  // The platform plugins that queue their requests send them when the
  // dispatcher reports that it woke; telling them so sends them, and the
  // dispatcher itself processes nothing.
  if (QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance()) emit Dispatcher->awake();
}
