/*
 * Builds the edge-cut dialog over the current layer's selection rectangle. PrepareImages crops
 * that rectangle into the view and turns the selection, plus the layer's own mask when it has
 * alpha, into Mask, which is copied to MaskDest. Compute recrops the view and lets DetourageFill
 * derive MaskDest from the crop and Mask using the tolerance and direction options. It then
 * softens the mask's edge according to the chosen effect, and ShowPreview paints the checkerboard
 * through MaskDest into the view. Every option change sets Changed, and Aperçu computes only when
 * it is set; on Ok the last MaskDest goes with a fresh crop to the clipboard or a new image.
 */
#include "dialogs/ui/Detour.h"

#include "dialogs/Detourage.h"
#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/ImageResize.h"
#include "document/ViewGeometry.h"
#include "document/ui/MyCustomImage.h"
#include "document/ui/Past.h"
#include "filters/Blur24.h"
#include "filters/Filtres24.h"
#include "i18n/Format.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/GreyMasks.h"
#include "raster/RectUtils.h"
#include "ui/RadioGroup.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <new>

namespace {

// A titled radio group whose item at index 1 starts selected through SetRadioIndexSilent, so both
// groups built here, effect and result, open on their second item.
TRadioGroup* NewGroup(QWidget* Parent, const char* Name, const QString& Title, const QStringList& Items) {
  auto* G = new TRadioGroup(Parent);
  G->setObjectName(QString::fromLatin1(Name));
  G->setTitle(u' ' + Title + u' ');
  G->SetItems(Items);
  SetRadioIndexSilent(G, 1);
  return G;
}

} // namespace

TDetourForm::TDetourForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("DetourForm"));
  setWindowTitle(DialogTitle("MenuEditionDetourage", QStringLiteral("Détourage optimisé")));
  DialogMode = TMainDialogMode::dmModal;
  IniOptions = ioValue | ioNoEvent;
  auto* Main = new QHBoxLayout(this);
  ImagePanel = new QWidget(this);
  ImagePanel->setObjectName(QStringLiteral("_ImagePanel"));
  auto* ImageLayout = new QVBoxLayout(ImagePanel);
  ImageLayout->setContentsMargins(0, 0, 0, 0);
  Main->addWidget(ImagePanel, 1);
  OptionsPanel = new QWidget(this);
  OptionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
  auto* Options = new QVBoxLayout(OptionsPanel);
  Main->addWidget(OptionsPanel);

  auto* Auto = new QGroupBox(u' ' + TrText(TrId::GetTrLblFindEdges, QStringLiteral("Détection de contour")) + u' ',
                             OptionsPanel);
  Auto->setObjectName(QStringLiteral("GBAuto"));
  auto* AutoLayout = new QVBoxLayout(Auto);
  LblN = new QLabel(Auto);
  // Tolerance slider from 0 to 100 with ticks every 5, starting at 12; its position goes straight
  // to DetourageFill as the tolerance.
  TBN = NewTrackBar(Auto, "TBN", 0, 100, 5, 12);
  AutoLayout->addWidget(LblN);
  AutoLayout->addWidget(TBN);
  const auto Direction = [&](const char* Name, TrId Id, const char* French) {
    auto* B = new QRadioButton(TrText(Id, QString::fromUtf8(French)), Auto);
    B->setObjectName(QString::fromLatin1(Name));
    AutoLayout->addWidget(B);
    return B;
  };
  RBHorz = Direction("RBHorz", TrId::GetTrLblHorz, "Horizontal");
  RBVert = Direction("RBVert", TrId::GetTrLblVert, "Vertical");
  RBAll = Direction("RBAll", TrId::GetTrLblBoth, "Bidirectionnel");
  // Bidirectional is the starting direction, so both of DetourageFill's direction flags begin
  // true.
  RBAll->setChecked(true);
  CBOptimised = new QCheckBox(TrText(TrId::GetTrLblOptimize, QStringLiteral("Optimiser")), Auto);
  CBOptimised->setObjectName(QStringLiteral("CBOptimised"));
  AutoLayout->addWidget(CBOptimised);
  Options->addWidget(Auto);
  RGEffet = NewGroup(OptionsPanel, "RGEffet", TrText(TrId::GetTrLblEffect, QStringLiteral("Effet")),
                     {TrText(TrId::GetTrLblNone, QStringLiteral("Aucun")),
                      TrText(TrId::GetTrLblAntialiasing, QStringLiteral("Lissage")),
                      TrText(TrId::GetTrMnuBlur, QStringLiteral("Flou")),
                      TrText(TrId::GetTrMnuProgressiveContour, QStringLiteral("Contour progressif")),
                      TrText(TrId::GetTrMnuDiffuse, QStringLiteral("Diffusion"))});
  Options->addWidget(RGEffet);
  RGResultat = NewGroup(OptionsPanel, "RGResultat", TrText(TrId::GetTrLblResult, QStringLiteral("Résultat")),
                        {TrText(TrId::GetTrLblSendToClipboard, QStringLiteral("Envoyer vers le presse-papiers")),
                         TrText(TrId::GetTrLblNewImage, QStringLiteral("Créer une nouvelle image"))});
  Options->addWidget(RGResultat);
  BApercu = new QPushButton(TrText(TrId::GetTrBtnPreview, QStringLiteral("Aperçu")), OptionsPanel);
  BApercu->setObjectName(QStringLiteral("BApercu"));
  Options->addWidget(BApercu);
  Options->addStretch(1);
  const TOkCancel Buttons = AddOkCancel(*this, *Options);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  // Run once before the handlers are connected so the tolerance label has its text from the start;
  // it also sets Changed, so the first Aperçu computes.
  TBNChange();

  TBN->OnChange = [this](QObject*) { TBNChange(); };
  for (QRadioButton* B : {RBHorz, RBVert, RBAll})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On) OptionClick();
    });
  connect(CBOptimised, &QCheckBox::toggled, this, [this] { OptionClick(); });
  RGEffet->OnClick = [this](QObject*) { OptionClick(); };
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

