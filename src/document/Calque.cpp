// The state tests, the default layer name and the choice of the current layer.
#include "document/Calque.h"

#include "document/TxtData.h"
#include "raster/Transparency.h"

#include <QStringList>

#include <algorithm>

namespace {

// True only when there is a current layer and P holds for it, so the state tests answer false
// without one.
template <typename Pred> bool CurrentIs(const TMyImageLayered& Image, Pred P) {
  const TLayerItem* L = Image.CurrentLayer();
  return L && P(*L);
}

// Whether P holds for at least one layer; false when there are no layers.
template <typename Pred> bool AnyLayer(const TMyImageLayered& Image, Pred P) {
  const TLayerList& Layers = Image.Layers();
  for (int I = 0; I < Layers.Count(); ++I)
    if (P(Layers[I])) return true;
  return false;
}

} // namespace

bool IsTextLayer(const TMyImageLayered& Image) {
  return CurrentIs(Image, [](const TLayerItem& L) {
    // The layer must be a data layer whose data is text; other kinds of data do not count.
    return L.LayerType == ltData && dynamic_cast<const TTextData*>(L.Data()) != nullptr;
  });
}

// Only the index is checked: index 0 is the background.
bool IsBackgroundLayer(const TMyImageLayered& Image) { return Image.LayerIndex() == 0; }

bool IsLayerLockedOrHidden(const TMyImageLayered& Image) {
  return CurrentIs(Image, [](const TLayerItem& L) { return L.Locked || !L.Visible; });
}

bool IsLayerLocked(const TMyImageLayered& Image) {
  return CurrentIs(Image, [](const TLayerItem& L) { return L.Locked; });
}

bool IsLayerVisible(const TMyImageLayered& Image) {
  return CurrentIs(Image, [](const TLayerItem& L) { return L.Visible; });
}

bool IsNonBitmapLayer(const TMyImageLayered& Image) {
  return CurrentIs(Image, [](const TLayerItem& L) { return L.LayerType != ltBitmap; });
}

bool CanChangeBlendMode(const TMyImageLayered& Image) {
  // The index must be above 0, so the background's blend mode is never changed here.
  return Image.LayerIndex() > 0 && !IsLayerLockedOrHidden(Image) &&
         CurrentIs(Image, [](const TLayerItem& L) { return L.LayerType != ltAdjust; });
}

bool AnyLayerVisible(const TMyImageLayered& Image) {
  return AnyLayer(Image, [](const TLayerItem& L) { return L.Visible; });
}

bool HasDataLayer(const TMyImageLayered& Image) {
  return AnyLayer(Image, [](const TLayerItem& L) { return L.LayerType == ltData; });
}

bool HasVisibleAndHiddenLayers(const TMyImageLayered& Image) {
  // True only when visible and hidden layers both exist.
  return AnyLayerVisible(Image) && AnyLayer(Image, [](const TLayerItem& L) { return !L.Visible; });
}

bool AllLayersBitmapOrData(const TMyImageLayered& Image) {
  // True for an image without layers.
  return !AnyLayer(Image, [](const TLayerItem& L) { return L.LayerType != ltBitmap && L.LayerType != ltData; });
}

QString NextLayerName(const TMyImageLayered& Image) {
  QStringList Numbers;
  const TLayerList& Layers = Image.Layers();
  for (int I = 0; I < Layers.Count(); ++I) {
    const QString& C = Layers[I].Caption;
    if (!C.startsWith(QLatin1Char('#'))) continue;
    bool Ok = false;
    // At most three characters after '#' are read: "#12a" fails to parse and counts as 0, and
    // "#1234" reads as 123.
    int N = C.mid(1, 3).toInt(&Ok);
    if (!Ok) N = 0;
    // Padded to three digits so that sorting the text sorts the numbers: 007, 012, 100.
    Numbers << QString::asprintf("%.3d", N);
  }
  int Next = 1;
  if (!Numbers.isEmpty()) {
    Numbers.sort();
    // The highest number plus one: captions #2 and #7 give #8.
    Next = Numbers.last().toInt() + 1;
  }
  return QLatin1Char('#') + QString::number(Next);
}

void SelectLayer(LayerNavigator& Nav, int Index) {
  Nav.Image().SetLayerIndex(Index);
  Nav.ResetLayerIndex();
}

void SelectNextLayer(LayerNavigator& Nav) {
  const TMyImageLayered& Image = Nav.Image();
  const int Count = Image.Layers().Count();
  if (Count == 0) return;
  // From the top layer this wraps round to the background.
  SelectLayer(Nav, Image.LayerIndex() + 1 >= Count ? 0 : Image.LayerIndex() + 1);
}

void SelectPreviousLayer(LayerNavigator& Nav) {
  const TMyImageLayered& Image = Nav.Image();
  const int Count = Image.Layers().Count();
  if (Count == 0) return;
  // From the background, or with no current layer, this wraps round to the top layer.
  SelectLayer(Nav, Image.LayerIndex() <= 0 ? Count - 1 : Image.LayerIndex() - 1);
}

