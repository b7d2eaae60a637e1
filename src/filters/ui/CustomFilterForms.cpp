/*
 * Three dialogs share this file: a custom 5 x 5 convolution kernel, a two-colour gradient overlay
 * with optional grey noise, and the fade of the last step. The kernel and gradient forms build
 * their controls in flow with the TFilterNForm helpers, and their ApplyFilter draws into Bitmap()
 * within WorkRect(). The fade dialog works only through the undo list. FadeLast restores the
 * current record, which holds the image after the step, and blends the previous record back. Ok
 * stores the opacity in flag 3 of the current record, and hiding without Ok either cancels a new
 * fade or re-fades with that stored opacity.
 */
#include "filters/ui/CustomFilterForms.h"

#include "document/Undo.h"
#include "filters/Convolution.h"
#include "filters/Filtres24.h"
#include "filters/ui/EffectHost.h"
#include "filters/ui/EffectLayout.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/FoncUtils.h"
#include "tools/Gradient.h"
#include "ui/ColorEdit.h"
#include "ui/DirectionEdit.h"
#include "ui/GlyphButtons.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Spin edit index of the kernel's middle cell: row 2, column 2, so 2 * 5 + 2.
constexpr int CentreCell = 12;
// The two spin edits after the 25 kernel cells hold the divisor (25) and then the offset (26).
constexpr int DivisorCell = 25;
constexpr int OffsetCell = 26;

// A centre of 1, a divisor of 1 and every other cell, including the offset, at 0 give a kernel
// that leaves each pixel as it is. AllDefault and ResetParams both compare against this rule.
int DesignValue(int Cell) { return Cell == CentreCell || Cell == DivisorCell ? 1 : 0; }

} // namespace

// ---- Custom kernel -----------------------------------------------------------------------------------------------

TPersoForm::TPersoForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("PersoForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltrePerso")));
  DeleteMainBar();
  CBRealTime->setObjectName(QStringLiteral("CBPreview"));
  QLabel* Matrix = NewLabel(TrText(TrId::GetTrLblMatrix, QStringLiteral("Matrice :")), 12);
  const int Top = Matrix->y() + Matrix->height() + Rescale(4);
  const int Cell = Rescale(48);
  // The cells go row by row. For example, I = 7 lands in column 7 % 5 = 2 and row 7 / 5 = 1, two
  // cell widths plus gaps right of the preview button's left edge.
  for (int I = 0; I < 25; ++I) {
    SE[I] = NewSpinEdit(0, 0, DesignValue(I), 0);
    SE[I]->setGeometry(BApercu->x() + (I % 5) * (Cell + Rescale(4)), Top + (I / 5) * Rescale(26), Cell,
                       SE[I]->height());
  }
  // The centre cell is set apart in bold dark red so the user can find it in the grid.
  QFont Bold = SE[CentreCell]->font();
  Bold.setBold(true);
  SE[CentreCell]->setFont(Bold);
  SE[CentreCell]->setStyleSheet(QStringLiteral("color: #800000"));
  NewLabel(TrText(TrId::GetTrLblDivisor, QStringLiteral("Diviseur :")), 12);
  SE[DivisorCell] = NewSpinEdit(0, 0, 1, 2);
  QLabel* Offset = NewLabel(TrText(TrId::GetTrMnuOffset, QStringLiteral("Décaler :")), 0);
  SE[OffsetCell] = NewSpinEdit(0, 0, 0, 0);
  // The offset label and its edit are placed in relation to the divisor edit instead of below it.
  PlaceBeside(*this, Offset, SE[OffsetCell], SE[DivisorCell]);
  // The names SE00 to SE26 are zero-padded to two digits, and entries are limited to three
  // characters.
  for (int I = 0; I < 27; ++I) {
    SE[I]->setObjectName(QStringLiteral("SE%1").arg(I, 2, 10, QLatin1Char('0')));
    SE[I]->setMaxLength(3);
  }
  BReset = NewResetButton();
  // The reset button goes 16 scaled pixels below the lowest control before ArrangeButtons lays out
  // the bottom row.
  BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
  ArrangeButtons();
  // Ok shows a divisor of 0 as the 1 it counts as.
  disconnect(BOk, nullptr, this, nullptr);
  // Only a divisor that reads 0 is rewritten. An empty field is left empty, and BuildMatrix still
  // treats its value like any other.
  connect(BOk, &QPushButton::clicked, this, [this] {
    if (!SE[DivisorCell]->text().isEmpty() && SE[DivisorCell]->Value() == 0) SE[DivisorCell]->SetValue2(1);
    BOkClick();
  });
}

