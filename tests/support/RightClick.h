// A right click as the window system delivers it. The events go in through
// the widget's window, not to the widget itself, so that Qt does what it
// does with a real mouse: it picks the widget under the pointer (passing
// over those transparent to the mouse), sends the context-menu event right
// after the press (on X11 and offscreen alike, before the release), keeps
// the mouse on the widget that took the press, and gives the release to a
// popup menu that opened in between, which then holds the mouse. An event
// sent straight to a widget misses the context-menu event and the way it
// climbs to the parents: every right click of the tests goes through here.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// Whether a context-menu event reached a widget while it lives.
class TContextMenuSeen : public QObject {
public:
  TContextMenuSeen() { qApp->installEventFilter(this); }
  ~TContextMenuSeen() override { qApp->removeEventFilter(this); }
  TContextMenuSeen(const TContextMenuSeen&) = delete;
  TContextMenuSeen& operator=(const TContextMenuSeen&) = delete;
  bool Seen = false;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::ContextMenu && Watched->isWidgetType()) Seen = true;
    return false;
  }
};

// Presses the right button at the first point of Path (points of Target,
// which must be on screen), moves through the others with the button held,
// runs WhileHeld, and releases at the last point. Answers the popup menu
// left open, or nullptr. The other buttons keep the state the test's
// earlier presses gave them.
inline QMenu* RightClick(QWidget* Target, std::initializer_list<QPoint> Path, Qt::KeyboardModifiers Keys = {},
                         const std::function<void()>& WhileHeld = {}) {
  QWindow* Window = Target->window()->windowHandle();
  if (!Window || !Target->isVisible() || Path.size() == 0) {
    ADD_FAILURE() << "a right click needs a point on a widget on screen";
    return nullptr;
  }
  const auto InWindow = [Target, Window](QPoint P) { return Window->mapFromGlobal(Target->mapToGlobal(P)); };
  const QPoint* P = Path.begin();
  {
    TContextMenuSeen Menu;
    QTest::mousePress(Window, Qt::RightButton, Keys, InWindow(*P));
    EXPECT_TRUE(Menu.Seen) << "the press brings the context-menu event";
  }
  for (++P; P != Path.end(); ++P) QTest::mouseMove(Window, InWindow(*P));
  if (WhileHeld) WhileHeld();
  QTest::mouseRelease(Window, Qt::RightButton, Keys, InWindow(*(Path.end() - 1)));
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

inline QMenu* RightClick(QWidget* Target, QPoint At, Qt::KeyboardModifiers Keys = {}) {
  return RightClick(Target, {At}, Keys);
}
