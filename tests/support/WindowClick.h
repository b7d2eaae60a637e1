// A left click as the window system delivers it: through the widget's
// window, so that the application object dispatches it (it picks the widget
// under the pointer, as with a real mouse) and a failure in its handler
// ends where the program's own events end.
#pragma once

#include "support/WaitFor.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The window of Target (which must be on screen) and At, its centre by
// default, in that window; no window when Target is not on screen.
inline std::pair<QWindow*, QPoint> WindowPoint(QWidget* Target, QPoint At) {
  QWindow* Window = Target->window()->windowHandle();
  if (!Window || !Target->isVisible()) {
    ADD_FAILURE() << "a click needs a widget on screen";
    return {nullptr, QPoint()};
  }
  if (At == QPoint(-1, -1)) At = Target->rect().center();
  return {Window, Window->mapFromGlobal(Target->mapToGlobal(At))};
}

// Clicks Target (which must be on screen) at At, its centre by default.
inline void ClickThroughWindow(QWidget* Target, QPoint At = QPoint(-1, -1)) {
  const auto [Window, InWindow] = WindowPoint(Target, At);
  if (!Window) return;
  QTest::mousePress(Window, Qt::LeftButton, {}, InWindow);
  QTest::mouseRelease(Window, Qt::LeftButton, {}, InWindow);
}

// A double click there: two clicks close enough in time that the
// application makes the second a double click.
inline void DoubleClickThroughWindow(QWidget* Target, QPoint At = QPoint(-1, -1)) {
  const auto [Window, InWindow] = WindowPoint(Target, At);
  if (Window) QTest::mouseDClick(Window, Qt::LeftButton, {}, InWindow);
}

// A click whose handler fails: the failure unwinds through Qt's own frames,
// which are built without exceptions, up to the application's net; their
// locals (a copy of the event, a list, the counters of guards) stay behind,
// a few bytes for each failure. They are not the program's leaks: the leak
// check ignores what is allocated during this one click.
inline void FailingClickThroughWindow(QWidget* Target, QPoint At = QPoint(-1, -1)) {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler QtFrames;
#endif
  ClickThroughWindow(Target, At);
}

// A key pressed and released as the window system delivers it: to the
// window of Target (which must be on screen), whose focus widget takes it
// (Target's own or, when none has the focus, the window itself). Its handler
// may fail, as above.
inline void FailingKeyThroughWindow(QWidget* Target, Qt::Key Key) {
  QWindow* Window = Target->window()->windowHandle();
  if (!Window || !Target->isVisible()) {
    ADD_FAILURE() << "a key needs a window on screen";
    return;
  }
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler QtFrames;
#endif
  QTest::keyClick(Window, Key);
}

// Command run from a posted event, as a click on a menu item runs it (for
// an item deep in submenus, or a command that must meet a shortage of its
// own, made inside it): a failure in it ends in the application's net. The
// leak check ignores that one event, as above.
inline void FailingInEvent(const std::function<void()>& Command) {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler QtFrames;
#endif
  bool Started = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        Started = true;
        Command();
      },
      Qt::QueuedConnection);
  // The event runs whole inside one round of the loop.
  EXPECT_TRUE(WaitUntil([&] { return Started; }));
}