// All 27 edits are checked, the offset included. HasEffect is the negation of this, so an
// untouched dialog reports no effect.
bool TPersoForm::AllDefault() const {
  for (int I = 0; I < 27; ++I)
    if (SE[I]->Value() != DesignValue(I)) return false;
  return true;
}

// Restores every cell, divisor and offset to the values that AllDefault tests for.
void TPersoForm::ResetParams() {
  for (int I = 0; I < 27; ++I) SE[I]->SetValue(DesignValue(I));
}

void TPersoForm::BuildMatrix(TFilterMatrix& M) const {
  M = TFilterMatrix(5, 5);
  for (int I = 0; I < 25; ++I) M.SetValueXY(I % 5, I / 5, SE[I]->Value());
  const int Divisor = SE[DivisorCell]->Value();
  M.SetDivisor(Divisor == 0 ? 1 : Divisor);
  M.SetOffset(SE[OffsetCell]->Value());
}

// The kernel is rebuilt from the edits on every call, so the preview always matches the current
// entries.
void TPersoForm::ApplyFilter() {
  TFilterMatrix M;
  BuildMatrix(M);
  Convolve(Bitmap(), M, 100, 0, WorkRect());
}

// ---- Gradient overlay --------------------------------------------------------------------------------------------

int GradientCodeOfDirection(int Direction) {
  // The table is indexed by the picker's direction 0..7. Any index outside that range, such as -1
  // or 8, falls back to the entry of direction 6, which is 2.
  static constexpr int Codes[8] = {3, 9, 4, 8, 5, 7, 2, 6};
  return Direction >= 0 && Direction < 8 ? Codes[Direction] : Codes[6];
}

namespace {

// A slider across the dialog under the lowest control, with its label
// above it: the label follows the position, the release previews.
TTrackBar* NewGradientBar(TFilterNForm& Form, const QString& Name, int Min, int Max, int Page, int Pos, QLabel* Label,
                          const QString& Fmt) {
  // The bar spans the form with 10 scaled pixels on each side, 2 scaled pixels below its label.
  auto* T = new TTrackBar(&Form);
  T->setObjectName(Name);
  T->setRange(Min, Max);
  T->setPageStep(Page);
  T->SetPosition(Pos);
  T->setGeometry(Form.Rescale(10), Label->y() + Label->height() + Form.Rescale(2), Form.width() - Form.Rescale(20),
                 Form.Rescale(28));
  Form.PrepareTrackBar(T);
  // Rewrites the label from Fmt with the current position and resizes it to fit the new text.
  const auto Show = [Label, T, Fmt] {
    Label->setText(Format(Fmt, {T->Position()}));
    Label->adjustSize();
  };
  // Run once at creation so the label shows the starting position before any move.
  Show();
  // Each move refreshes the label and reports a parameter change. The preview itself is triggered
  // by TrackBarKeyUp on release.
  T->OnChange = [&Form, Show](QObject*) {
    Show();
    Form.ParamChanged(false);
  };
  T->OnKeyUp = [&Form](TTrackBar*, int, Qt::KeyboardModifiers) { Form.TrackBarKeyUp(); };
  return T;
}

// The button is checkable and starts pressed when Down is set. SetupColorButton ties it to Edit.
QToolButton* NewPickerButton(TFilterNForm& Form, TColorEdit* Edit, const QString& Name, bool Down) {
  auto* B = new QToolButton(&Form);
  B->setObjectName(Name);
  B->setCheckable(true);
  B->setChecked(Down);
  SetupColorButton(B, Edit);
  return B;
}

} // namespace

