#include "platform/DroppedFailure.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {

void WriteLine(const char* Where, const char* What) noexcept {
  // The program's name takes memory, which may be what ran out: the line
  // goes without it then.
  try {
    std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(QCoreApplication::applicationName()), Where, What);
  } catch (...) {
    std::fprintf(stderr, "%s: %s\n", Where, What);
  }
}

} // namespace

void DropFailure(const char* Where) noexcept {
  // Outside a handler there is nothing to rethrow.
  if (!std::current_exception()) {
    WriteLine(Where, "unknown exception");
    return;
  }
  // The text is read while the failure is held, here.
  try {
    throw;
  } catch (const std::exception& E) {
    WriteLine(Where, E.what());
  } catch (...) {
    WriteLine(Where, "unknown exception");
  }
}
