/*
 * Forms the base of the filter dialogs: a main bar with its label, a direct-preview box, and
 * Preview, Ok and Cancel buttons. Builder methods stack each new control below the lowest one,
 * name it, and chain the tab order; ArrangeButtons then places the bottom row and sizes the
 * dialog. A change to any control goes through ParamChanged, and when previews are live it runs
 * BApercuClick. RunPreview restores the host's bitmap before each ApplyFilter and repeats while a
 * change restarted it. Ok applies what is pending and registers Repeat. Hiding the dialog without
 * Ok has the host cancel the filter. The flags Updating, Changed, Preview and FRunning tie these
 * paths together.
 */
#include "filters/ui/FilterNForm.h"

#include "filters/ui/DialogTexts.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "raster/FilterEvent.h"
#include "ui/ColorEdit.h"
#include "ui/DialogOpening.h"
#include "ui/DirectionEdit.h"
#include "ui/DlgColors.h"
#include "ui/GlyphButtons.h"
#include "ui/MsgDlg.h"
#include "ui/MyBevel.h"
#include "ui/RadioGroup.h"
#include "ui/SimplePanel.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <exception>
#include <type_traits>
#include <utility>

// The base popup closes first; OnCloseUp (focus to Ok) then runs.
void TFilterComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (OnCloseUp) OnCloseUp();
}