void ShowAllLayers(LayerNavigator& Nav, bool Show) {
  const TLayerList& Layers = Nav.Image().Layers();
  if (Layers.Count() == 0) return;
  // Hiding starts at index 1 so the background stays visible, while showing covers every layer.
  for (int I = Show ? 0 : 1; I < Layers.Count(); ++I) Layers[I].Visible = Show;
  Nav.Image().Invalidate();
  Nav.Synchronize(false);
}

void InsertBackgroundLayer(LayerNavigator& Nav, const TBitmap& Bitmap, bool TransparentBkg) {
  TMyImageLayered& Image = Nav.Image();
  const int Count = Image.Layers().Count();
  if (Count == 0) return;
  // The caption, whether there was a mask, and the current index are kept so that they can be
  // restored if the insertion fails.
  const QString Caption = Image.Layers()[0].Caption;
  const bool HadMask = !Image.Layers()[0].Mask().Empty();
  const int Index = Image.LayerIndex();
  // The background is renamed before the insertion, and the catch gives the old name back.
  Image.Layers()[0].Caption = NextLayerName(Image);
  try {
    Nav.InsertNewBackground(&Bitmap, nullptr, TransparentBkg, QStringLiteral("#0"));
  } catch (...) {
    // If the new layer got in before the failure, it is removed, and the former background gets
    // back its caption, its mask state and the index.
    if (Image.Layers().Count() > Count) {
      RemoveInsertedBackground(Nav, HadMask, Caption, Index);
    } else {
      // The insertion failed before any layer was added: a mask made meanwhile for a background
      // that had none is released.
      if (!HadMask) Image.Layers()[0].Mask().ReleaseImage();
      Image.Layers()[0].Caption = Caption;
    }
    // The panel's rows are made again when it is next drawn.
    Nav.Synchronize(false);
    // The failure still reaches the caller, with the stack put back as it was.
    throw;
  }
}

void RemoveInsertedBackground(LayerNavigator& Nav, bool KeepMask, const QString& Caption, int LayerIndex) {
  TMyImageLayered& Image = Nav.Image();
  // Deletes the inserted background; the mask made for the former background is dropped unless
  // KeepMask is set.
  Nav.DeleteBackground(!KeepMask);
  Image.Layers()[0].Caption = Caption;
  // An index out of range leaves the current layer wherever DeleteBackground put it.
  if (LayerIndex >= 0 && LayerIndex < Image.Layers().Count()) Image.SetLayerIndex(LayerIndex);
  Nav.ResetLayerIndex();
}

void RemoveNewLayer(LayerNavigator& Nav, int Index) {
  // The background and indices out of range are refused.
  if (Index <= 0 || Index >= Nav.Image().Layers().Count()) return;
  Nav.DeleteLayer(Index);
  Nav.Image().SetLayerIndex(Index - 1);
  Nav.ResetLayerIndex();
}

int AddLayerFromBitmap(LayerNavigator& Nav, const QString& Caption, const TBitmap& Bitmap, const TBitmap* Mask,
                       TPoint Pos) {
  // When a mask is given, Bitmap is used as it is.
  if (Mask) return Nav.AddLayer(&Bitmap, Mask, Pos, 100, Caption);
  TBitmap Bmp24, Alpha;
  // Otherwise the bitmap is split into 24-bit colours and a mask, and the layer gets no mask when
  // the extraction yields none.
  ExtractTransparencyMask(Bitmap, Bmp24, Alpha);
  return Nav.AddLayer(&Bmp24, Alpha.Empty() ? nullptr : &Alpha, Pos, 100, Caption);
}

int AddColorLayer(LayerNavigator& Nav, const QString& Caption, TColor Color, TOpacityRange Opacity, bool Invert) {
  return Nav.AddLayerColor(Color, Opacity, Invert, Caption);
}

int AddAdjustLayer(LayerNavigator& Nav, const QString& Caption, const TAdjustLayerInfos& Infos,
                   TOpacityRange Opacity) {
  return Nav.AddLayerAdjust(Infos, Opacity, Caption);
}

void DeleteCurrentLayer(LayerNavigator& Nav) {
  // With no current layer (index below 0), nothing is deleted.
  if (Nav.Image().LayerIndex() >= 0) Nav.DeleteLayer(Nav.Image().LayerIndex());
}

int DuplicateCurrentLayer(LayerNavigator& Nav) {
  TMyImageLayered& Image = Nav.Image();
  const int Current = Image.LayerIndex();
  if (Current < 0) return -1;
  // DuplicateLayer answers the copy's index, or a value below 0 when it fails.
  const int Index = Image.DuplicateLayer(Current, NextLayerName(Image));
  if (Index < 0) return -1;
  // The panel has no thumbnail for the copy yet and would refuse to move
  // it: the stack is reordered here and the panel rebuilt from it.
  Image.Layers().Move(Index, Current + 1);
  // The copy sits just above the original and becomes the current layer.
  Image.SetLayerIndex(Current + 1);
  try {
    Nav.Synchronize(true);
    Nav.ResetLayerIndex();
  } catch (...) {
    // Memory short for the thumbnails: the copy goes again, and the panel
    // is rebuilt when it is next drawn.
    Image.Layers().Delete(Current + 1);
    Image.SetLayerIndex(Current);
    Nav.Synchronize(false);
    Nav.ResetLayerIndex();
    // Rethrown once the copy is gone and the original is current again.
    throw;
  }
  return Current + 1;
}