TGradientForm::TGradientForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("GradientForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreDegrade")));
  DeleteMainBar();
  LastFilterInfo = FilterPaintUndoKind;
  const QString Opacity = Tr(TrId::GetTrFmtOpacity);
  // A group box across the form under the lowest control: Build makes its
  // controls in flow below the box's title, then they become the box's own.
  const auto Boxed = [this](const char* Name, TrId Caption, const QString& French,
                            const std::function<std::vector<QWidget*>()>& Build) {
    // The box starts 18 scaled pixels tall under the lowest control. The code below grows it to
    // fit its children.
    auto* Box = new QGroupBox(FormatCaption(TrText(Caption, French), 0), this);
    Box->setObjectName(QString::fromLatin1(Name));
    const int Margin = Rescale(8);
    Box->setGeometry(Margin, ControlsBottom(Box) + Rescale(6), width() - 2 * Margin, Rescale(18));
    int Bottom = Box->height();
    for (QWidget* C : Build()) {
      // Build places each widget in form coordinates, so its position is converted to box
      // coordinates, plus the margin, before reparenting.
      const QPoint At = C->pos() - Box->pos() + QPoint(Margin, 0);
      C->setParent(Box);
      C->move(At);
      // Sliders span the box instead of the form.
      if (qobject_cast<TTrackBar*>(C)) C->setGeometry(Margin / 2, At.y(), Box->width() - Margin, C->height());
      // A widget that is given a new parent is hidden by Qt, so it must be shown again.
      C->show();
      Bottom = std::max(Bottom, At.y() + C->height());
    }
    // The box ends one margin below its lowest child.
    Box->resize(Box->width(), Bottom + Margin);
    return Box;
  };
  const auto Group = [&](const char* Name, TrId Caption, const QString& French, TColor Color, const char* Edit,
                         const char* Button, const char* Bar, bool Down, TColorEdit*& E, QToolButton*& B, QLabel*& L,
                         TTrackBar*& T) {
    // Each colour group holds a colour edit, its picker button, an opacity label and a slider from
    // 0 to 100 that starts at 50.
    return Boxed(Name, Caption, French, [&] {
      E = NewColorEdit(Color, 2);
      E->setObjectName(QString::fromLatin1(Edit));
      B = NewPickerButton(*this, E, QString::fromLatin1(Button), Down);
      L = NewLabel(Format(Opacity, {50}), 4);
      T = NewGradientBar(*this, QString::fromLatin1(Bar), 0, 100, 5, 50, L, Opacity);
      return std::vector<QWidget*>{E, B, L, T};
    });
  };
  // Colour 1 starts black with its picker pressed, so colours picked from elsewhere go to it
  // first.
  GroupBox1 = Group("GroupBox1", TrId::GetTrLblColor1, QStringLiteral("Couleur 1"), clBlack, "ColorEdit1", "SB1",
                    "TBAlpha1", true, ColorEdit1, SB1, LblAlpha1, TBAlpha1);
  // Colour 2 starts white with its picker released.
  GroupBox2 = Group("GroupBox2", TrId::GetTrLblColor2, QStringLiteral("Couleur 2"), clWhite, "ColorEdit2", "SB2",
                    "TBAlpha2", false, ColorEdit2, SB2, LblAlpha2, TBAlpha2);
  // One of the two may be down, or none.
  for (QToolButton* B : {SB1, SB2})
    connect(B, &QToolButton::clicked, this, [this, B](bool Down) {
      // Pressing one picker releases the other. Releasing a picker leaves both up.
      if (Down) (B == SB1 ? SB2 : SB1)->setChecked(false);
    });
  RGDirection = Boxed("RGDirection", TrId::GetTrLblDirection, QStringLiteral("Direction"), [&] {
    DirectionEdit = NewDirectionEdit(6, 2);
    DirectionEdit->setObjectName(QStringLiteral("DirectionEdit"));
    RBBichrom = NewRadioBtn(TrText(TrId::GetTrMnuDuotone, QStringLiteral("Bichrome")), true, 0);
    RBMonochrom = NewRadioBtn(TrText(TrId::GetTrLblMonochrom, QStringLiteral("Monochrome")), false, 4);
    // The two style buttons sit to the right of the direction edit, stacked 22 scaled pixels
    // apart.
    RBBichrom->move(DirectionEdit->x() + DirectionEdit->width() + Rescale(24), DirectionEdit->y() + Rescale(6));
    RBMonochrom->move(RBBichrom->x(), RBBichrom->y() + Rescale(22));
    RBBichrom->setObjectName(QStringLiteral("RBBichrom"));
    RBMonochrom->setObjectName(QStringLiteral("RBMonochrom"));
    return std::vector<QWidget*>{DirectionEdit, RBBichrom, RBMonochrom};
  });
  // A radio pair toggles both buttons together, so watching one of them is enough to catch every
  // change of style.
  connect(RBBichrom, &QRadioButton::toggled, this, [this](bool) { RGStyleClick(); });
  // Noise runs from 0 to 20 in steps of 1 and starts at 0, which means no noise.
  LblNoise = NewLabel(Format(Tr(TrId::NoiseFormat), {0}), 12);
  TBNoise = NewGradientBar(*this, QStringLiteral("TBNoise"), 0, 20, 1, 0, LblNoise, Tr(TrId::NoiseFormat));
  ArrangeButtons();
}

