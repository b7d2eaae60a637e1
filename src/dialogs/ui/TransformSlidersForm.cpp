/*
 * Builds a dialog of four sliders (a rotation angle in tenths of a degree, a scale in percent, and
 * a horizontal and a vertical skew in percent) with a reset button and Ok/Cancel. Moving a slider
 * only rewrites the labels and sets Changed. Releasing a key on a slider calls Apply, unless a
 * reset is under way. Reset sets every slider to its neutral value while FResetting is true,
 * clears Changed, then applies once. Sliders() reads the four positions for whatever applies them.
 */
#include "dialogs/ui/TransformSlidersForm.h"

#include "dialogs/ui/DialogParts.h"
#include "i18n/Format.h"
#include "ui/TrackBar.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// One slider's object name, range, page step and starting position; the starting positions are the
// same values SetNeutral sets.
struct TSliderSpec {
  const char* Name;
  int Min, Max, Page, Neutral;
};

} // namespace

TTransformSlidersForm::TTransformSlidersForm(QWidget* Parent) : TMainDialogForm(Parent) {
  IniOptions = ioPosition;
  DialogMode = TMainDialogMode::dmDialog;
  auto* Main = new QVBoxLayout(this);
  const auto Group = [&](const QString& Title) {
    auto* G = new QGroupBox(QStringLiteral(" ") + Title + QStringLiteral(" "), this);
    Main->addWidget(G);
    return new QVBoxLayout(G);
  };
  const auto Slider = [&](QVBoxLayout* Rows, const TSliderSpec& S, QLabel*& Label) {
    Label = new QLabel(this);
    auto* T = new TTrackBar(this);
    T->setObjectName(QString::fromLatin1(S.Name));
    T->setRange(S.Min, S.Max);
    T->setPageStep(S.Page);
    T->SetPosition(S.Neutral);
    PrepareTrackBar(T);
    // A change of position only updates the labels; applying waits for a key release on the
    // slider.
    connect(T, &QSlider::valueChanged, this, [this] { SliderChanged(); });
    T->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) {
      // Changed skips a key that moved nothing, and FResetting blocks applying while SetNeutral is
      // moving the sliders.
      if (Changed && !FResetting) Apply();
    };
    Rows->addWidget(Label);
    Rows->addWidget(T);
    return T;
  };
  QVBoxLayout* Turn = Group(TrText(TrId::GetTrMnuRotate, QStringLiteral("Rotation")) + QStringLiteral(" / ") +
                            TrText(TrId::GetTrLblScale, QStringLiteral("Echelle")));
  // The angle is in tenths of a degree, so -1000..1000 covers -100.0° to 100.0°.
  TBAngle = Slider(Turn, {"TBAngle", -1000, 1000, 100, 0}, LblAngle);
  // The scale runs from 30% to 230%, with 100 neutral.
  TBEchelle = Slider(Turn, {"TBEchelle", 30, 230, 10, 100}, LblEchelle);
  QVBoxLayout* Skew = Group(TrText(TrId::GetTrMnuSkew, QStringLiteral("Incliner")));
  TBIX = Slider(Skew, {"TBIX", -50, 50, 10, 0}, LblIX);
  TBIY = Slider(Skew, {"TBIY", -50, 50, 10, 0}, LblIY);
  BReset = new QPushButton(TrText(TrId::GetTrBtnReset, QStringLiteral("Réinitialiser")), this);
  BReset->setObjectName(QStringLiteral("BReset"));
  auto* ResetRow = new QHBoxLayout;
  ResetRow->addWidget(BReset);
  ResetRow->addStretch(1);
  Main->addLayout(ResetRow);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  // Writes the first labels, which sets Changed; it is cleared next so that the untouched dialog
  // counts as unchanged.
  SliderChanged();
  Changed = false;
}

TTransformSliders TTransformSlidersForm::Sliders() const {
  return {TBAngle->Position(), TBEchelle->Position(), TBIX->Position(), TBIY->Position()};
}

void TTransformSlidersForm::SliderChanged() {
  const TTransformSliders S = Sliders();
  const QString Angle = TrText(TrId::GetTrLblAngle, QStringLiteral("Angle")) + QStringLiteral(" : %.2f°");
  // Position 125 shows as 12.50°.
  LblAngle->setText(Format(Angle, {S.Angle / 10.0}));
  LblEchelle->setText(Format(TrText(TrId::GetTrFmtScale, QStringLiteral("Echelle : %d%%")), {S.Scale}));
  LblIX->setText(Format(TrLabel(TrId::GetTrLblHorzAxis, QStringLiteral("Axe horizontal :")) + QStringLiteral(" %d%%"),
                        {S.SkewX}));
  LblIY->setText(Format(TrLabel(TrId::GetTrLblVertAxis, QStringLiteral("Axe vertical :")) + QStringLiteral(" %d%%"),
                        {S.SkewY}));
  Changed = true;
}

void TTransformSlidersForm::SetNeutral() {
  {
    // A label that cannot be written leaves the sliders applying again.
    const QScopedValueRollback Resetting(FResetting, true);
    TBAngle->SetPosition(0);
    TBEchelle->SetPosition(100);
    TBIX->SetPosition(0);
    TBIY->SetPosition(0);
  }
  // Any SetPosition that moved a slider set Changed through SliderChanged, so Changed is cleared
  // once all four sliders are neutral.
  Changed = false;
}

// The neutral positions are set first, then one Apply covers them all.
void TTransformSlidersForm::BResetClick() {
  SetNeutral();
  Apply();
}
