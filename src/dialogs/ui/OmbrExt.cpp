/*
 * Builds the outer shadow dialog and applies it. The canvas grows by the width N plus twice the
 * margin M in each dimension, the shadow rectangle is painted at one offset, and the undo copy of
 * the picture is copied at another. ShadowPlaces derives both offsets from the position index.
 * ApplyShadow checks the size and the pattern and records undo; then, inside a memory guard, it
 * runs MakeShadowCanvas, PaintShadow and PlacePicture in that order and swaps the result in.
 * PlacePicture sets ROffset, which EndOuterCanvas then reads, and the width and radius handlers
 * keep the width at least twice the radius when the outline is soft.
 */
#include "dialogs/ui/OmbrExt.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/ImageResize.h"
#include "dialogs/ui/OuterCanvas.h"
#include "dialogs/ui/SizeFields.h"
#include "filters/Blur24.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/ColorFill.h"
#include "raster/ImgUtils.h"
#include "ui/ColorEdit.h"
#include "ui/GlyphButtons.h"
#include "ui/RadioGroup.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TShadowPlaces ShadowPlaces(int Position, int N, int M) {
  // Positions 1 and 3 count as bottom and 2 and 3 as right, in the same order as RGPos's items.
  // For N = 12, M = 5 and Position 3, the shadow lies at (17, 17) and the picture at (5, 5); for
  // Position 0 the two swap.
  const bool Bottom = Position == 1 || Position == 3, Right = Position >= 2;
  // The shadow lies N further along the direction than the picture.
  const TPoint Shadow{(Right ? N : 0) + M, (Bottom ? N : 0) + M};
  const TPoint Picture{(Right ? 0 : N) + M, (Bottom ? 0 : N) + M};
  return {Shadow, Picture};
}

TOmbreExtForm::TOmbreExtForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("OmbreExtForm"));
  setWindowTitle(DialogTitle("MenuImageOmbrageExt", QStringLiteral("Ombre extérieure")));
  DialogMode = TMainDialogMode::dmPipette;
  auto* Main = new QVBoxLayout(this);
  auto* Form = new QFormLayout;
  // The minimum of 2 suits the soft style, which starts checked; UpdateControls lowers it to 1
  // when the flat style is chosen.
  SE1 = NewSpinEdit2(this, "SE1", 2, 500, 12, 2);
  Form->addRow(TrLabel(TrId::GetTrLblWidth, QStringLiteral("Largeur :")), SE1);
  SE3 = NewSpinEdit2(this, "SE3", 0, 500, 0, 3);
  Form->addRow(TrLabel(TrId::GetTrLblMargin, QStringLiteral("Marge :")), SE3);
  // Each colour row pairs an edit with a checkable button. Both buttons join one exclusive button
  // group, so whichever is checked tells ChangerCouleur which edit receives a picked colour.
  const auto ColorRow = [&](const char* Edit, const char* Button, TColor Color, TrId Id, const char* French,
                            QToolButton*& B) {
    auto* E = new TColorEdit(this);
    E->setObjectName(QString::fromLatin1(Edit));
    E->SetColor(Color);
    B = new QToolButton(this);
    B->setObjectName(QString::fromLatin1(Button));
    B->setCheckable(true);
    SetupColorButton(B, nullptr);
    auto* Row = new QHBoxLayout;
    Row->addWidget(E, 1);
    Row->addWidget(B);
    Form->addRow(TrLabel(Id, QString::fromUtf8(French)), Row);
    return E;
  };
  ColorEdit1 = ColorRow("ColorEdit1", "SB1", clWhite, TrId::GetTrLblBkg, "Fond :", SB1);
  ColorEdit2 = ColorRow("ColorEdit2", "SB2", clBlack, TrId::GetTrLblColor, "Couleur :", SB2);
  auto* Eyedropper = new QButtonGroup(this);
  Eyedropper->addButton(SB1);
  Eyedropper->addButton(SB2);
  SE2 = NewSpinEdit2(this, "SE2", 10, 100, 80, 3);
  Form->addRow(TrLabel(TrId::GetTrLblOpacity, QStringLiteral("Opacité :")), SE2);
  Main->addLayout(Form);

  RGPos = new TRadioGroup(this);
  RGPos->setObjectName(QStringLiteral("RGPos"));
  RGPos->setTitle(TrText(TrId::GetTrLblPosition, QStringLiteral("Position")).prepend(u' ').append(u' '));
  RGPos->SetItems({TrText(TrId::GetTrLblTopLeft, QStringLiteral("Haut / Gauche")),
                   TrText(TrId::GetTrLblBottomLeft, QStringLiteral("Bas / Gauche")),
                   TrText(TrId::GetTrLblTopRight, QStringLiteral("Haut / Droite")),
                   TrText(TrId::GetTrLblBottomRight, QStringLiteral("Bas / Droite"))});
  RGPos->SetColumns(2);
  // Bottom right is the default, which is index 3 in ShadowPlaces' numbering.
  RGPos->SetItemIndex(3);
  Main->addWidget(RGPos);

  auto* Style = new QGroupBox(TrText(TrId::GetTrLblStyle, QStringLiteral("Style")).prepend(u' ').append(u' '), this);
  Style->setObjectName(QStringLiteral("GBStyle"));
  auto* StyleForm = new QFormLayout(Style);
  RBPlat = new QRadioButton(TrText(TrId::GetTrLblFlat, QStringLiteral("Plat")), Style);
  RBPlat->setObjectName(QStringLiteral("RBPlat"));
  RBProgressif = new QRadioButton(TrText(TrId::GetTrMnuProgressiveContour, QStringLiteral("Contour progressif")), Style);
  RBProgressif->setObjectName(QStringLiteral("RBProgressif"));
  RBProgressif->setChecked(true);
  StyleForm->addRow(RBPlat);
  StyleForm->addRow(RBProgressif);
  SE4 = NewSpinEdit2(Style, "SE4", 1, 50, 6, 2);
  LblRayon = new QLabel(TrLabel(TrId::GetTrLblRadius, QStringLiteral("Rayon :")), Style);
  StyleForm->addRow(LblRayon, SE4);
  Main->addWidget(Style);

  Pattern = std::make_unique<TPatternChoice>(this, TrText(TrId::GetTrLblBkgPattern, QStringLiteral("Motif de fond :")));
  Pattern->EdiMotif->setProperty("Tag", -772);
  auto* PatternRow = new QHBoxLayout;
  PatternRow->addWidget(Pattern->CBMotif);
  PatternRow->addWidget(Pattern->EdiMotif, 1);
  PatternRow->addWidget(Pattern->SBMotif);
  Main->addLayout(PatternRow);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  // The pattern browse asks the image host for a file and returns an empty string when no host is
  // active.
  Pattern->Select = [] { return ImageDialogHost() ? ImageDialogHost()->SelectPatternFile() : QString(); };

  connect(RBPlat, &QRadioButton::clicked, this, [this] { RBStyleClick(); });
  connect(RBProgressif, &QRadioButton::clicked, this, [this] { RBStyleClick(); });
  SE1->OnChange = [this](QObject*) { SE1Change(); };
  SE4->OnChange = [this](QObject*) { SE4Change(); };
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