// Two colours enable the second group and hand colour picking to colour 1. Monochrome disables
// that group and releases its picker, leaving colour 1's picker as it was.
void TGradientForm::RGStyleClick() {
  const bool Two = RBBichrom->isChecked();
  GroupBox2->setEnabled(Two);
  if (Two) {
    SB1->setChecked(true);
    SB2->setChecked(false);
  } else {
    SB2->setChecked(false);
  }
}

void TGradientForm::UpdateControls() { RGStyleClick(); }

// A colour picked elsewhere goes to colour 1 only when SB1 is pressed. Otherwise it goes to colour
// 2, even when neither picker is pressed.
void TGradientForm::ChangerCouleur(TColor Couleur) { (SB1->isChecked() ? ColorEdit1 : ColorEdit2)->SetColor(Couleur); }

void TGradientForm::ApplyFilter() {
  const TColor C1 = ColorEdit1->Color();
  const int A1 = TBAlpha1->Position();
  const bool Two = RBBichrom->isChecked();
  // In monochrome mode the second end uses colour 1 at opacity 0, so the gradient fades from
  // colour 1 to nothing.
  const TColor C2 = Two ? ColorEdit2->Color() : C1;
  const int A2 = Two ? TBAlpha2->Position() : 0;
  const int Code = GradientCodeOfDirection(DirectionEdit->Direction());
  const TEffectHost* E = EffectHost();
  // The masked variant is used only when an effect host exists and painting targets the layer's
  // alpha.
  if (E && FilterHost()->DessinerSurAlpha())
    GradientFillMasked24(Bitmap(), &FilterHost()->LeMasque(), C1, A1, C2, A2, Code, WorkRect());
  else
    GradientFill24(Bitmap(), C1, A1, C2, A2, Code, WorkRect());
  // Noise is added after the gradient, and only when its slider is above 0.
  if (TBNoise->Position() > 0) MonoNoise24(Bitmap(), TBNoise->Position(), WorkRect());
}

// ---- Fade --------------------------------------------------------------------------------------------------------

