// MyImage::TMyImage: a picture control for small bitmaps (previews, strips,
// swatches) shown at their own size, at the top-left corner or centred; a
// transparent bitmap leaves its key colour out. Depends on platform bitmaps,
// QtWidgets.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Colors.h"
#include "platform/Types.h"

#include <QWidget>

namespace MyImage {

class TMyImage : public QWidget {
  Q_OBJECT
public:
  explicit TMyImage(QWidget* Parent = nullptr);

  // The picture, always 24 bits per pixel. An owner that draws into it
  // directly calls UpdateBitmap afterwards.
  const TBitmap& Bitmap() const { return FBitmap; }
  TBitmap& Bitmap() { return FBitmap; }
  // Copies Value, converts the copy to 24 bits and shows it.
  void SetBitmap(const TBitmap& Value);
  void UpdateBitmap();

  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const;
  void SetParentColor(bool Value);

  // Where the picture goes: its own size, moved to the middle with Center.
  TRect DestRect() const;

signals:
  void Click();
  void DblClick();

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
  void PictureChanged();
  QImage Rendered() const;

  TBitmap FBitmap;
  bool FCenter = false;
  bool FDrawing = false;
};

} // namespace MyImage