TDetourForm::~TDetourForm() = default;

void TDetourForm::TBNChange() {
  LblN->setText(Format(Tr(TrId::GetTrFmtTolerance), {TBN->Position()}));
  Changed = true;
}

void TDetourForm::OptionClick() { Changed = true; }

void TDetourForm::SizeDialog() {
  // Room for the crop beside the options, within the main window.
  const int Margin = 8, Options = OptionsPanel->sizeHint().width(), Button = BApercu->sizeHint().height();
  // Example: a 400 x 300 crop, an options column 200 wide and a 30-high button give W = max(400 +
  // 200 + 16 + 2, 2 x 208) = 618 and H = 300 + 30 + 24 + 2 = 356, unless the options column is
  // taller.
  int W = std::max(WorkRect.Width() + Options + 2 * Margin + 2, 2 * (Options + Margin));
  int H = std::max(WorkRect.Height() + Button + 3 * Margin + 2, OptionsPanel->sizeHint().height() + 2 * Margin);
  if (const QWidget* Owner = parentWidget()) {
    // Kept 128 pixels smaller than the owner window in each direction.
    W = std::min(W, Owner->width() - 128);
    H = std::min(H, Owner->height() - 128);
  }
  // The options column's own size wins over the owner limit, so the options keep their room even
  // under a small main window.
  resize(std::max(W, 2 * (Options + Margin)), std::max(H, OptionsPanel->sizeHint().height()));
  if (const QWidget* Owner = parentWidget())
    move(Owner->mapToGlobal(Owner->rect().center()) - QPoint(width() / 2, height() / 2));
}

void TDetourForm::CropLayer(TBitmap& Crop) const {
  const TBitmap& Layer = ImageDialogHost()->LeBitmap();
  // A white 24-bit bitmap of the work rectangle's size receives the layer's pixels at (0, 0), so
  // the crop is in crop coordinates wherever the rectangle lies in the layer.
  NewBitmap24(Crop, WorkRect.Width(), WorkRect.Height(), clWhite);
  CopyRect24(Layer, WorkRect, Crop, 0, 0, WholeBitmapRect);
}

bool TDetourForm::PrepareImages() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  TEditDialogHost* Edit = EditDialogHost();
  if (!Host || !Edit) return false;
  WorkRect = Edit->LaSelection();
  // When clipping to the layer fails, nothing is prepared and the dialog shows no preview.
  if (!ClipToBitmap(WorkRect, Host->LeBitmap())) return false;
  TSelMaskHost& Masks = Edit->SelMasks();
  // The selection mask is built for WorkRect alone, inverted when the active selection is
  // inverted.
  std::unique_ptr<TBitmap> Work = SelectionMaskOfRect(Masks, WorkRect, Masks.Sel() && Masks.Sel()->Invert(), false);
  if (!Work) return false;
  CreateCheckerBitmap(8, BkgBrush);
  CropLayer(MyImage->Bitmap());
  Mask.Swap(*Work);
  // Transparent pixels of the layer are never taken either.
  if (HasAlpha(Masks)) CombineMaskMax(Host->LeMasque(), Mask, -WorkRect.Left, -WorkRect.Top, WholeBitmapRect);
  // MaskDest starts as a copy of the selection mask, so the first preview shows the selection
  // alone until Compute runs.
  MaskDest.Assign(Mask);
  MyImage->BitmapChanged();
  return true;
}

void TDetourForm::FormShow() {
  Changed = true;
  // A new view is made on each show; ReleaseImages deletes it, after Ok or when the dialog hides
  // without Ok.
  MyImage = new TMyCustomImage(ImagePanel);
  MyImage->SetMarge(0);
  MyImage->Centered = true;
  ImagePanel->layout()->addWidget(MyImage);
  // Without a host or selection nothing more runs: Mask and MaskDest stay empty, Compute and
  // ShowPreview return at once, and Ok just closes.
  if (!PrepareImages()) return;
  SizeDialog();
  ShowPreview();
}

// After an Ok the result is made from the images first (BOkClick).
void TDetourForm::FormHide() {
  if (!DialogOk) ReleaseImages();
}