TAttenuerForm::TAttenuerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("AttenuerForm"));
  // Only the dialog's position is kept in the settings.
  IniOptions = ioPosition;
  DialogMode = TMainDialogMode::dmDialog;
  setFixedWidth(Rescale(298));
  LblN = new QLabel(this);
  LblN->move(Rescale(16), Rescale(16));
  TBN = new TTrackBar(this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(10), Rescale(32), width() - Rescale(20), Rescale(28));
  TBN->setRange(0, 100);
  TBN->setPageStep(5);
  // The slider starts at full opacity, the step at its full strength.
  TBN->SetPosition(100);
  PrepareTrackBar(TBN);
  const auto ShowLabel = [this] {
    LblN->setText(Format(Tr(TrId::GetTrFmtOpacity), {TBN->Position()}));
    LblN->adjustSize();
  };
  ShowLabel();
  // Moving the slider only updates the label and marks a change. The image is faded once, on
  // release.
  TBN->OnChange = [this, ShowLabel](QObject*) {
    ShowLabel();
    Changed = true;
  };
  // A release with no change since the last fade does nothing. Preview tells hideEvent that the
  // image must be put back.
  TBN->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) {
    if (!Changed) return;
    FadeLast(TBN->Position());
    Changed = false;
    Preview = true;
  };
  BOk = new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), this);
  BAnnuler = new QPushButton(TrText(TrId::GetTrBtnCancel, QStringLiteral("Annuler")), this);
  BOk->setGeometry(Rescale(128), Rescale(76), Rescale(75), Rescale(25));
  BAnnuler->setGeometry(Rescale(208), Rescale(76), Rescale(75), Rescale(25));
  // Without auto-default, Enter does not trigger Ok or Cancel on its own.
  for (QPushButton* B : {BOk, BAnnuler}) B->setAutoDefault(false);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  resize(width(), Rescale(117));
}

// The current undo record holds the image after the step and the previous one the step itself.
// Restore resets the image, then the step is blended with the complement of the opacity: 30
// percent gives AlphaBlend(70), and 100 gives AlphaBlend(0). The method does nothing without a
// filter host, an undo list, or two bitmap records.
void TAttenuerForm::FadeLast(int Opacity) {
  TFilterHost* F = FilterHost();
  TEffectHost* E = EffectHost();
  TUndoList* List = E ? FilterHost()->SelMasks().ListeUndo() : nullptr;
  if (!F || !List) return;
  auto* Fade = dynamic_cast<TUndoBmpItem*>(List->CurrentUndo());
  auto* Step = dynamic_cast<TUndoBmpItem*>(List->PrevUndo());
  if (!Fade || !Step) return;
  const TActionBracket Busy(*F);
  Fade->Restore();
  Step->AlphaBlend(100 - Opacity);
  F->RefreshBitmap();
}

void TAttenuerForm::showEvent(QShowEvent* Event) {
  // Only a show requested by the program resets the title and the flags. A spontaneous show from
  // the window system, such as restoring a minimised window, keeps them.
  if (!Event->spontaneous()) {
    if (const TFilterHost* F = FilterHost()) setWindowTitle(F->TitreMenu(QStringLiteral("MenuAttenuer")));
    Preview = false;
    Changed = false;
  }
  TMainDialogForm::showEvent(Event);
}

// CloseOk runs first, so the dialog is already closing even when no image is present and nothing
// else happens.
void TAttenuerForm::BOkClick() {
  CloseOk();
  TEffectHost* E = EffectHost();
  TFilterHost* F = FilterHost();
  if (!E || !F || !F->UneImage()) return;
  if (TUndoList* List = FilterHost()->SelMasks().ListeUndo())
    if (TUndoItem* Fade = List->CurrentUndo()) Fade->SetFlag(3, TBN->Position());
  E->SetFlagUndoAttenuer();
  F->MarkModified();
  F->LayerChanged();
  E->MajMenus();
}

// Work here happens only on a close without Ok that the program requested.
void TAttenuerForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (Event->spontaneous() || DialogOk) return;
  // A new fade is cancelled as a whole, and the host is told whether a preview was drawn. An
  // adjustment instead re-fades with the opacity stored by the last Ok.
  if (Nouveau) {
    if (TFilterHost* F = FilterHost()) F->AnnulerFiltre(Preview);
  } else if (Preview) {
    TEffectHost* E = EffectHost();
    const TUndoItem* Fade = E && FilterHost()->SelMasks().ListeUndo() ? FilterHost()->SelMasks().ListeUndo()->CurrentUndo() : nullptr;
    if (Fade) FadeLast(Fade->GetFlag(3));
  }
  // Cleared in every case that reaches here, so the next showing starts without a pending preview.
  Preview = false;
}
