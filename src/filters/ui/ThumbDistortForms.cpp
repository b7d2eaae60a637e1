/*
 * Dialogs that preview a distortion on a small copy of the work area and then apply it to the
 * image. MakeThumb scales the selected part of the layer into Thumb, and for a selection that is
 * not a plain rectangle it also scales the selection mask into MaskSel. PreviewThumb copies Thumb,
 * runs the descendant's Distort on the copy with bilinear sampling and draws the result. Ok closes
 * the dialog and runs ApplyDistortion, which takes the source from the undo copy, writes the
 * full-size result with its own undo step and can register itself for Repeat. The Updating flag
 * blocks previews while controls are being set. Incline uses its own thumbnail, colour and apply
 * steps to skew the background, and the other layers when asked.
 */
#include "filters/ui/ThumbDistortForms.h"

#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "document/Undo.h"
#include "filters/CompositeSteps.h"
#include "filters/Distortions24.h"
#include "filters/ui/EffectHost.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/RectUtils.h"
#include "raster/Stretching.h"
#include "raster/TransformFunc.h"
#include "ui/ColorEdit.h"
#include "ui/DlgColors.h"
#include "ui/MyImage.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <algorithm>
#include <new>
#include <utility>

namespace {
// The preview's size in unscaled pixels. ThumbSize bounds a thumbnail by 1.5 times the widget, so
// at scale 1 the bound is 225 x 180.
constexpr int PreviewWidth = 150;
constexpr int PreviewHeight = 120;
} // namespace

TThumbDistortForm::TThumbDistortForm(QWidget* Parent) : TPipetteForm(Parent) {
  setFixedWidth(Rescale(298));
  LblFond = new QLabel(Tr(TrId::GetTrLblBkg) + QStringLiteral(" :"), this);
  LblFond->move(Rescale(16), Rescale(18));
  ColorEdit = new TColorEdit(this);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->setGeometry(Rescale(64), Rescale(14), Rescale(81), ColorEdit->sizeHint().height());
  ColorEdit->SetColor(clWhite);
  // Skipped while Updating, so a colour set by UpdateControls does not redraw a thumbnail that is
  // about to be rebuilt.
  ColorEdit->OnChange = [this](QObject*) {
    if (!Updating && Thumb) PreviewThumb();
  };
  ImgApercu = new MyImage::TMyImage(this);
  ImgApercu->setGeometry(Rescale(16), Rescale(48), Rescale(PreviewWidth), Rescale(PreviewHeight));
  // The bitmap is sized to the widget up front. PreviewThumb sizes it again before each drawing.
  ImgApercu->Bitmap().SetSize(Rescale(PreviewWidth), Rescale(PreviewHeight));
  BOk = new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), this);
  BAnnuler = new QPushButton(TrText(TrId::GetTrBtnCancel, QStringLiteral("Annuler")), this);
  for (QPushButton* B : {BOk, BAnnuler}) {
    // With autoDefault off, neither button becomes the default button when it gets focus.
    B->setAutoDefault(false);
    B->resize(Rescale(75), Rescale(25));
  }
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
}

// Finds the lowest bottom edge among child widgets, leaving out separate windows and the two
// buttons. For example, a bar at y 200 with height 28 gives 228. Leaving out the buttons means
// ArrangeButtons lands in the same place however often it runs.
int TThumbDistortForm::ControlsBottom() const {
  int Bottom = 0;
  for (QObject* Child : children()) {
    auto* C = qobject_cast<QWidget*>(Child);
    if (C && !C->isWindow() && C != BOk && C != BAnnuler) Bottom = std::max(Bottom, C->y() + C->height());
  }
  return Bottom;
}

// Must run after every control exists: the buttons go 16 scaled pixels below the lowest control,
// and the form keeps a 16-pixel margin under them.
void TThumbDistortForm::ArrangeButtons() {
  const int Top = ControlsBottom() + Rescale(16);
  BOk->move(Rescale(128), Top);
  BAnnuler->move(Rescale(208), Top);
  resize(width(), Top + BOk->height() + Rescale(16));
}

void TThumbDistortForm::PrepareBar(TTrackBar* Bar) {
  PrepareTrackBar(Bar);
  // The descendants' OnChange handlers only relabel. The thumbnail is redrawn here, when a key is
  // released on the bar.
  Bar->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) {
    if (Thumb) PreviewThumb();
  };
}

void TThumbDistortForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

