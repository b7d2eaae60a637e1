// The device context metafile records are played in: the mapping from
// logical units to the target, saved states, the numbered pens, brushes and
// fonts, and the drawing that records ask for. Without a canvas the player
// only follows the state, which is how the loader checks every record.
// Internal to the metafile reader.
#pragma once

#include "files/MetafileRecord.h"
#include "platform/Canvas.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace MetafileDetail {

// Thrown when playing has painted as much as a picture may: a small file of
// many huge shapes cannot keep the program drawing for minutes.
struct TBudgetSpent {};
constexpr int64_t PaintBudgetPerPixel = 256;
constexpr int MaxPenWidth = 4096;

struct TGdiObject {
  enum class TKind : uint8_t { None, Pen, Brush, Font, Other };
  TKind Kind = TKind::None;
  TPen Pen;
  TBrush Brush;
  TFont Font;
};

TGdiObject MakePen(uint32_t Style, int Width, TColor Color);
TGdiObject MakeBrush(uint32_t Style, TColor Color);
TGdiObject MakeFont(int Height, int Weight, bool Italic, bool Underline, bool StrikeOut, int Escapement,
                    const QString& Face);

// The drawing state of the device context, as saved and restored.
struct TDcState {
  int MapMode = 1; // text: one logical unit is one device pixel
  double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0; // world transform
  TPen Pen;
  TBrush Brush;
  TFont Font;
  TColor TextColor = clBlack;
  int BkMode = 2; // opaque
  uint32_t TextAlign = 0;
  double CurX = 0, CurY = 0;
};

// Plays records onto a canvas, or only checks them when there is none.
class TPlayer {
public:
  TPlayer(TCanvas* Canvas, const QString& Name);

  // The reference device to the target: T = D * S + O.
  double Sx = 1, Sy = 1, Ox = 0, Oy = 0;
  // Pixels per millimetre of the reference device, for the metric modes.
  double PxPerMmX = 96 / 25.4, PxPerMmY = 96 / 25.4;
  TDcState S;
  std::vector<TDcState> Saved;
  std::vector<TGdiObject> Objects;

  const QString& Name() const { return FName; }
  bool Drawing() const { return FCanvas != nullptr; }

  TPoint Pt(double X, double Y) const;

  void SaveDc() { Saved.push_back(S); }
  // Negative: that many states back; positive: the state of that number.
  void RestoreDc(int Relative);

  // The object of that number, the table grown to hold it.
  TGdiObject* Slot(size_t Index);
  // The lowest free slot, as Windows metafiles number their objects.
  TGdiObject* FreeSlot();
  void Select(const TGdiObject& O);
  void SelectStock(uint32_t Index);

  // ---- Drawing ----
  void MoveTo(double X, double Y) { S.CurX = X, S.CurY = Y; }
  void LineTo(double X, double Y);
  void Poly(const std::vector<double>& XY, bool Closed, bool Bezier);
  enum class TShape { Rectangle, Ellipse, RoundRect };
  void Shape(TShape Kind, double L, double T, double R, double B, double CornerW = 0, double CornerH = 0);
  // A blit without source: the rectangle filled by the raster operation.
  void PatBlt(double X, double Y, double W, double H, uint32_t Rop);
  // Source rectangle (top-down rows) of the bitmap stretched onto the
  // logical destination; negative sizes mirror.
  void DrawBitmap(const TBitmap& Bitmap, const TRect& Source, double X, double Y, double W, double H);
  void Text(double X, double Y, const QString& Text);

private:
  void PageScale(double& Kx, double& Ky) const;
  double LinearScale() const;
  void Spend(TPoint A, TPoint B);
  bool Prepare();

  TCanvas* FCanvas;
  QString FName;
  int64_t FWork = 0;
  int64_t FBudget = 0;
};

} // namespace MetafileDetail
