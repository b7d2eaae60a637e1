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

// When the layers above could not follow (LayersDone false), the background
// is taken back and the user told; then the views follow the new size.
void EndGeometryChange(TImageDialogHost& Host, bool LayersDone) {
  // A layer too large to transform leaves every layer as it was: the
  // background goes back too, so that the image stays whole.
  if (!LayersDone) Host.AnnulerFiltre(true);
  Host.TailleChangee();
  if (!LayersDone) ShowMsgDlg(Tr(TrId::GetOeMsgTooLarge), mdkWarning, {mdbOk});
}

} // namespace

bool ResizeImage(TImageDialogHost& Host, const QString& Titre, int NewL, int NewH, uint8_t Kernel, bool AllLayers) {
  const int OldW = Host.LeFond().Width(), OldH = Host.LeFond().Height();
  const double FX = double(NewL) / OldW, FY = double(NewH) / OldH;
  TLayersResult Layers;
  if (AllLayers) Layers = ScaledLayersResult(Host.Image(), FX, FY);
  return ChangeImageGeometry(
      Host, Titre, LayerBytes(NewL, NewH, Host.ModeRGBA(false)), AllLayers ? &Layers : nullptr,
      [&] {
        if (Host.ModeRGBA(false)) SetProgressPasses(2);
        ScaleBitmapAndMask(NewL, NewH, Kernel, &Host.BmpUndo(), nullptr, Host.LeBitmap(), Host.LeMasque());
        if (Kernel != 0 && !Host.Mode16M()) {
          Host.DebutAction(Tr(TrId::GetTrStaPreparingColor), true);
          ReduceColors24(Host.LeFond(), Host.NbCouleurs(), ReduceDither, nullptr);
          Host.DebutAction(QString(), true);
        }
      },
      [&] { return ScaleAllLayers(Host.LayerNav(), FX, FY); });
}

bool ChangeImageGeometry(TImageDialogHost& Host, const QString& Titre, int64_t BkgBytes, const TLayersResult* Layers,
                         const std::function<void()>& Background, const std::function<bool()>& Follow) {
  if (Layers && !Layers->Fit) {
    ShowMsgDlg(Tr(TrId::GetOeMsgTooLarge), mdkWarning, {mdbOk});
    return false;
  }
  const int64_t Needed = BkgBytes + (Layers ? Layers->Bytes : 0);
  if (!MemoryAvailable(Needed)) return false;
  TActionBracket Action(Host);
  Host.PreparerUndo(UndoKindBkgAll, Titre);
  bool LayersDone = true;
  const bool Done = GuardMemory(Host, Needed, [&] {
    if (Layers)
      if (auto* Record = dynamic_cast<TUndoAllLayers*>(Host.CurrentUndo())) Record->SaveLayers();
    Background();
    if (!Layers) return;
    TKeepProgressStart Keep;
    LayersDone = Follow();
  });
  if (!Done) return false;
  EndGeometryChange(Host, LayersDone);
  return LayersDone;
}

QString NoMemoryText(int64_t Needed) { return Format(Tr(TrId::GetOeMsgNoMemoryNew), {FormatByteSize(Needed, false)}); }

void ReportNoMemory(int64_t Needed) { ShowMsgDlg(NoMemoryText(Needed), mdkError, {mdbOk}); }

bool MemoryAvailable(int64_t Needed) {
  if (PixelMemoryAvailable(Needed)) return true;
  ReportNoMemory(Needed);
  return false;
}

bool GuardMemory(TImageDialogHost& Host, int64_t Needed, const std::function<void()>& Work) {
  try {
    Work();
    return true;
  } catch (const std::bad_alloc&) {
    // Layers that had followed go back with the background.
    if (TUndoItem* Record = Host.CurrentUndo()) Record->UndoList().UndoAll();
    Host.AnnulerFiltre(true);
    Host.TailleChangee();
    ReportNoMemory(Needed);
    return false;
  }
}