// The colour edit is disabled when the effect host has alpha (PrepareShow), and then the fill is
// always white.
TColor TThumbDistortForm::ThumbBackColor() const { return ColorEdit->isEnabled() ? ColorEdit->Color() : clWhite; }

void TThumbDistortForm::PrepareShow() {
  const TEffectHost* H = EffectHost();
  // With no effect host, the image counts as opaque and the colour stays selectable.
  const bool Opaque = !H || !H->HasAlpha();
  ColorEdit->setEnabled(Opaque);
  LblFond->setEnabled(Opaque);
}

void TThumbDistortForm::showEvent(QShowEvent* Event) {
  // Only a programmatic show refreshes the controls. Pipette mode is used only when there is a
  // colour to pick, otherwise the dialog is modal.
  if (!Event->spontaneous()) {
    PrepareShow();
    DialogMode = ColorEdit->isEnabled() ? TMainDialogMode::dmPipette : TMainDialogMode::dmModal;
  }
  TPipetteForm::showEvent(Event);
}

void TThumbDistortForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  // A spontaneous hide, such as minimising, keeps the thumbnails. Any other hide frees them, so
  // the next showing starts from MakeThumb.
  if (Event->spontaneous()) return;
  Thumb.reset();
  MaskSel.reset();
  // The preview of a dialog that goes, wiped for its next showing, which
  // draws it again: short of memory it stays as it is, and the Ok that hid
  // the dialog does not fail for it.
  try {
    ImgApercu->Bitmap().Canvas().Brush.Color = clWhite;
    ImgApercu->Bitmap().Canvas().FillRect(BitmapRect(ImgApercu->Bitmap()));
    ImgApercu->UpdateBitmap();
  } catch (const std::bad_alloc&) {
  }
}

// The order matters: PreviewThumb does nothing until MakeThumb has produced a Thumb.
void TThumbDistortForm::UpdateControls() {
  MakeThumb();
  PreviewThumb();
}

// If FitSize returned a larger size in either direction, the area's own size is kept. For example,
// a 100 x 80 area under a 225 x 180 bound stays 100 x 80.
void TThumbDistortForm::ThumbSize(int& W, int& H) const {
  const int W0 = W, H0 = H;
  FitSize(W, H, ImgApercu->width() * 3 / 2, ImgApercu->height() * 3 / 2);
  if (W0 < W || H0 < H) {
    W = W0;
    H = H0;
  }
}

// Both bitmaps are cleared first, so any early return leaves no stale thumbnail, and PreviewThumb
// then draws nothing.
void TThumbDistortForm::MakeThumb() {
  Thumb.reset();
  MaskSel.reset();
  TFilterHost* F = FilterHost();
  TEffectHost* E = EffectHost();
  if (!F || !E || !F->UneImage()) return;
  const TBitmap& Layer = F->LeBitmap();
  TRect R = F->LaSelection();
  // The selection is clipped to the layer. If nothing is left, there is no thumbnail.
  if (!ClipToBitmap(R, Layer)) return;
  int W = R.Width(), H = R.Height();
  ThumbSize(W, H);
  // The thumbnail is filled with the background colour first, so pixels hidden by the layer mask
  // show that colour.
  Thumb = std::make_unique<TBitmap>(W, H, pf24bit, ThumbBackColor());
  const TBitmap* Mask = F->LeMasque().Empty() ? nullptr : &F->LeMasque();
  StretchRect24Mask(Layer, R, *Thumb, BitmapRect(*Thumb), BitmapRect(*Thumb), Mask);
  // No selection mask is made in layer mode, or when the selection needs none. MaskSel is
  // stretched to the thumbnail's own W x H so the two line up pixel for pixel.
  if (LayerMode || !SelectionNeedsMask(FilterHost()->SelMasks(), false)) return;
  if (const std::unique_ptr<TBitmap> Sel = SelectionMaskOfRect(FilterHost()->SelMasks(), R, true, true)) {
    MaskSel = std::make_unique<TBitmap>(W, H, pf24bit, clWhite);
    StretchRect24(*Sel, BitmapRect(*Sel), *MaskSel, BitmapRect(*MaskSel), BitmapRect(*MaskSel));
  }
}

