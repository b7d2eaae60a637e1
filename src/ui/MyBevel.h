// TMyBevel: a light control that draws a separator, a line, a fill or a
// gradient, and its painter DrawBevel. Depends on the drawing helpers of ui/,
// QtWidgets.
#pragma once

#include "platform/Colors.h"
#include "platform/Types.h"

#include <QWidget>

#include <cstdint>

class QPainter;

// The styles the program's forms use.
enum class TMyBevelStyle : uint8_t { bsFill, bsLine, bsSeparator, bsGradient };

// Paints Style over Rect. Horizontal (width > height for a bevel) chooses the
// direction of lines and of the plain gradient.
void DrawBevel(QPainter& Canvas, const TRect& Rect, TMyBevelStyle Style, TColor DrawColor, TColor Color,
               bool Horizontal);

class TMyBevel : public QWidget {
  Q_OBJECT
public:
  explicit TMyBevel(QWidget* Parent = nullptr);

  TMyBevelStyle Style() const { return FStyle; }
  void SetStyle(TMyBevelStyle Value);
  TColor DrawColor() const { return FDrawColor; }
  void SetDrawColor(TColor Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const;
  void SetParentColor(bool Value);

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  TMyBevelStyle FStyle = TMyBevelStyle::bsSeparator;
  TColor FDrawColor = clBtnShadow;
};
