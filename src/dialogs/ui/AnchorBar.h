// TAnchorBar: the 3 x 3 grid of square buttons that chooses one of nine
// anchors. Button TB<n> stands for the anchor n (its Tag, a TPosition from
// poTopLeft to poBottomRight, row by row); the chosen one shows the filled
// glyph, the others the empty one. The dialog keeps the anchor in a field of
// its own and shows it here. Depends on the raster anchors, QtWidgets.
#pragma once

#include "raster/Pixels.h"

#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

class TAnchorBar : public QWidget {
  Q_OBJECT
public:
  explicit TAnchorBar(QWidget* Parent = nullptr);
  // Value shown as the chosen anchor: its button checked and given the
  // filled glyph, every other one the empty glyph.
  void ShowPosition(TPosition Value);
  QToolButton* Button(int Index) const { return FButtons[std::size_t(Index)]; }
  // A button was clicked: the anchor of its Tag.
  std::function<void(TPosition)> OnClick;

private:
  std::array<QToolButton*, 9> FButtons{};
};