void TThumbDistortForm::PreviewThumb() {
  if (!Thumb) return;
  TBitmap Preview;
  // Distort writes into a copy, so Thumb stays the unchanged source for every later redraw.
  Preview.Assign(*Thumb);
  // Resize follows LayerMode, so the preview grows the way the final result will.
  Distort(*Thumb, Preview, ThumbBackColor(), BitmapRect(*Thumb), amBilinear, LayerMode);
  // The selection mask is used only when Preview kept the thumbnail's size, because a resized
  // result would no longer line up with it.
  if (MaskSel && MaskSel->Width() == Preview.Width() && MaskSel->Height() == Preview.Height())
    FillColorMask24(*MaskSel, BitmapRect(*MaskSel), Preview, 0, 0, BitmapRect(Preview), clWhite, 100);
  TBitmap& Picture = ImgApercu->Bitmap();
  Picture.SetSize(ImgApercu->width(), ImgApercu->height());
  DrawThumbnail24(Preview, Picture, clWhite, 2, 4, clDlgPanel);
  ImgApercu->UpdateBitmap();
}

void TThumbDistortForm::BOkClick() {
  // With parameters that change nothing, Ok acts as a cancel, and no undo step is made.
  if (!HasEffect()) {
    close();
    return;
  }
  CloseOk();
  ApplyDistortion();
  TFilterHost* F = FilterHost();
  if (!F || !RegisterRepeat()) return;
  // The Repeat handler keeps only a guarded pointer, so a Repeat after the dialog has been
  // destroyed does nothing.
  QPointer<TThumbDistortForm> Self(this);
  F->DernierFiltre(F->TitreMenu(MenuItemName()), this, [Self](QObject*) {
    if (Self) Self->ApplyDistortion();
  }, 0);
}

void TThumbDistortForm::ApplyDistortion() {
  TFilterHost* F = FilterHost();
  TEffectHost* E = EffectHost();
  if (!F || !E || !F->UneImage()) return;
  // The bracket spans the whole apply, from the undo step to the refresh.
  const TActionBracket Bracket(*F);
  TSelMaskHost& M = FilterHost()->SelMasks();
  TMyImageLayered& Image = *M.Image();
  const bool OnBackground = Image.LayerIndex() == 0;
  // The size before distortion, compared after it with Built's size to find how far the layer
  // grew.
  const int W0 = F->LeBitmap().Width();
  const int H0 = F->LeBitmap().Height();
  if (LayerMode) {
    F->PreparerUndo(OnBackground ? BkgAllUndoKind : LayerAllUndoKind, windowTitle());
    // In layer mode the layer and its mask are copied into the record by hand. From here on, the
    // distortion reads only these copies (Undo and MaskUndo) and never the bitmap it writes.
    M.BmpUndo()->Assign(F->LeBitmap());
    M.MaskUndo()->Assign(F->LeMasque());
  } else {
    F->PreparerUndo(FilterBMUndoKind, windowTitle());
    // A change of shape, not of tone: nothing to fade.
    if (TUndoBmpItem* Record = CurrentUndoBmp()) Record->SetFlag(8, 1);
  }
  const TRect R = F->LaSelection();
  TBitmap& Undo = *M.BmpUndo();
  // The whole layer's new shape is built apart and put in place at once, so
  // that a failure on the way leaves the layer as it was; within the layer
  // the filter works in place, its record's copy putting it back.
  TBitmap Built, BuiltMask;
  // With alpha, BuiltMask is left empty here and the mask distortion fills it. Without alpha, it
  // starts as a copy of the layer mask.
  if (LayerMode) {
    TLayersChange::TakeTransparency(Built, F->LeBitmap());
    if (!E->HasAlpha()) BuiltMask.Assign(F->LeMasque());
  }
  // In layer mode the results go into the separate bitmaps. Otherwise they go straight into the
  // layer and its mask.
  TBitmap& Bitmap = LayerMode ? Built : F->LeBitmap();
  TBitmap& Mask = LayerMode ? BuiltMask : F->LeMasque();
  // The mask is distorted first with a white fill, since WhitenMaskedPixels needs the distorted
  // mask to treat the distorted bitmap. The final run uses bicubic sampling, where the preview
  // used bilinear.
  if (E->HasAlpha()) {
    const TPassesScope Passes(2);
    BleedColorsIntoTransparent(Undo, *M.MaskUndo(), 2, BitmapRect(Undo));
    Distort(*M.MaskUndo(), Mask, clWhite, R, amBilinear, LayerMode);
    Distort(Undo, Bitmap, clNone, R, amBicubic, LayerMode);
    WhitenMaskedPixels(Bitmap, Mask);
  } else {
    Distort(Undo, Bitmap, ThumbBackColor(), R, amBicubic, LayerMode);
  }
  if (LayerMode) {
    // Half the growth on each side keeps the content centred. For example, a 400-pixel layer that
    // grows to 461 gives DX = 30, using integer halving.
    const int DX = (Built.Width() - W0) / 2;
    const int DY = (Built.Height() - H0) / 2;
    const TPoint Pos = Image.CurrentLayer()->Pos;
    TLayersChange Change(Image);
    // A layer that is not the background moves up and left by half its growth. The background
    // stays at its position, and the other layers are offset instead.
    Change.Add(Image.LayerIndex(), Built, BuiltMask, OnBackground ? Pos : TPoint{Pos.X - DX, Pos.Y - DY});
    Change.MakeRoom();
    // The step's record keeps the blocks replaced: its undo asks for none.
    Change.SwapIn(M.ListeUndo()->CurrentUndo());
    if (!OnBackground) {
      F->LayerChanged();
    } else {
      // The background's growth shifts every other layer by DX, DY. The shift is also stored on
      // the step's record, and the image size is reported as changed.
      if (LayerNavigator* Nav = E->LayerNav()) OffsetAllLayers(*Nav, DX, DY, true);
      if (TUndoBmpItem* Record = CurrentUndoBmp()) {
        Record->SetFlag(5, DX);
        Record->SetFlag(6, DY);
      }
      E->TailleChangee();
    }
  } else {
    // Outside layer mode, the result in place goes through the selection mask step instead of a
    // layer swap.
    F->AppliquerMasqueSel(1);
  }
  F->RefreshBitmap();
  F->MarkModified();
}

