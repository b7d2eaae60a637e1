#include "ui/PaintGuard.h"

#include "platform/WindowSystemFlush.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

bool PaintUnderWay() {
  // Qt marks a widget for the length of its paint event, whichever way the
  // paint came (the window system, a repaint, a grab).
  const QWidgetList Widgets = QApplication::allWidgets();
  return std::any_of(Widgets.cbegin(), Widgets.cend(),
                     [](const QWidget* W) { return W->testAttribute(Qt::WA_WState_InPaintEvent); });
}

void RepaintNow(QWidget& Widget) {
  if (PaintUnderWay()) {
    Widget.update();
    return;
  }
  Widget.repaint();
  FlushWindowSystem();
}
