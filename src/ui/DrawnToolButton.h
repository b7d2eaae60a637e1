// A tool button painted by the toolbar painters of CompUtils instead of the
// style: the framed look (a white face in a thin frame, an accent frame when
// checked, a black one under the mouse) or the shadowed look (a raised white
// face with a soft shadow when checked or under the mouse, the window's own
// colour otherwise). Depends on CompUtils and QtWidgets; used by the tool
// palette's toolbars.
#pragma once

#include "platform/Bitmap.h"

#include <QToolButton>

#include <cstdint>

class TDrawnToolButton : public QToolButton {
public:
  enum class TLook { Frame, Shadow };

  TDrawnToolButton(TLook Look, QWidget* Parent);

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  // The painters' state bits (TToolButtonState) of the button as it is now.
  uint8_t DrawState() const;

  TLook FLook;
  // The shadowed look's face, drawn again at every paint.
  TBitmap FFace;
};