// ---- Twirl -------------------------------------------------------------------------------------------------------

namespace {

// A trackbar with its label above it, built under the lowest control.
TTrackBar* NewLabelledBar(TThumbDistortForm& Form, int Top, int Min, int Max, int Page, int Pos, QLabel*& Label,
                          const QString& Name) {
  // The caller sets the label's text. The bar sits 16 pixels below the label and spans the form
  // with 10-pixel margins.
  Label = new QLabel(&Form);
  Label->move(Form.Rescale(16), Top);
  auto* Bar = new TTrackBar(&Form);
  Bar->setObjectName(Name);
  Bar->setGeometry(Form.Rescale(10), Top + Form.Rescale(16), Form.width() - Form.Rescale(20), Form.Rescale(28));
  // The range is set before the position, so the position is checked against the bar's own bounds.
  Bar->setRange(Min, Max);
  Bar->setPageStep(Page);
  Bar->SetPosition(Pos);
  return Bar;
}

QRadioButton* NewRadio(TThumbDistortForm& Form, const QString& Name, const QString& Caption, int Top, bool Checked) {
  auto* B = new QRadioButton(Caption, &Form);
  B->setObjectName(Name);
  B->setGeometry(Form.Rescale(16), Top, Form.Rescale(200), Form.Rescale(17));
  B->setChecked(Checked);
  return B;
}

} // namespace

// "Axe horizontal" and "Axe vertical" under Below; a new choice runs
// Relabel, then previews.
void TThumbDistortForm::NewAxisRadios(TThumbDistortForm& Form, QWidget* Below, QRadioButton*& Horz,
                                      QRadioButton*& Vert, std::function<void()> Relabel) {
  // The two radios are 8 pixels below Below and 20 pixels apart. Horizontal is checked at first.
  const int Top = Below->y() + Below->height() + Form.Rescale(8);
  Horz = NewRadio(Form, QStringLiteral("RBHorz"), Tr(TrId::GetTrLblHorzAxis), Top, true);
  Vert = NewRadio(Form, QStringLiteral("RBVert"), Tr(TrId::GetTrLblVertAxis), Top + Form.Rescale(20), false);
  // A switch toggles both buttons, one off and one on. Reacting only to the one turned on makes a
  // single relabel and preview.
  for (QRadioButton* B : {Horz, Vert})
    connect(B, &QRadioButton::toggled, &Form, [&Form, Relabel](bool On) {
      if (!On || Form.Updating) return;
      Relabel();
      if (Form.Thumb) Form.PreviewThumb();
    });
}

namespace {

void SetLabel(QLabel* Label, const QString& Fmt, int Value) {
  Label->setText(Format(Fmt, {Value}));
  // adjustSize lets the label grow to fit longer text.
  Label->adjustSize();
}

} // namespace