TOmbreExtForm::~TOmbreExtForm() = default;

// Each showing arms the shadow colour's button, so a pick goes to ColorEdit2 until SB1 is checked
// instead.
void TOmbreExtForm::FormShow() { SB2->setChecked(true); }

void TOmbreExtForm::UpdateControls() {
  // An empty pattern file name unchecks the pattern box, so no pattern is kept selected without a
  // file.
  if (Pattern->EdiMotif->Text().isEmpty()) Pattern->CBMotif->setChecked(false);
  Pattern->UpdateEnabled();
  SE4->setEnabled(RBProgressif->isChecked());
  LblRayon->setEnabled(RBProgressif->isChecked());
  // A flat shadow may be 1 pixel wide; a soft one needs at least 2, so that a radius of at least 1
  // fits in half the width.
  SE1->SetMinValue(RBProgressif->isChecked() ? 2 : 1);
}

void TOmbreExtForm::ChangerCouleur(TColor Couleur) { (SB1->isChecked() ? ColorEdit1 : ColorEdit2)->SetColor(Couleur); }

void TOmbreExtForm::RBStyleClick() {
  const bool Soft = RBProgressif->isChecked();
  SE4->setEnabled(Soft);
  LblRayon->setEnabled(Soft);
  SE1->SetMinValue(Soft ? 2 : 1);
  // Switching back to soft reapplies the radius rule, which raises the width to twice the radius
  // when needed.
  if (Soft) SE4Change();
}

// The soft outline's radius never exceeds half the width.
void TOmbreExtForm::SE1Change() {
  // With empty text or a flat style, the rule is skipped.
  if (SE1->text().isEmpty() || !RBProgressif->isChecked()) return;
  // With a width of 10 and a radius of 6, the radius drops to 5.
  if (SE1->Value() / 2 < SE4->Value()) SE4->SetValue2(SE1->Value() / 2);
}

void TOmbreExtForm::SE4Change() {
  if (SE4->text().isEmpty()) return;
  // With a radius of 8 and a width of 12, the width rises to 16. Together with SE1Change, this
  // keeps the width at least twice the radius, whichever of the two is edited.
  if (SE1->Value() < 2 * SE4->Value()) SE1->SetValue2(2 * SE4->Value());
}