void TDetourForm::ReleaseImages() {
  // Deleting the view also takes it out of ImagePanel's layout.
  delete MyImage;
  MyImage = nullptr;
  // Emptied bitmaps mark the dialog as holding no result for BOkClick, Compute and ShowPreview.
  BkgBrush.Assign(TBitmap());
  Mask.Assign(TBitmap());
  MaskDest.Assign(TBitmap());
}

void TDetourForm::ShowPreview() {
  if (!MyImage || MaskDest.Empty()) return;
  // Every removed pixel shows the checkerboard.
  TBitmap Kept;
  Kept.Assign(MaskDest);
  // The negation works on a copy so MaskDest stays as the result will use it.
  Negative24(Kept, WholeBitmapRect);
  // The checkerboard goes into the view's own bitmap, overwriting crop pixels; only CropLayer
  // brings the layer's pixels back.
  FillPatternMask24(Kept, WholeBitmapRect, MyImage->Bitmap(), 0, 0, WholeBitmapRect, BkgBrush, 100);
  MyImage->InvalidateView();
}

void TDetourForm::RestoreView() {
  // Needed before each Compute because ShowPreview has painted the checkerboard into this bitmap.
  if (MyImage) CropLayer(MyImage->Bitmap());
}

void TDetourForm::Compute() {
  if (!MyImage || Mask.Empty()) return;
  // DetourageFill must read the layer's pixels, not the last preview's checkerboard. Horizontal
  // passes false as its second direction flag, Vertical false as its first, and Bidirectional true
  // for both.
  RestoreView();
  // The masks are made here to the image's size and format: a failed fill
  // is memory short, and the result made of the mask before would be wrong.
  if (DetourageFill(MyImage->Bitmap(), Mask, TBN->Position(), !RBVert->isChecked(), !RBHorz->isChecked(),
                    CBOptimised->isChecked(), WholeBitmapRect, MaskDest) == DetourageFailed)
    throw std::bad_alloc();
  // Shrinking the kept part by n lets the removed part bite n pixels into
  // the object before the edge is softened.
  switch (RGEffet->ItemIndex()) {
  // Index 0, Aucun, keeps the fill's mask as it is (default branch); the other effects shrink by
  // 1, 1, 3 or 2 pixels before their softening.
  case 1:
    GrowShrinkMask(MaskDest, -1, WholeBitmapRect, false);
    FeatherMask(MaskDest, WholeBitmapRect, 33);
    break;
  case 2:
    GrowShrinkMask(MaskDest, -1, WholeBitmapRect, false);
    Soften24(MaskDest, 100, true, WholeBitmapRect);
    break;
  case 3:
    GrowShrinkMask(MaskDest, -3, WholeBitmapRect, false);
    GaussianBlurRadius(MaskDest, 6, WholeBitmapRect);
    break;
  case 4:
    GrowShrinkMask(MaskDest, -2, WholeBitmapRect, false);
    Diffuse24(MaskDest, 4, 0, WholeBitmapRect);
    break;
  default:
    break;
  }
  // Cleared only after a full compute: a bad_alloc from the fill leaves Changed set, so the next
  // Aperçu tries again.
  Changed = false;
  ShowPreview();
}

void TDetourForm::BApercuClick() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  // With nothing changed since the last compute, MaskDest already matches the options.
  if (!Changed || !Host) return;
  // Compute runs inside the host's action bracket for the whole call, including when it throws.
  TActionBracket Action(*Host);
  Compute();
}

void TDetourForm::ResultNewImage() {
  TImageDialogHost& Host = *ImageDialogHost();
  // The new image keeps the source's horizontal resolution, read before the new image is made.
  const double Resolution = Host.Image().ResolutionX;
  TMyImageLayered Doc;
  TBitmap Crop;
  // A fresh crop, since the view's bitmap holds the checkerboard preview.
  CropLayer(Crop);
  Doc.AddBackground(&Crop, &MaskDest, QStringLiteral("#0"));
  // When NouvelleImage gives no image, nothing else is updated.
  if (TMyImageLayered* Made = Host.NouvelleImage(Doc)) {
    Made->ResolutionX = Resolution;
    Host.AfficherInfos();
    Host.MajMenus();
  }
}

void TDetourForm::ResultClipboard() {
  TBitmap Crop;
  CropLayer(Crop);
  // The clipboard gets the fresh crop, MaskDest as its mask and the source's horizontal
  // resolution.
  ClipboardData().Assign(&Crop, &MaskDest, ImageDialogHost()->Image().ResolutionX);
}

void TDetourForm::BOkClick() {
  // Without a prepared image there is no result; closing without Ok lets FormHide release.
  if (!MyImage || MaskDest.Empty()) {
    close();
    return;
  }
  // CloseOk comes first so FormHide keeps the images; BApercuClick then brings MaskDest up to date
  // with any option changed since the last preview.
  CloseOk();
  BApercuClick();
  // Index 1 is the new-image item; any other index sends the result to the clipboard.
  if (RGResultat->ItemIndex() == 1)
    ResultNewImage();
  else
    ResultClipboard();
  // Released here, since FormHide skipped it after Ok.
  ReleaseImages();
}