TTwirlForm::TTwirlForm(QWidget* Parent) : TThumbDistortForm(Parent) {
  setObjectName(QStringLiteral("TwirlForm"));
  setWindowTitle(FilterHost() ? FilterHost()->TitreMenu(MenuItemName()) : QString());
  const int Top = ImgApercu->y() + ImgApercu->height() + Rescale(12);
  // Range 1 to 49, starting at 8, which gives Angle() = 4.0.
  TBN = NewLabelledBar(*this, Top, 1, 49, 5, 8, LblPct, QStringLiteral("TBN"));
  SetLabel(LblPct, Tr(TrId::GetTrFmtAmount), TBN->Position());
  TBN->OnChange = [this](QObject*) { SetLabel(LblPct, Tr(TrId::GetTrFmtAmount), TBN->Position()); };
  PrepareBar(TBN);
  const int RadioTop = TBN->y() + TBN->height() + Rescale(8);
  RBHoraire = NewRadio(*this, QStringLiteral("RBHoraire"),
                       TrText(TrId::GetTrLblClockwise, QStringLiteral("Sens horaire")), RadioTop, true);
  RBAntiHoraire = NewRadio(*this, QStringLiteral("RBAntiHoraire"),
                           TrText(TrId::GetTrLblCounterClockwise, QStringLiteral("Sens anti-horaire")),
                           RadioTop + Rescale(20), false);
  for (QRadioButton* B : {RBHoraire, RBAntiHoraire})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On && !Updating && Thumb) PreviewThumb();
    });
  ArrangeButtons();
}

// For example, 49 clockwise gives 24.5, and 8 anticlockwise gives -4.0.
double TTwirlForm::Angle() const { return TBN->Position() / 2.0 * (RBAntiHoraire->isChecked() ? -1 : 1); }

void TTwirlForm::Distort(const TBitmap& Src, TBitmap& Dst, TColor BackColor, const TRect& Rect, TAntialiasMode Mode,
                         bool Resize) {
  Twirl24(Src, Dst, Angle(), BackColor, Rect, Mode, Resize);
}

// ---- Trapezoid ---------------------------------------------------------------------------------------------------

TTrapezForm::TTrapezForm(QWidget* Parent) : TThumbDistortForm(Parent) {
  setObjectName(QStringLiteral("TrapezForm"));
  setWindowTitle(FilterHost() ? FilterHost()->TitreMenu(MenuItemName()) : QString());
  // The background colour is not overwritten in UpdateControls here, unlike TInclinerForm.
  IniOptions = IniOptions | ioNoTrackBarEvent;
  const int Top = ImgApercu->y() + ImgApercu->height() + Rescale(12);
  // Both bars run from 10 to 200 and start at 100, the value that leaves the image unchanged (see
  // HasEffect).
  TB1 = NewLabelledBar(*this, Top, 10, 200, 3, 100, Lbl1, QStringLiteral("TB1"));
  TB2 = NewLabelledBar(*this, TB1->y() + TB1->height() + Rescale(6), 10, 200, 3, 100, Lbl2, QStringLiteral("TB2"));
  for (TTrackBar* Bar : {TB1, TB2}) {
    Bar->OnChange = [this](QObject*) { UpdateLabels(); };
    PrepareBar(Bar);
  }
  NewAxisRadios(*this, TB2, RBHorz, RBVert, [this] { UpdateLabels(); });
  UpdateLabels();
  ArrangeButtons();
}

void TTrapezForm::UpdateLabels() {
  const bool Horz = RBHorz->isChecked();
  SetLabel(Lbl1, Tr(Horz ? TrId::GetTrFmtTopDistort : TrId::GetTrFmtLeftDistort), TB1->Position());
  SetLabel(Lbl2, Tr(Horz ? TrId::GetTrFmtBottomDistort : TrId::GetTrFmtRightDistort), TB2->Position());
}

void TTrapezForm::UpdateControls() {
  UpdateLabels();
  TThumbDistortForm::UpdateControls();
}

bool TTrapezForm::HasEffect() const { return TB1->Position() != 100 || TB2->Position() != 100; }

