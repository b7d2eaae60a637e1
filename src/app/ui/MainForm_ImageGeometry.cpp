// Image > Transformation's flips and turns of the background or of every
// layer, Image > Crop (a first use only shows the default selection, the
// next crops to it) and Image > Automatic crop (to the background's uniform
// or transparent border). Each is one undo step of every layer; a flip of
// every layer records its flip, a crop its shift, in the step's flags so
// that undo and redo move the other layers back and forth; a turn of every
// layer keeps each layer in a record of its own.
#include "app/ui/MainForm.h"

#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/FoncUtils.h"
#include "raster/RectUtils.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "ui/MsgDlg.h"

#include <QAction>

namespace {

// One flip or turn: its submenu, the items "Fond" and "Tous les calques",
// and the code recorded for every layer.
struct TFlipRotate {
  const char* Menu;
  const char* Background;
  const char* AllLayers;
  int Code; // 1 rows reversed, 2 columns reversed, 3 clockwise, 4 anticlockwise, 5 half turn
};

constexpr TFlipRotate FlipRotates[] = {
    {"MenuImageSymHoriz", "MenuImageSymHoriz1", "MenuImageSymHoriz2", 1},
    {"MenuImageSymVerti", "MenuImageSymVerti1", "MenuImageSymVerti2", 2},
    {"MenuImageRot90", "MenuImageRot90_1", "MenuImageRot90_2", 3},
    {"MenuImageRot270", "MenuImageRot270_1", "MenuImageRot270_2", 4},
    {"MenuImageRot180", "MenuImageRot180_1", "MenuImageRot180_2", 5},
};

bool IsQuarterTurn(int Code) { return Code == 3 || Code == 4; }
bool IsFlip(int Code) { return Code == 1 || Code == 2; }

void FlipRotateClick(TMainForm& F, const TFlipRotate& T, bool AllLayers) {
  if (!F.UneImage()) return;
  // Text is never mirrored: a flip of every layer needs it as pixels first.
  if (AllLayers && IsFlip(T.Code) && F.RefuseTextLayers()) return;
  TActionBracket Bracket(F);
  F.PreparerUndo(miBkgAll, CleanMenuCaption(F.MenuItem(QString::fromLatin1(T.Menu))->text()));
  TUndoItem* Step = F.ListeUndo().CurrentUndo();
  const bool Flip = AllLayers && IsFlip(T.Code);
  // A turn's step keeps every layer, as its undo could not turn them back
  // without new blocks.
  if (auto* Record = dynamic_cast<TUndoAllLayers*>(Step); AllLayers && !Flip && Record) Record->SaveLayers();
  // Every layer's result is built before the first one changes.
  TFlipRotation Turn(F.Image(), T.Code, AllLayers ? TFlipBackground::Included : TFlipBackground::Alone);
  // A flip's undo flips every layer back in place: told once the flip can
  // no longer fail, as the take-back of a failed step undoes it too.
  if (Flip) Step->SetFlag(7, T.Code);
  // The blocks replaced go to the step's records: its undo asks for none.
  Turn.SwapIn(Step);
  if (AllLayers) F.LayerNav()->Synchronize(false);
  if (IsQuarterTurn(T.Code)) {
    F.TailleChangee();
  } else {
    F.RefreshBitmap();
    F.LayerChanged();
  }
}

// The step just prepared changed nothing: it goes.
void DropPreparedStep(TMainForm& F) {
  F.ListeUndo().DeleteLast();
  F.MajUndoRedo();
}

void MenuImageRecadrerClick(TMainForm& F, const QObject* Sender) {
  if (!F.UneImage()) return;
  TSelectionControl* S = F.Sel();
  if (!S->Visible()) {
    S->SetBmpSelRect(F.SelectionDefaut());
    F.AfficherSelection();
    return;
  }
  TActionBracket Bracket(F);
  const bool LayerItem = Sender == F.MenuItem(QStringLiteral("PopSelRecadrer")) ||
                         Sender == F.MenuItem(QStringLiteral("MenuCalqueRecadrer"));
  if (IsBackgroundLayer(F.Image()) || !LayerItem) {
    F.PreparerUndo(miBkgAll, Tr(TrId::GetTrMnuCropImage));
    if (!CropBackgroundToSelection(F.LayerCommandHost())) {
      DropPreparedStep(F);
      return;
    }
    F.TailleChangee();
    return;
  }
  if (F.RefuseEmptySelection()) return;
  F.PreparerUndo(miLayerAll, Tr(TrId::GetTrMnuCropLayer));
  F.AfficherSelection();
  const bool Cropped = CropLayerToSelection(F.LayerCommandHost());
  F.MasquerSelection();
  if (!Cropped) DropPreparedStep(F);
  F.RefreshBitmap();
  F.LayerChanged();
}

void MenuImageRecadrerAutoClick(TMainForm& F, QObject* Sender) {
  if (!F.UneImage()) return;
  TLayerItem& Bkg = F.Image().Layers()[0];
  TRect R;
  {
    TActionBracket Bracket(F);
    F.MasquerSelection();
    F.ForceUpdateImages();
    // The background's own mask, whichever layer is current: the crop is
    // the background's.
    R = F.ModeRGBA(false) ? AutoCropRect(Bkg.Mask(), 0, 0xFFFFFF) : AutoCropRect(Bkg.Bitmap(), 33, clNone);
  }
  if (R.IsEmpty() || R == BitmapRect(Bkg.Bitmap())) {
    ShowMsgDlg(Tr(TrId::GetTrDlgMain3), mdkInformation, TMsgDlgButtons{mdbOk});
    return;
  }
  TActionBracket Bracket(F);
  const QString Titre = CleanMenuCaption(F.MenuItem(QStringLiteral("MenuImageRecadrerAuto"))->text());
  F.PreparerUndo(miBkgAll, Titre);
  TBitmap Bitmap;
  CropBitmapTo(Bkg.Bitmap(), Bitmap, R);
  F.SwapInBackground(Bitmap, R);
  F.DernierFiltre(Titre, Sender, [&F](QObject* S) { MenuImageRecadrerAutoClick(F, S); }, 0);
}

} // namespace