// Positions are design pixels scaled by Rescale, and later builders place controls relative to
// these.
TFilterNForm::TFilterNForm(QWidget* Parent) : TPipetteForm(Parent) {
  setWindowTitle(QStringLiteral("Filtre"));
  LblN = new QLabel(QStringLiteral("Format"), this);
  LblN->move(Rescale(16), Rescale(16));
  TBN = new TTrackBar(this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(10), Rescale(32), Rescale(279), Rescale(28));
  TBN->setRange(1, 100);
  TBN->setPageStep(5);
  TBN->SetFrequency(5);
  TBN->SetPosition(20);
  TBN->SetThumbLength(18);
  CBRealTime = new QCheckBox(QStringLiteral("Aperçu direct"), this);
  CBRealTime->setObjectName(QStringLiteral("CBRealTime"));
  CBRealTime->setGeometry(Rescale(16), Rescale(68), 200, Rescale(17));
  const auto MakeButton = [this](const QString& Caption, const char* Name, int Left) {
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(QString::fromLatin1(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(Left), Rescale(112), Rescale(75), Rescale(25));
    return B;
  };
  BApercu = MakeButton(QStringLiteral("Aperçu"), "BApercu", 16);
  BOk = MakeButton(QStringLiteral("Ok"), "BOk", 128);
  BAnnuler = MakeButton(QStringLiteral("Annuler"), "BAnnuler", 208);
  // Each caption falls back to the built-in text given as the second argument.
  BOk->setText(TrText(TrId::GetTrBtnOk, BOk->text()));
  BAnnuler->setText(TrText(TrId::GetTrBtnCancel, BAnnuler->text()));
  BApercu->setText(TrText(TrId::GetTrBtnPreview, BApercu->text()));
  CBRealTime->setText(TrText(TrId::GetTrLblDirectPreview, CBRealTime->text()));
  setFixedWidth(Rescale(298));
  resize(Rescale(298), Rescale(152));

  // The bar spans the dialog minus its left offset on both sides: 298 - 2*10 = 278 design pixels.
  TBN->resize(width() - 2 * TBN->x(), TBN->height());
  TBN->OnChange = [this](QObject*) { TBNChange(); };
  TBN->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) { TrackBarKeyUp(); };
  PrepareTrackBar(TBN);
  LblN->setText(Format(FormatStr, {TBN->Position()}));
  LblN->adjustSize();
  connect(CBRealTime, &QCheckBox::toggled, this, [this] { CBRealTimeClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // Cancel goes through close(), so closeEvent can stop a run first.
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  // With nullptr, nothing is added; the chain is only rebuilt.
  PlaceInTabOrder(nullptr);
}

// ---- Set-up ------------------------------------------------------------------------------------------------------

QString TFilterNForm::Title(const QString& MenuItemName) const {
  const TFilterHost* H = FilterHost();
  // Empty without a host.
  return H ? H->TitreMenu(MenuItemName) : QString();
}

void TFilterNForm::SetMainBar(int Min, int Max, int Frequency, int PgSize, int Pos, const QString& BarFormat) {
  TBN->setMinimum(Min);
  TBN->setMaximum(Max);
  TBN->SetFrequency(Frequency);
  TBN->setPageStep(PgSize);
  {
    // Updating is raised around the new position, as in SetSilently.
    const bool Saved = std::exchange(Updating, true);
    TBN->SetPosition(Pos);
    Updating = Saved;
  }
  PrepareTrackBar(TBN);
  // An empty format keeps the previous one.
  if (!BarFormat.isEmpty()) FormatStr = BarFormat;
  LblN->setText(Format(FormatStr, {Pos}));
  LblN->adjustSize();
}

void TFilterNForm::DeleteMainBar() {
  // After this, TBN is null; NewBar takes its geometry from TBN, so it needs the main bar.
  delete LblN;
  delete TBN;
  LblN = nullptr;
  TBN = nullptr;
  PlaceInTabOrder(nullptr);
}

void TFilterNForm::SetDirectPreview() {
  BApercu->hide();
  CBRealTime->hide();
  // LivePreview is then always true, so every change previews.
  DirectPreview = true;
  ArrangeButtons();
}

void TFilterNForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // In direct preview, the hidden box is not saved among the dialog's settings.
  if (DirectPreview && Control == CBRealTime) Accept = false;
}

void TFilterNForm::ChangerCouleur(TColor Couleur) {
  // The colour goes to the colour edit created last.
  if (IsPipetteForm && DefaultColorEdit) DefaultColorEdit->SetColor(Couleur);
}

// ---- Builders ----------------------------------------------------------------------------------------------------

int TFilterNForm::ControlsBottom(const QWidget* Exclude) const {
  // Returns 0 when there is no other control. Exclude is the control being placed, so its own
  // current position does not count.
  int Bottom = 0;
  for (QObject* Child : children()) {
    auto* C = qobject_cast<QWidget*>(Child);
    if (!C || C->isWindow() || C == Exclude || C == CBRealTime || C == BOk || C == BAnnuler || C == BApercu) continue;
    Bottom = std::max(Bottom, C->y() + C->height());
  }
  return Bottom;
}

void TFilterNForm::PlaceBelow(QWidget* Control, int Spacing) {
  // New controls take the Preview button's left edge as the margin.
  Control->move(BApercu->x(), ControlsBottom(Control) + Rescale(Spacing));
}

void TFilterNForm::NameControl(QWidget* Control, const QString& Prefix) {
  // The counter is shared by all prefixes: a first check box is "CheckBox1", and a spin edit made
  // next is "SpinEdit2".
  Control->setObjectName(Prefix + QString::number(++NameCpt));
}

void TFilterNForm::PlaceInTabOrder(QWidget* Control) {
  if (Control) {
    ++CompOrder;
    FTabChain.push_back(Control);
  }
  // The order is the main bar (when present), the built controls in creation order, then the
  // direct-preview box, Preview, Ok and Cancel. Null entries in the chain are skipped.
  std::vector<QWidget*> Order;
  if (TBN) Order.push_back(TBN);
  for (QWidget* C : FTabChain)
    if (C) Order.push_back(C);
  Order.insert(Order.end(), {CBRealTime, BApercu, BOk, BAnnuler});
  for (size_t I = 1; I < Order.size(); ++I) setTabOrder(Order[I - 1], Order[I]);
}

QLabel* TFilterNForm::NewLabel(const QString& Caption, int Spacing) {
  auto* L = new QLabel(Caption, this);
  L->adjustSize();
  PlaceBelow(L, Spacing);
  return L;
}

template <class TBox> TBox* TFilterNForm::NewBox(const QString& Caption, bool Checked, int Spacing, const QString& Prefix) {
  auto* B = new TBox(Caption, this);
  B->resize(Rescale(150), Rescale(17));
  B->setChecked(Checked);
  PlaceBelow(B, Spacing);
  NameControl(B, Prefix);
  PlaceInTabOrder(B);
  // A new choice among radio buttons toggles two: react to the one switched on.
  connect(B, &QAbstractButton::toggled, this, [this](bool On) {
    // A new radio choice toggles the old button off and the new one on; reacting only to the one
    // switched on avoids two previews. Check boxes react both ways.
    if (On || !std::is_same_v<TBox, QRadioButton>) ControlChange();
  });
  return B;
}

QCheckBox* TFilterNForm::NewCheckBox(const QString& Caption, bool Checked, int Spacing) {
  return NewBox<QCheckBox>(Caption, Checked, Spacing, QStringLiteral("CheckBox"));
}

QRadioButton* TFilterNForm::NewRadioBtn(const QString& Caption, bool Checked, int Spacing) {
  return NewBox<QRadioButton>(Caption, Checked, Spacing, QStringLiteral("RadioButton"));
}

TTrackBar* TFilterNForm::NewBar(int Min, int Max, int Frequency, int PgSize, int Pos, int Spacing) {
  auto* T = new TTrackBar(this);
  T->setGeometry(TBN->x(), 0, TBN->width(), TBN->height());
  // The maximum is set before the minimum.
  T->setMaximum(Max);
  T->setMinimum(Min);
  T->SetFrequency(Frequency);
  T->setPageStep(PgSize);
  T->SetPosition(Pos);
  T->SetThumbLength(TBN->ThumbLength());
  PrepareTrackBar(T);
  // The bar keeps the main bar's left edge and sits below the lowest control.
  T->move(TBN->x(), ControlsBottom(T) + Rescale(Spacing));
  NameControl(T, QStringLiteral("TrackBar"));
  PlaceInTabOrder(T);
  // Only a key release previews; no change handler is attached here.
  T->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) { TrackBarKeyUp(); };
  return T;
}

