#include "ui/PaintGuard.h"

#include "platform/WindowSystemFlush.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <exception>

bool PaintUnderWay() {
  // Qt marks a widget for the length of its paint event, whichever way the
  // paint came (the window system, a repaint, a grab).
  const QWidgetList Widgets = QApplication::allWidgets();
  return std::any_of(Widgets.cbegin(), Widgets.cend(),
                     [](const QWidget* W) { return W->testAttribute(Qt::WA_WState_InPaintEvent); });
}

void RepaintNow(QWidget& Widget) {
  // A paint inside a paint waits for the loop; so does one asked while a
  // failure unwinds (a command's brackets ending), which must reach its
  // report before anything else can fail.
  if (std::uncaught_exceptions() > 0 || PaintUnderWay()) {
    Widget.update();
    return;
  }
  Widget.repaint();
  FlushWindowSystem();
}
