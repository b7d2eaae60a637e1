/*
 * Builds the enlarged background of the outer frame and the outer shadow, and finishes such a
 * change. The canvas is plain or tiled with a pattern; a masked image also gets a mask holding its
 * old mask at (X, Y). The change ends with the undo flags, the layer offsets and the size refresh.
 */
#include "dialogs/ui/OuterCanvas.h"

#include "dialogs/ui/SizeFields.h"
#include "document/Calque.h"
#include "files/PatternFile.h"
#include "raster/Bitmap24.h"
#include "ui/SpecialEdit.h"

bool ReadOuterPattern(TImageDialogHost& Host, const TPatternChoice& Choice, TPattern32& Motif) {
  return !Choice.Wanted() || LoadPatternFile(Choice.EdiMotif->Text(), Motif.Bmp(), Motif.Mask(), Host.PatternDir());
}

void MakeOuterCanvas(TImageDialogHost& Host, TBackgroundResult& Canvas, int W, int H, TColor Color,
                     const TPattern32& Motif, int X, int Y) {
  NewBitmap24(Canvas.Bitmap, W, H, Color);
  if (!Motif.BmpEmpty()) Motif.FillBmp(Canvas.Bitmap, WholeBitmapRect);
  // A repeat may reach an image whose background has a mask: the canvas
  // around the picture is opaque, as painted.
  if (!Host.ModeRGBA(false)) return;
  NewBitmap24(Canvas.Mask, W, H, clBlack);
  CopyBitmap24(Host.LeMasque(), Canvas.Mask, X, Y);
}

void EndOuterCanvas(TImageDialogHost& Host, int X, int Y) {
  // Without a current undo record the offset is not saved, but the layers still move.
  if (TUndoItem* Record = Host.CurrentUndo()) {
    Record->SetFlag(5, X);
    Record->SetFlag(6, Y);
  }
  OffsetAllLayers(Host.LayerNav(), X, Y, true);
  Host.TailleChangee();
}