void TMainForm::SwapInBackground(TBitmap& Bitmap, const TRect& Kept) {
  TLayerItem& Bkg = Image().Layers()[0];
  const bool Resized = Bitmap.Width() != Bkg.Bitmap().Width() || Bitmap.Height() != Bkg.Bitmap().Height();
  TUndoItem* Step = ListeUndo().CurrentUndo();
  {
    // Both made before either replaces the background's.
    TBitmap Mask;
    CropBitmapTo(Bkg.Mask(), Mask, Kept);
    TLayersChange Change(Image());
    Change.Add(0, Bitmap, Mask, Bkg.Pos);
    Change.MakeRoom();
    Change.SwapIn(Step);
  }
  if (Kept.Left != 0 || Kept.Top != 0) {
    Step->SetFlag(5, -Kept.Left);
    Step->SetFlag(6, -Kept.Top);
    // The size changed too: TailleChangee rebuilds the layers panel.
    OffsetAllLayers(*LayerNav(), -Kept.Left, -Kept.Top, false);
  }
  if (Resized) {
    TailleChangee();
  } else {
    RefreshBitmap();
    LayerChanged();
  }
}

void TMainForm::ConnectImageGeometryCommands() {
  for (const TFlipRotate& T : FlipRotates) {
    Connect(T.Background, [this, &T] { FlipRotateClick(*this, T, false); });
    Connect(T.AllLayers, [this, &T] { FlipRotateClick(*this, T, true); });
  }
  for (const char* Name : {"MenuImageRecadrer", "PopSelRecadrer", "MenuCalqueRecadrer"}) {
    QAction* Item = MenuItem(QString::fromLatin1(Name));
    Connect(Name, [this, Item] { MenuImageRecadrerClick(*this, CommandSender(Item)); });
  }
  QAction* AutoCrop = MenuItem(QStringLiteral("MenuImageRecadrerAuto"));
  Connect("MenuImageRecadrerAuto", [this, AutoCrop] { MenuImageRecadrerAutoClick(*this, CommandSender(AutoCrop)); });
}