TTrackBar* TFilterNForm::NewBarCl(int Min, int Max, int Frequency, int PgSize, int Pos, TColor Color1, TColor Color2,
                                  int Spacing) {
  TTrackBar* T = NewBar(Min, Max, Frequency, PgSize, Pos, Spacing);
  // Narrowed by 24 design pixels on each side to make room for the swatches.
  T->setGeometry(T->x() + Rescale(24), T->y(), T->width() - 2 * Rescale(24), T->height());
  int Count = 0;
  AddBarSwatches(T, Color1, Color2, 1, Count);
  return T;
}

void TFilterNForm::AddBarSwatches(const TTrackBar* Bar, TColor Color1, TColor Color2, int Raise, int& Count) {
  const int Side = Rescale(21);
  const auto Swatch = [&](int Left, TColor Color) {
    auto* P = new TSimplePanel(this);
    // Swatch names follow the bar's name, such as "_TrackBar3_Cl1" and "_TrackBar3_Cl2". Raise
    // lifts them above the bar's top.
    P->setObjectName(QStringLiteral("_%1_Cl%2").arg(Bar->objectName()).arg(++Count));
    P->setGeometry(Left, Bar->y() - Raise, Side, Side);
    P->SetBevelWidth(1);
    P->SetBevelColor(clDlgBorder);
    P->SetColor(Color);
  };
  Swatch(Bar->x() - Rescale(18), Color1);
  Swatch(Bar->x() + Bar->width() - Rescale(3), Color2);
}

