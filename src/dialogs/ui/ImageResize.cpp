#include "dialogs/ui/ImageResize.h"

#include "document/Calque.h"
#include "files/ColorDepth.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "platform/PixelMemory.h"
#include "raster/FoncUtils.h"
#include "ui/MsgDlg.h"
#include "raster/FilterEvent.h"
#include "raster/TransformFunc.h"

#include <new>

namespace {

// SetProgressKeepStart on for the layers' passes, off however they end.
class TKeepProgressStart {
public:
  TKeepProgressStart() { SetProgressKeepStart(true); }
  ~TKeepProgressStart() { SetProgressKeepStart(false); }
  TKeepProgressStart(const TKeepProgressStart&) = delete;
  TKeepProgressStart& operator=(const TKeepProgressStart&) = delete;
};

} // namespace

bool ResizeImage(TImageDialogHost& Host, const QString& Titre, int NewL, int NewH, uint8_t Kernel, bool AllLayers) {
  const int OldW = Host.LeFond().Width(), OldH = Host.LeFond().Height();
  const double FX = double(NewL) / OldW, FY = double(NewH) / OldH;
  TLayersResult Layers;
  if (AllLayers) Layers = ScaledLayersResult(Host.Image(), FX, FY);
  return ChangeImageGeometry(
      Host, Titre, LayerBytes(NewL, NewH, Host.ModeRGBA(false)), AllLayers ? &Layers : nullptr,
      [&](TBitmap& Bitmap, TBitmap& Mask) {
        if (Host.ModeRGBA(false)) SetProgressPasses(2);
        // The mask scaled is a copy: the live one is the case's guide and
        // the picture of the new mask, as in place.
        Mask.Assign(Host.LeMasque());
        ScaleBitmapAndMask(NewL, NewH, Kernel, &Host.BmpUndo(), nullptr, Bitmap, Mask);
        if (Kernel != 0 && !Host.Mode16M()) {
          Host.DebutAction(Tr(TrId::GetTrStaPreparingColor), true);
          ReduceColors24(Bitmap, Host.NbCouleurs(), ReduceDither, nullptr);
          Host.DebutAction(QString(), true);
        }
      },
      [&](TLayersChange& Change) { ScaleAllLayers(Change, FX, FY); });
}

bool ChangeImageGeometry(TImageDialogHost& Host, const QString& Titre, int64_t BkgBytes, const TLayersResult* Layers,
                         const std::function<void(TBitmap& Bitmap, TBitmap& Mask)>& Background,
                         const std::function<void(TLayersChange& Change)>& Follow) {
  if (Layers && !Layers->Fit) {
    ShowMsgDlg(Tr(TrId::GetOeMsgTooLarge), mdkWarning, {mdbOk});
    return false;
  }
  const int64_t Needed = BkgBytes + (Layers ? Layers->Bytes : 0);
  if (!MemoryAvailable(Needed)) return false;
  TActionBracket Action(Host);
  Host.PreparerUndo(UndoKindBkgAll, Titre);
  NeedingMemory(Needed, [&] {
    auto* Record = dynamic_cast<TUndoAllLayers*>(Host.CurrentUndo());
    // Every result is built before the first change: a failure leaves the
    // picture as it was, and its step has nothing to take back but itself.
    TLayersChange Change(Host.Image());
    TBackgroundResult Bkg(Host);
    Background(Bkg.Bitmap, Bkg.Mask);
    Change.Add(0, Bkg.Bitmap, Bkg.Mask, {0, 0});
    if (Layers) {
      TKeepProgressStart Keep;
      Follow(Change);
    }
    Change.MakeRoom();
    // The layers' records last, just before the change: a failure while
    // the results are built leaves only the background's, whose take-back
    // asks for nothing (a text layer's would render its text again).
    if (Layers && Record) Record->SaveLayers();
    // The blocks replaced go to the step's records: its undo asks for none.
    Change.SwapIn(Record);
  });
  if (Layers) Host.LayerNav().Synchronize(false);
  Host.TailleChangee();
  return true;
}

TBackgroundResult::TBackgroundResult(TImageDialogHost& Host) : FHost(Host) {
  TLayersChange::TakeTransparency(Bitmap, Host.LeFond());
}

void TBackgroundResult::SwapIn() {
  TLayersChange Change(FHost.Image());
  Change.Add(0, Bitmap, Mask, {0, 0});
  Change.MakeRoom();
  Change.SwapIn(FHost.CurrentUndo());
}

QString NoMemoryText(int64_t Needed) { return Format(Tr(TrId::GetOeMsgNoMemoryNew), {FormatByteSize(Needed, false)}); }

void ReportNoMemory(int64_t Needed) { ShowMsgDlg(NoMemoryText(Needed), mdkError, {mdbOk}); }

bool MemoryAvailable(int64_t Needed) {
  if (PixelMemoryAvailable(Needed)) return true;
  ReportNoMemory(Needed);
  return false;
}

void NeedingMemory(int64_t Needed, const std::function<void()>& Work) {
  try {
    Work();
  } catch (const std::bad_alloc&) {
    throw EPixelAllocError(Needed);
  }
}
