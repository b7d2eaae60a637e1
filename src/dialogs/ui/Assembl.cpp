/*
 * Runs the dialog that pastes the clipboard image beside the current picture, on the right,
 * bottom, left or top. On Ok, BOkClick reads the clipboard, computes the enlarged size and brings
 * the clipboard mask in line with the image's RGBA mode. It then rebuilds the background under one
 * undo step and shifts the layers when the old picture has moved.
 */
#include "dialogs/ui/Assembl.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/ImageResize.h"
#include "document/Calque.h"
#include "document/ui/Past.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/ImgUtils.h"
#include "ui/RadioGroup.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TAssemblerForm::TAssemblerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("AssemblerForm"));
  setWindowTitle(DialogTitle("MenuEditionAssembler", QStringLiteral("Assembler")));
  DialogMode = TMainDialogMode::dmModal;
  auto* Main = new QVBoxLayout(this);
  RGPos = new TRadioGroup(this);
  RGPos->setObjectName(QStringLiteral("RGPos"));
  RGPos->setTitle(u' ' + TrText(TrId::GetTrLblAssemblePos, QStringLiteral("Coller le contenu du presse-papiers à")) +
                  u' ');
  RGPos->SetItems({TrText(TrId::GetTrLblRight, QStringLiteral("Droite")), TrText(TrId::GetTrLblBottom, QStringLiteral("Bas")),
                   TrText(TrId::GetTrLblLeft, QStringLiteral("Gauche")), TrText(TrId::GetTrLblTop, QStringLiteral("Haut"))});
  RGPos->SetColumns(2);
  RGPos->SetItemIndex(0);
  Main->addWidget(RGPos);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

// The dialog closes before any work; from here on, a failure only means the image is left
// unchanged.
void TAssemblerForm::BOkClick() {
  CloseOk();
  TImageDialogHost* Host = ActiveImageDialogHost();
  TEditDialogHost* Edit = EditDialogHost();
  if (!Host || !Edit) return;
  // The clipboard is read first: when it holds no image (the user is told)
  // nothing is prepared and the image stays as it was.
  TBitmap Clip, ClipMask;
  if (!ClipboardData().GetImage(Clip, ClipMask) || Clip.Empty()) return;
  const int W = Host->LeFond().Width(), H = Host->LeFond().Height(), w = Clip.Width(), h = Clip.Height();
  const int Side = RGPos->ItemIndex();
  const bool Across = Side == 0 || Side == 2;
  // Radio order Right, Bottom, Left, Top. With an 800 x 600 picture and a 200 x 300 clipboard,
  // Right gives 1000 x 600 and Bottom gives 800 x 900.
  const int NewW = Across ? W + w : std::max(W, w), NewH = Across ? std::max(H, h) : H + h;
  if (!AcceptImageSize(NewW, NewH)) return;
  const TColor F = Edit->CouleurFond();
  const bool Rgba = Host->ModeRGBA(false);
  const bool ClipHasMask = !ClipMask.Empty();
  // An RGBA image needs a mask for the pasted part, so a black one of the clipboard's size is
  // made.
  if (Rgba && !ClipHasMask) {
    NewBitmap24(ClipMask, w, h, clBlack);
  } else if (!Rgba && ClipHasMask) {
    // Where the clipboard image is transparent the palette's colour shows.
    FillColorAlpha24(ClipMask, WholeBitmapRect, Clip, 0, 0, WholeBitmapRect, F, 100);
    ClipMask.Assign(TBitmap());
  }
  // The anchor keeps the old picture in place: at the top left for Right and Bottom, at the top
  // right for Left, at the bottom left for Top. At is where the clipboard goes: (W, 0), (0, H), or
  // the origin.
  static constexpr TPosition Anchors[4] = {poTopLeft, poTopLeft, poTopRight, poBottomLeft};
  const TPoint At = Side == 0 ? TPoint{W, 0} : Side == 1 ? TPoint{0, H} : TPoint{0, 0};
  TActionBracket Action(*Host);
  // PreparerUndo must run first: the enlarged background is built from BmpUndo, the copy it keeps.
  Host->PreparerUndo(UndoKindBkgAll, Host->TitreMenu(QStringLiteral("MenuEditionAssembler")));
  NeedingMemory(int64_t(NewW) * NewH * 3, [&] {
    // Built apart, then put in place at once: a failure leaves the picture.
    TBackgroundResult Bkg(*Host);
    EnlargeCanvas(Host->BmpUndo(), Bkg.Bitmap, NewW, NewH, F, Anchors[Side]);
    CopyBitmap24(Clip, Bkg.Bitmap, At.X, At.Y);
    if (Rgba) {
      // The mask grows with white in the new area, and the clipboard's mask is placed where its
      // pixels went.
      EnlargeCanvas(Host->LeMasque(), Bkg.Mask, NewW, NewH, clWhite, Anchors[Side]);
      CopyBitmap24(ClipMask, Bkg.Mask, At.X, At.Y);
    }
    Bkg.SwapIn();
  });
  // On the left and on top the old picture moved by the clipboard's size.
  const int DX = Side == 2 ? w : 0, DY = Side == 3 ? h : 0;
  if (DX != 0 || DY != 0) {
    if (TUndoItem* Record = Host->CurrentUndo()) {
      Record->SetFlag(5, DX);
      Record->SetFlag(6, DY);
    }
    OffsetAllLayers(Host->LayerNav(), DX, DY, true);
  }
  Host->TailleChangee();
}