void TOmbreExtForm::MakeShadowCanvas(TBackgroundResult& Canvas, const TPattern32& Motif, const TShadowPlaces& At) {
  TImageDialogHost& Host = *ImageDialogHost();
  // Grow is N + 2M, the same growth that ApplyShadow passed to AcceptImageSize.
  const int Grow = SE1->Value() + 2 * SE3->Value();
  MakeOuterCanvas(Host, Canvas, Host.LeFond().Width() + Grow, Host.LeFond().Height() + Grow, ColorEdit1->Color(), Motif,
                  At.Picture.X, At.Picture.Y);
}

void TOmbreExtForm::PaintFlatShadow(TBitmap& Canvas, int X, int Y, int W, int H) {
  // The opacity runs from 10 to 100, the range of SE2.
  FillColor24(Canvas, ColorEdit2->Color(), SE2->Value(), {X, Y, X + W, Y + H});
}

void TOmbreExtForm::PaintShadow(TBitmap& Canvas, int X, int Y, int W, int H) {
  if (RBPlat->isChecked()) {
    PaintFlatShadow(Canvas, X, Y, W, H);
    return;
  }
  const int Opacity = SE2->Value();
  // Opaque inside, fading over the radius towards the edges.
  const int R = SE4->Value();
  // A W x H black mask gets a white border of R pixels and is blurred with the same radius, which
  // turns the border's edge into a gradient. FillColorMask24 then blends the shadow colour through
  // the mask into the canvas at (X, Y).
  TBitmap Mask(W, H, pf24bit, clBlack);
  AddBorder(Mask, R, clWhite, false);
  GaussianBlurRadius(Mask, R, WholeBitmapRect);
  FillColorMask24(Mask, WholeBitmapRect, Canvas, X, Y, WholeBitmapRect, ColorEdit2->Color(), Opacity);
}

void TOmbreExtForm::PlacePicture(TBitmap& Canvas, const TShadowPlaces& At, int W, int H) {
  TImageDialogHost& Host = *ImageDialogHost();
  ROffset = {At.Picture.X, At.Picture.Y, At.Picture.X + W, At.Picture.Y + H};
  // The picture comes from the host's undo copy, which ApplyShadow prepares before the background
  // is replaced.
  CopyBitmap24(Host.BmpUndo(), Canvas, ROffset.Left, ROffset.Top);
}

void TOmbreExtForm::ApplyShadow(QObject* Sender) {
  TImageDialogHost* Host = ActiveImageDialogHost();
  TEditDialogHost* Edit = EditDialogHost();
  // Nothing happens unless both an image host and an edit host are active.
  if (!Host || !Edit) return;
  const int N = SE1->Value(), M = SE3->Value();
  const int OldW = Host->LeFond().Width(), OldH = Host->LeFond().Height();
  // A 640 x 480 picture with N = 12 and M = 5 gives a 662 x 502 canvas.
  const int W = OldW + N + 2 * M, H = OldH + N + 2 * M;
  TPattern32 Motif;
  // A refused size or an unreadable pattern stops the run here, before any undo step is made.
  if (!AcceptImageSize(W, H) || !ReadOuterPattern(*Host, *Pattern, Motif)) return;
  const TShadowPlaces At = ShadowPlaces(RGPos->ItemIndex(), N, M);
  TActionBracket Action(*Host);
  const QString Titre = Host->TitreMenu(QStringLiteral("MenuImageOmbrageExt"));
  Host->PreparerUndo(UndoKindBkgAll, Titre);
  // The memory is estimated at three bytes per pixel, computed in 64 bits: 662 x 502 x 3 = 996,972
  // bytes for the example above.
  NeedingMemory(int64_t(W) * H * 3, [&] {
    TBackgroundResult Canvas(*Host);
    MakeShadowCanvas(Canvas, Motif, At);
    // The shadow is painted before the picture, so the picture covers it wherever the two overlap.
    PaintShadow(Canvas.Bitmap, At.Shadow.X, At.Shadow.Y, OldW, OldH);
    PlacePicture(Canvas.Bitmap, At, OldW, OldH);
    Canvas.SwapIn();
  });
  // EndOuterCanvas receives the picture's offset in the new canvas, as PlacePicture set it.
  EndOuterCanvas(*Host, ROffset.Left, ROffset.Top);
  // The stored callback is ApplyShadow itself, so a repeat reads the dialog's controls again
  // instead of using fixed numbers.
  Edit->DernierFiltre(Titre, Sender, [this](QObject* S) { ApplyShadow(S); }, 0);
}

void TOmbreExtForm::BOkClick() {
  // Empty width, opacity or margin text shows a warning and keeps the dialog open.
  if (SE1->text().isEmpty() || SE2->text().isEmpty() || SE3->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  CloseOk();
  ApplyShadow(this);
}
