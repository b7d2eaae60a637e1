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
#include <stdexcept>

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
  NeedingMemory(Needed, [&] {
    if (Layers)
      if (auto* Record = dynamic_cast<TUndoAllLayers*>(Host.CurrentUndo())) Record->SaveLayers();
    Background();
    if (!Layers) return;
    TKeepProgressStart Keep;
    // Their sizes were checked above; a layer that cannot follow after all
    // fails the change, and its step takes the background back too.
    if (!Follow()) throw std::runtime_error(Tr(TrId::GetOeMsgTooLarge).toStdString());
  });
  Host.TailleChangee();
  return true;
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