void TTrapezForm::Distort(const TBitmap& Src, TBitmap& Dst, TColor BackColor, const TRect& Rect, TAntialiasMode Mode,
                          bool Resize) {
  // For example, a bar at 150 gives a factor of 1.5. The axis decides which pair of Trapezoid24's
  // factors the bars replace; the other pair stays at 1.
  const double A = TB1->Position() / 100.0;
  const double B = TB2->Position() / 100.0;
  if (RBHorz->isChecked())
    Trapezoid24(Src, Dst, 1, A, 1, B, BackColor, Rect, Mode, Resize);
  else
    Trapezoid24(Src, Dst, A, 1, B, 1, BackColor, Rect, Mode, Resize);
}

// ---- Lens --------------------------------------------------------------------------------------------------------

TLensForm::TLensForm(QWidget* Parent) : TThumbDistortForm(Parent) {
  setObjectName(QStringLiteral("LensForm"));
  setWindowTitle(FilterHost() ? FilterHost()->TitreMenu(MenuItemName()) : QString());
  const int Top = ImgApercu->y() + ImgApercu->height() + Rescale(12);
  // Range 1 to 20, starting at 5, which gives Strength() = 1.33 - 8/20 = 0.93.
  TBN = NewLabelledBar(*this, Top, 1, 20, 5, 5, Label2, QStringLiteral("TBN"));
  SetLabel(Label2, Tr(TrId::GetTrFmtAmount), TBN->Position());
  TBN->OnChange = [this](QObject*) { SetLabel(Label2, Tr(TrId::GetTrFmtAmount), TBN->Position()); };
  PrepareBar(TBN);
  ArrangeButtons();
}

// The strength falls as the bar rises: 1.13 at 1, 0.18 at 20.
double TLensForm::Strength() const { return 1.33 - (TBN->Position() + 3) / 20.0; }

void TLensForm::Distort(const TBitmap& Src, TBitmap& Dst, TColor BackColor, const TRect& Rect, TAntialiasMode Mode,
                        bool) {
  Lens24(Src, Dst, Strength(), BackColor, Rect, Mode);
}

// ---- Incline -----------------------------------------------------------------------------------------------------

TInclinerForm::TInclinerForm(QWidget* Parent) : TThumbDistortForm(Parent) {
  setObjectName(QStringLiteral("InclinerForm"));
  setWindowTitle(FilterHost() ? FilterHost()->TitreMenu(MenuItemName()) : QString());
  IniOptions = IniOptions | ioNoTrackBarEvent;
  const int Top = ImgApercu->y() + ImgApercu->height() + Rescale(12);
  // A range of -50 to 50 around 0. The value 0 has no effect.
  TB = NewLabelledBar(*this, Top, -50, 50, 5, 0, Lbl, QStringLiteral("TB"));
  TB->OnChange = [this](QObject*) { UpdateLabel(); };
  PrepareBar(TB);
  NewAxisRadios(*this, TB, RBHorz, RBVert, [this] { UpdateLabel(); });
  const int RadioTop = RBHorz->y();
  // Both boxes start checked. UseSmoothing and IncludeAllLayers count a hidden box as off.
  const auto NewBox = [&](const char* Name, TrId Caption, const QString& French, int BoxTop) {
    auto* B = new QCheckBox(TrText(Caption, French), this);
    B->setObjectName(QString::fromLatin1(Name));
    B->setGeometry(Rescale(16), BoxTop, Rescale(200), Rescale(17));
    B->setChecked(true);
    return B;
  };
  // Placed 48 and 68 pixels below the first radio, which puts them under both axis radios.
  CBLisser = NewBox("CBLisser", TrId::GetTrLblAntialias, QStringLiteral("Lisser"), RadioTop + Rescale(48));
  CBTous = NewBox("CBTous", TrId::GetTrLblAllLayers, QStringLiteral("Tous les calques"), RadioTop + Rescale(68));
  connect(CBLisser, &QCheckBox::toggled, this, [this] {
    if (!Updating && Thumb) PreviewThumb();
  });
  // The thumbnail's source switches between the composite and the background, so it is rebuilt and
  // not just redrawn.
  connect(CBTous, &QCheckBox::toggled, this, [this] {
    if (Updating || !Thumb) return;
    MakeThumb();
    PreviewThumb();
  });
  UpdateLabel();
  ArrangeButtons();
}

namespace {
TMyImageLayered* ActiveImage() {
  TEffectHost* E = EffectHost();
  // Null unless both hosts exist and an image is open. Callers rely on this to use EffectHost()
  // without checking it again.
  return E && FilterHost() && FilterHost()->UneImage() ? FilterHost()->SelMasks().Image() : nullptr;
}
const TBitmap* Background(const TMyImageLayered& Image) {
  // Layer 0, the background, or null for an image with no layers.
  return Image.Layers().Count() > 0 ? &Image.Layers()[0].Bitmap() : nullptr;
}
} // namespace