TColorEdit* TFilterNForm::NewColorEdit(TColor Color, int Spacing) {
  auto* E = new TColorEdit(this);
  E->resize(Rescale(81), E->sizeHint().height());
  E->SetColor(Color);
  PlaceBelow(E, Spacing);
  NameControl(E, QStringLiteral("ColorEdit"));
  PlaceInTabOrder(E);
  E->OnChange = [this](QObject*) { ControlChange(); };
  // Any colour edit turns the dialog into a pipette form, and the newest edit becomes the
  // pipette's target.
  IsPipetteForm = true;
  DefaultColorEdit = E;
  return E;
}

QToolButton* TFilterNForm::NewColorPickerBtn(TColorEdit* ColorEdit, bool Down) {
  // The group is created with the first picker, and later pickers join it, so only one is down at
  // a time.
  if (!FPickerGroup) FPickerGroup = new QButtonGroup(this);
  auto* B = new QToolButton(this);
  B->setCheckable(true);
  FPickerGroup->addButton(B);
  B->setChecked(Down);
  SetupColorButton(B, ColorEdit);
  return B;
}

TSpinEdit2* TFilterNForm::NewSpinEdit(int Min, int Max, int Value, int Spacing) {
  auto* E = new TSpinEdit2(this);
  E->resize(Rescale(81), E->sizeHint().height());
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  E->SetValue2(Value);
  // The length is taken from the digits of Max, plus a sign when Min is negative.
  E->setMaxLength(SpinMaxLength(QString::number(Max), Min < 0));
  PlaceBelow(E, Spacing);
  NameControl(E, QStringLiteral("SpinEdit"));
  PlaceInTabOrder(E);
  E->OnChange = [this](QObject*) { ControlChange(); };
  return E;
}

TFloatSpinEdit* TFilterNForm::NewFloatSpinEdit(double Min, double Max, double Value, int Spacing) {
  auto* E = new TFloatSpinEdit(this);
  E->resize(Rescale(81), E->sizeHint().height());
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  // Max is shown first so that the longest text can be measured, then the real value is set.
  E->SetValue2(Max);
  const int Length = SpinMaxLength(E->text(), Min < 0);
  E->SetValue2(Value);
  E->setMaxLength(Length);
  PlaceBelow(E, Spacing);
  NameControl(E, QStringLiteral("SpinEdit"));
  PlaceInTabOrder(E);
  E->OnChange = [this](QObject*) { ControlChange(); };
  return E;
}

QComboBox* TFilterNForm::NewComboBox(bool Editable, int Spacing) {
  auto* B = new TFilterComboBox(this);
  // Closing the list moves the focus to Ok.
  B->OnCloseUp = [this] { ComboCloseUp(); };
  B->resize(Rescale(107), B->sizeHint().height());
  B->setEditable(Editable);
  PlaceBelow(B, Spacing);
  NameControl(B, QStringLiteral("ComboBox"));
  PlaceInTabOrder(B);
  connect(B, &QComboBox::currentIndexChanged, this, [this] { ControlChange(); });
  return B;
}

TRadioGroup* TFilterNForm::NewRadioGroup(const QString& Caption, int Spacing) {
  auto* G = new TRadioGroup(this);
  G->setTitle(GroupTitle(Caption));
  PlaceBelow(G, Spacing);
  G->resize(width() - 2 * G->x(), Rescale(65));
  NameControl(G, QStringLiteral("RadioGroup"));
  PlaceInTabOrder(G);
  G->OnClick = [this](QObject*) { ControlChange(); };
  return G;
}

TMyBevel* TFilterNForm::NewSeparator(int Spacing) {
  auto* B = new TMyBevel(this);
  B->SetStyle(TMyBevelStyle::bsSeparator);
  PlaceBelow(B, Spacing);
  B->resize(width() - 2 * B->x(), 2);
  return B;
}

TDirectionEdit* TFilterNForm::NewDirectionEdit(int Direction, int Spacing) {
  auto* E = new TDirectionEdit(this);
  E->resize(Rescale(49), Rescale(49));
  E->SetActiveColor(0x0099FF);
  E->SetDirection(Direction);
  StyleDirectionEdit(E);
  PlaceBelow(E, Spacing);
  NameControl(E, QStringLiteral("DirectionEdit"));
  PlaceInTabOrder(E);
  E->OnChange = [this](QObject*) { ControlChange(); };
  return E;
}

