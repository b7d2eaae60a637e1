// The rows of an image window's layers panel as a person reaches them: the
// point of a layer's row, and a row dragged onto another through the
// window, the press, moves and release as the window system delivers them.
// They allocate nothing of the test's own beyond Qt's events.
#pragma once

#include "document/ui/LayerNavigator.h"

#include <QPoint>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

// The point of layer Index's row (its caption's height); a test failure
// when the row is not shown.
inline QPoint PanelRow(TLayerNavigator& Nav, int Index) {
  for (int Y = 0; Y < Nav.height(); ++Y)
    if (Nav.ItemAtPos(Nav.width() / 2, Y) == Index) return {Nav.width() / 2, Y + 4};
  ADD_FAILURE() << "layer " << Index << " has no row in the layers panel " << Nav.width() << "x" << Nav.height()
                << " visible " << Nav.isVisible() << " rows " << Nav.ThumbCount() << " top " << Nav.TopItem();
  return {};
}

// Layer From's row dragged onto layer To's row; From onto itself is a drag
// that leaves and comes back.
inline void DragPanelRow(TLayerNavigator& Nav, int From, int To) {
  QWindow* Window = Nav.window()->windowHandle();
  const auto At = [&](QPoint P) { return Window->mapFromGlobal(Nav.mapToGlobal(P)); };
  const QPoint A = PanelRow(Nav, From), B = PanelRow(Nav, To);
  QTest::mousePress(Window, Qt::LeftButton, {}, At(A));
  QTest::mouseMove(Window, At(A + QPoint(0, B.y() > A.y() ? 6 : -6)));
  QTest::mouseMove(Window, At(B));
  QTest::mouseRelease(Window, Qt::LeftButton, {}, At(B));
}