void TInclinerForm::UpdateLabel() {
  SetLabel(Lbl, Tr(RBHorz->isChecked() ? TrId::GetTrFmtSkewTopBootom : TrId::GetTrFmtSkewLeftRight), TB->Position());
}

// Replaces the base step, which is not called. Because showEvent reads ColorEdit's state after
// this, the decision here also sets the pipette mode.
void TInclinerForm::PrepareShow() {
  TMyImageLayered* Image = ActiveImage();
  const TEffectHost* E = EffectHost();
  if (!Image || !E) return;
  // The layers are merged first, so the composite that MakeThumb may read is current.
  Image->MergeLayersForPreview(true);
  const TBitmap* Bkg = Background(*Image);
  const bool BkgTransparent = Bkg && Bkg->Transparent;
  const bool Mode16M = FilterHost()->SelMasks().Mode16M();
  // A transparent background or RGBA mode fixes the fill colour. The colour can be edited only in
  // 16M mode, and smoothing is offered only there, on an opaque background.
  ColorEdit->setEnabled(!BkgTransparent && !E->ModeRGBA(true));
  LblFond->setEnabled(ColorEdit->isEnabled());
  ColorEdit->SetReadOnly(!Mode16M);
  CBLisser->setVisible(Mode16M && !BkgTransparent);
  CBTous->setVisible(Image->Layers().Count() > 1);
}

void TInclinerForm::UpdateControls() {
  if (TMyImageLayered* Image = ActiveImage()) {
    const TBitmap* Bkg = Background(*Image);
    const TEffectHost* E = EffectHost();
    // Updating is raised around SetColor so its OnChange does not redraw. The saved value is put
    // back rather than false, so an outer Updating survives.
    const bool Saved = std::exchange(Updating, true);
    // A transparent background takes its transparent colour, and RGBA mode takes white. A
    // background that is not 16M takes its top-left pixel. An opaque 16M background keeps the
    // colour the user chose.
    if (Bkg && Bkg->Transparent)
      ColorEdit->SetColor(Bkg->TransparentColor());
    else if (E->ModeRGBA(true))
      ColorEdit->SetColor(clWhite);
    else if (Bkg && !FilterHost()->SelMasks().Mode16M())
      ColorEdit->SetColor(Bkg->Canvas().Pixels(0, 0));
    Updating = Saved;
  }
  UpdateLabel();
  TThumbDistortForm::UpdateControls();
}

bool TInclinerForm::HasEffect() const { return TB->Position() != 0; }

bool TInclinerForm::IncludeAllLayers() const { return !CBTous->isHidden() && CBTous->isChecked(); }

bool TInclinerForm::UseSmoothing() const { return !CBLisser->isHidden() && CBLisser->isChecked(); }

bool TInclinerForm::UseCompositeThumb() const {
  const TMyImageLayered* Image = ActiveImage();
  if (!Image) return false;
  const TBitmap* Bkg = Background(*Image);
  // The composite is used with all layers, with a transparent background, or with a single layer
  // in RGBA mode. Otherwise only the background is shown.
  return IncludeAllLayers() || (Bkg && Bkg->Transparent) ||
         (EffectHost()->ModeRGBA(false) && Image->Layers().Count() == 1);
}

// Replaces the base method: there is no MaskSel, and the whole source is shown, whatever the
// selection.
void TInclinerForm::MakeThumb() {
  Thumb.reset();
  TMyImageLayered* Image = ActiveImage();
  if (!Image || Image->Layers().Count() == 0) return;
  const bool Composite = UseCompositeThumb();
  const TBitmap& Source = Composite ? Image->Bitmap() : Image->Layers()[0].Bitmap();
  // The background's mask is used only for a thumbnail that is not composite and only when that
  // mask is not empty.
  const TBitmap* Mask = Composite || Image->Layers()[0].Mask().Empty() ? nullptr : &Image->Layers()[0].Mask();
  if (Source.Empty()) return;
  int W = Source.Width(), H = Source.Height();
  ThumbSize(W, H);
  Thumb = std::make_unique<TBitmap>(W, H, pf24bit, clWhite);
  StretchRect24Mask(Source, BitmapRect(Source), *Thumb, BitmapRect(*Thumb), BitmapRect(*Thumb), Mask);
}