QPushButton* TFilterNForm::NewButton(const QString& Caption) {
  auto* B = new QPushButton(Caption, this);
  B->setAutoDefault(false);
  // Takes the Preview button's place and goes just before Ok in the tab order; the caller moves or
  // resizes it.
  B->setGeometry(BApercu->geometry());
  setTabOrder(B, BOk);
  setTabOrder(BOk, BAnnuler);
  return B;
}

QPushButton* TFilterNForm::NewResetButton() {
  QPushButton* B = NewButton(Tr(TrId::GetTrBtnReset));
  B->resize(Rescale(88), B->height());
  connect(B, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
  return B;
}

void TFilterNForm::ArrangeButtons() {
  // With margin M = 16 (rescaled): the box goes M below the lowest control and the buttons M/2
  // below the box. Without the box the buttons sit B + M/2 + M/2, which is also M below the lowest
  // control.
  int B = ControlsBottom(nullptr);
  const int M = BApercu->x();
  if (!CBRealTime->isHidden()) {
    CBRealTime->move(CBRealTime->x(), B + M);
    B = CBRealTime->y() + CBRealTime->height();
  } else {
    B += M / 2;
  }
  for (QPushButton* Button : {BApercu, BOk, BAnnuler}) Button->move(Button->x(), B + M / 2);
  // The designed width holds while every control lies inside it: a check or
  // radio box placed beside another keeps to the margin while its caption
  // fits, and only a control the font made wider than designed, still past
  // the edge, widens the dialog.
  int Right = 0;
  for (QObject* Child : children()) {
    auto* C = qobject_cast<QWidget*>(Child);
    if (!C || C->isWindow() || C->isHidden()) continue;
    if ((qobject_cast<QCheckBox*>(C) || qobject_cast<QRadioButton*>(C)) && C->x() + C->width() > width() - M)
      C->resize(std::max(width() - M - C->x(), C->sizeHint().width()), C->height());
    Right = std::max(Right, C->x() + C->width());
  }
  // Widens the dialog to the rightmost control plus the margin.
  if (Right > width()) setFixedWidth(Right + M);
  // The height ends one margin below the buttons.
  resize(width(), BApercu->y() + BApercu->height() + M);
}

// ---- Handlers ----------------------------------------------------------------------------------------------------

bool TFilterNForm::LivePreview() const { return DirectPreview || CBRealTime->isChecked(); }

void TFilterNForm::ParamChanged(bool Apply) {
  // Changed is set even while Updating; only the preview is held back.
  Changed = true;
  // A change made during a run keeps Changed true after it, so that change is still applied later.
  if (FRunning) FChangedWhileRunning = true;
  if (!Updating && Apply && LivePreview()) BApercuClick();
}

void TFilterNForm::ControlChange() { ParamChanged(true); }

void TFilterNForm::TrackBarKeyUp() {
  if (LivePreview()) BApercuClick();
}

void TFilterNForm::ComboCloseUp() {
  if (BOk) BOk->setFocus();
}

void TFilterNForm::TBNChange() {
  // Updates the label and marks the change, but starts no preview; the preview waits for the key
  // release.
  LblN->setText(Format(FormatStr, {TBN->Position()}));
  LblN->adjustSize();
  Changed = true;
  if (FRunning) FChangedWhileRunning = true;
}

void TFilterNForm::SetSilently(TTrackBar* Bar, int Position) {
  const bool Saved = std::exchange(Updating, true);
  Bar->SetPosition(Position);
  Updating = Saved;
}

void TFilterNForm::CBRealTimeClick() {
  // Settings written under Updating do not count as a click.
  if (Updating) return;
  BApercu->setEnabled(!CBRealTime->isChecked());
  if (CBRealTime->isChecked()) {
    // Switching previews on shows any pending change at once.
    if (Changed) BApercuClick();
  } else if (Preview) {
    // Switching off removes the preview shown. Changed is then set to HasEffect, so the next
    // Preview or Ok runs again.
    Preview = false;
    if (TFilterHost* H = FilterHost()) {
      H->RestaureBitmap();
      H->RefreshBitmap();
    }
    Changed = HasEffect();
  }
}

void TFilterNForm::BApercuClick() {
  // Nothing to do when the preview already matches the settings.
  if (Preview && !Changed) return;
  if (HasEmptySpinEdit()) {
    // Not while typing with every change previewed.
    if (!LivePreview()) ShowMsgDlg(Tr(TrId::GetTrDldGlb1), mdkWarning, TMsgDlgButtons{mdbOk});
    return;
  }
  if (!CanApply()) return;
  TFilterHost* H = FilterHost();
  if (!H || !H->UneImage()) return;
  // Asked again while a long run handles the pending messages: that run
  // stops at its next progress step and starts over with these parameters.
  if (FRunning) {
    FRestart = true;
    ProgressCancelled = true;
    return;
  }
  RunPreview();
  // Cancelled while it ran: the record it drew on can go now.
  if (std::exchange(FCloseAfterRun, false)) close();
}

void TFilterNForm::RunPreview() {
  TFilterHost& H = *FilterHost();
  // The destructor runs even if ApplyFilter throws, so the action ends, the flags are restored,
  // and Ok is enabled again.
  struct TRunBracket {
    TRunBracket(TFilterNForm& F, TFilterHost& H) : Form(F), Host(H), SavedMessages(ProgressProcessMessages) {
      Form.FRunning = true;
      // Ok waits for the run; Cancel stops it and closes after it.
      Form.BOk->setEnabled(false);
      ProgressProcessMessages = true;
      Host.DebutAction(QString(), true);
    }
    ~TRunBracket() {
      Host.FinAction();
      ProgressProcessMessages = SavedMessages;
      ProgressCancelled = false;
      Form.FRunning = false;
      Form.BOk->setEnabled(true);
    }
    TFilterNForm& Form;
    TFilterHost& Host;
    bool SavedMessages;
  } Bracket(*this, H);
  do {
    FRestart = false;
    FChangedWhileRunning = false;
    ProgressCancelled = false;
    // Restoring first keeps the effect from piling onto the earlier preview.
    if (Preview) H.RestaureBitmap();
    if (HasEffect()) {
      // Reset on each run, because ApplyFilter may clear it when it limits its result itself.
      ApplySelMask = true;
      ApplyFilter();
      // A restarted run skips the mask, since the loop will apply the filter again.
      if (ApplySelMask && !FRestart) H.AppliquerMasqueSel(FlagSelMask);
    }
    // A cancelled run still counts as a preview: the next one restores first.
    Preview = true;
  } while (FRestart && !FCloseAfterRun);
  H.RefreshBitmap();
  // Changed stays true only when something changed during the run.
  Changed = FChangedWhileRunning;
}

void TFilterNForm::BOkClick() {
  if (HasEmptySpinEdit()) {
    ShowMsgDlg(Tr(TrId::GetTrDldGlb1), mdkWarning, TMsgDlgButtons{mdbOk});
    return;
  }
  // A dialog whose settings have no effect closes without applying anything.
  if (!HasEffect()) {
    if (Changed) Preview = true;
    close();
    return;
  }
  // A final application the dialog refuses (it says why) still closes it:
  // the layer keeps what it shows and Repeat is not offered.
  CloseOk();
  // A pending change is applied now; if CanApply refuses it, Changed stays true.
  if (Changed) BApercuClick();
  TFilterHost* H = FilterHost();
  if (!H) return;
  // Applied when no change is still pending after the run.
  const bool Applied = !Changed;
  if (Applied) H->MarkModified();
  if (SetLastFilter && Applied) {
    H->DernierFiltre(FilterTitle(), this, RepeatEvent(), LastFilterFlag);
  } else {
    H->ClearLastFilterEvent();
    H->LayerChanged();
  }
}

void TFilterNForm::ResetButtonClick() {
  TFilterHost* H = FilterHost();
  if (Preview && H) {
    H->RestaureBitmap();
    H->RefreshBitmap();
    Preview = false;
  }
  Updating = true;
  // Updating keeps each reset control from previewing on its own; one preview follows at the end.
  ResetParams();
  Updating = false;
  Changed = HasEffect();
  if (Changed && LivePreview()) BApercuClick();
}

std::function<void(QObject*)> TFilterNForm::RepeatEvent() {
  // The stored callback holds a QPointer, so a Repeat after the dialog is destroyed does nothing.
  return [Self = QPointer<TFilterNForm>(this)](QObject*) {
    if (Self) Self->RepeatFilter();
  };
}

void TFilterNForm::RepeatFilter() {
  TFilterHost* H = FilterHost();
  if (!H || !H->UneImage()) return;
  H->PreparerUndo(LastFilterInfo, FilterTitle());
  // Preview is cleared so nothing is restored before the run, and Changed is set so that
  // BApercuClick does not skip it.
  Preview = false;
  Changed = true;
  BApercuClick();
  H->MarkModified();
}

// ---- Show and hide -----------------------------------------------------------------------------------------------

void TFilterNForm::showEvent(QShowEvent* Event) {
  // A show from the window system, or one on a form flagged InheritedOnly, gets only the base
  // behaviour, with no reset or preview.
  if (Event->spontaneous() || InheritedOnly) {
    TPipetteForm::showEvent(Event);
    return;
  }
  DialogMode = IsPipetteForm ? TMainDialogMode::dmPipette : TMainDialogMode::dmDialog;
  Preview = false;
  Updating = true;
  // Every opening starts with previews off.
  CBRealTime->setChecked(false);
  Updating = false;
  TPipetteForm::showEvent(Event);
  // The first preview is part of the opening (ShowOpening).
  try {
    const TFilterHost* H = FilterHost();
    if (H && H->AutoReset()) {
      Updating = true;
      ResetParams();
      Updating = false;
    }
    Changed = HasEffect();
    BApercu->setEnabled(!CBRealTime->isChecked());
    if (Changed && LivePreview()) {
      BApercuClick();
      UpdateActiveImage();
    }
  } catch (...) {
    Updating = false;
    // KeepOpeningFailure decides whether the dialog stays open despite the error; otherwise the
    // error is thrown again.
    if (!KeepOpeningFailure(*this)) throw;
  }
}

void TFilterNForm::hideEvent(QHideEvent* Event) {
  // A cancel takes the filter back whatever the dialog's own hiding meets
  // (memory for its controls' texts): a hidden dialog leaves no step.
  std::exception_ptr Failed;
  try {
    TPipetteForm::hideEvent(Event);
  } catch (...) {
    Failed = std::current_exception();
  }
  // Without Ok, the host cancels the filter, given whether a preview was shown.
  if (!Event->spontaneous() && !InheritedOnly && !DialogOk) {
    if (TFilterHost* H = FilterHost()) H->AnnulerFiltre(Preview);
    Preview = false;
  }
  // An error from the base hide is thrown again only after the cancel is done.
  if (Failed) std::rethrow_exception(Failed);
}

bool TFilterNForm::StopRunBeforeClosing() {
  if (!FRunning) return false;
  // The run loop exits on this flag, and BApercuClick then closes the dialog.
  FCloseAfterRun = true;
  ProgressCancelled = true;
  return true;
}

void TFilterNForm::closeEvent(QCloseEvent* Event) {
  if (StopRunBeforeClosing()) {
    // The close waits until the run stops.
    Event->ignore();
    return;
  }
  TPipetteForm::closeEvent(Event);
}

void TFilterNForm::reject() {
  // A reject during a run is handled like a close: the run stops first.
  if (!StopRunBeforeClosing()) TPipetteForm::reject();
}
