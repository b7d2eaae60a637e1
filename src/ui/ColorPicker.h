// TColorPicker: the swatch control of a colour field, which owns and drops
// the palette TColorPopup, and the program-wide state the colour controls
// share (palette colours, default colour, last drop time). Depends on the
// palette, the clock seam, the drawing helpers of ui/, QtWidgets.
#pragma once

#include "platform/Colors.h"
#include "ui/ControlEvents.h"

#include <QWidget>

#include <functional>

class TColorPopup;

// ---- Program-wide state ---------------------------------------------------------

// The palette's background, outline and frame (selected and hovered cells):
// window, button shadow and highlight until the main window sets them.
inline TColor ColorPopupBackColor = clWindow;
inline TColor ColorPopupOutlineColor = clBtnShadow;
inline TColor ColorPopupFrameColor = clHighlight;
void SetColorPopupColors(TColor Back, TColor Outline, TColor Frame);
// The colour of the palette's default button; clNone: none, the button shows
// its text.
TColor ColorPickerDefaultColor();
void SetColorPickerDefaultColor(TColor Color);
// A drop-down arrow ignores clicks this soon after a palette opened or closed,
// so the click that closes a palette does not reopen it.
bool ColorDropTooSoon();

using TDropChangingEvent = std::function<void(QObject* Sender, bool& Allowed)>;
using TChangingColor = std::function<void(QObject* Sender, TColor& Color)>;

class TColorPicker : public QWidget {
  Q_OBJECT
public:
  // Creates its palette, a child window that goes with it.
  explicit TColorPicker(QWidget* Parent = nullptr);

  // A different colour is offered to OnChangingColor first (clNone from it
  // refuses the change); an accepted one is stored, repainted, selected in an
  // open palette, and OnChange fires.
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  // Opening hands SelectionColor to the palette and shows it; closing hides
  // it. OnDropChanging may refuse either; OnDropChanged follows.
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  QString CustomText() const;
  void SetCustomText(const QString& Value);
  QString DefaultText() const;
  void SetDefaultText(const QString& Value);
  TColorPopup* Popup() const { return FColorPopup; }

  // Writes the program-wide default colour (unless none), then fires
  // OnDefaultSelect.
  virtual void DoDefaultSelect();

  TNotifyEvent OnChange;
  TNotifyEvent OnClick;
  TNotifyEvent OnDefaultSelect;
  TNotifyEvent OnDropChanged;
  TDropChangingEvent OnDropChanging;
  TChangingColor OnChangingColor;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  bool FDroppedDown = false;
  TColor FSelectionColor = clBlack;
  TColorPopup* FColorPopup = nullptr;
  bool FPressed = false;
};