TColor TInclinerForm::ThumbBackColor() const {
  const TMyImageLayered* Image = ActiveImage();
  const TBitmap* Bkg = Image ? Background(*Image) : nullptr;
  // Matches the colour edit's state in PrepareShow. Otherwise the colour is used even when the
  // edit is read-only.
  if ((Bkg && Bkg->Transparent) || (EffectHost() && EffectHost()->ModeRGBA(true))) return clWhite;
  return ColorEdit->Color();
}

void TInclinerForm::SkewFactors(double& Horizontal, double& Vertical) const {
  // For example, a bar at 25 gives -0.25 on the chosen axis and 0 on the other.
  const double F = -TB->Position() / 100.0;
  Horizontal = RBHorz->isChecked() ? F : 0;
  Vertical = RBHorz->isChecked() ? 0 : F;
}

void TInclinerForm::Distort(const TBitmap& Src, TBitmap& Dst, TColor BackColor, const TRect&, TAntialiasMode, bool) {
  double H, V;
  SkewFactors(H, V);
  // Rect, the mode and Resize are ignored. Smoothing follows the checkbox in the preview as well.
  Skew24(Src, Dst, H, V, BackColor, MaskAntialiasMode(UseSmoothing()));
}

void TInclinerForm::BOkClick() {
  if (!HasEffect()) {
    close();
    return;
  }
  TEffectHost* E = EffectHost();
  // Text layers can stop the run only when all layers are included. The dialog then stays open.
  if (IncludeAllLayers() && E && E->RefuseTextLayers()) return;
  CloseOk();
  // Unlike the base method, nothing is registered for Repeat.
  ApplyDistortion();
}

void TInclinerForm::ApplyDistortion() {
  TFilterHost* F = FilterHost();
  TEffectHost* E = EffectHost();
  if (!F || !E || !F->UneImage()) return;
  const TActionBracket Bracket(*F);
  const bool All = IncludeAllLayers();
  TSelMaskHost& M = FilterHost()->SelMasks();
  F->PreparerUndo(BkgAllUndoKind, windowTitle());
  // With all layers, the layers are saved on the step's all-layers record before any of them
  // changes.
  if (All)
    if (auto* Record = dynamic_cast<TUndoAllLayers*>(M.ListeUndo()->CurrentUndo())) Record->SaveLayers();
  TMyImageLayered& Image = *M.Image();
  const TBitmap& Bkg = Image.Layers()[0].Bitmap();
  // The background's size before the skew, which SkewAllLayers needs in order to place the other
  // layers.
  const int W0 = Bkg.Width();
  const int H0 = Bkg.Height();
  double H, V;
  SkewFactors(H, V);
  const bool Smooth = UseSmoothing();
  TBitmap& Undo = *M.BmpUndo();
  // Every result is built before the first change, then all are swapped in
  // at once: a failure leaves the picture as it was.
  TLayersChange Change(Image);
  TBitmap Bitmap, Mask;
  TLayersChange::TakeTransparency(Bitmap, Bkg);
  // In RGBA mode the mask is skewed with a white fill before the bitmap, since WhitenMaskedPixels
  // needs it. Otherwise Mask stays empty, and the chosen colour fills the uncovered corners.
  if (E->ModeRGBA(false)) {
    const TPassesScope Passes(2);
    BleedColorsIntoTransparent(Undo, *M.MaskUndo(), 2, BitmapRect(Undo));
    Mask.Assign(F->LeMasque());
    SkewInPlace24(Mask, H, V, clWhite, MaskAntialiasMode(Smooth));
    Skew24(Undo, Bitmap, H, V, clNone, ImageAntialiasMode(Smooth));
    WhitenMaskedPixels(Bitmap, Mask);
  } else {
    Skew24(Undo, Bitmap, H, V, ColorEdit->Color(), ImageAntialiasMode(Smooth));
  }
  // The background keeps its origin. The image as a whole grows around the skew.
  Change.Add(0, Bitmap, Mask, {0, 0});
  if (All) SkewAllLayers(Change, H, V, W0, H0);
  // MakeRoom runs before SwapIn. The step's record then keeps the replaced blocks.
  Change.MakeRoom();
  Change.SwapIn(M.ListeUndo()->CurrentUndo());
  if (All)
    if (LayerNavigator* Nav = E->LayerNav()) Nav->Synchronize(false);
  E->TailleChangee();
  F->RefreshBitmap();
  F->MarkModified();
}
