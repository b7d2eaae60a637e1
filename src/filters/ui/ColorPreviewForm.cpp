/*
 * Supplies the preview, Ok and cancel behaviour of the colour dialogs that apply their operation
 * directly to the layer. Two flags drive it. Preview means a result is currently on the layer.
 * Changed means a parameter moved since that result was applied. Every preview puts the saved
 * pixels back before applying again, so effects never stack. The optional live box turns each
 * ParamChanged into an immediate preview and disables the manual button. Hiding without Ok hands
 * the cancel to the filter host, telling it whether a preview is on the layer.
 */
#include "filters/ui/ColorPreviewForm.h"

#include "filters/ui/DialogTexts.h"
#include "platform/ActionBracket.h"

#include <QCheckBox>
#include <QPushButton>

TColorPreviewForm::TColorPreviewForm(QWidget* Parent) : TPipetteForm(Parent) {
  // Each button is given its translated caption with a French fallback, is kept out of
  // auto-default so Enter does not press it, and is sized to the 75 x 25 design size.
  const auto MakeButton = [this](TrId Id, const char16_t* French, const char* Name) {
    auto* B = new QPushButton(TrText(Id, French), this);
    B->setObjectName(QString::fromLatin1(Name));
    B->setAutoDefault(false);
    B->resize(Rescale(75), Rescale(25));
    return B;
  };
  BApercu = MakeButton(TrId::GetTrBtnPreview, u"Aperçu", "BApercu");
  BOk = MakeButton(TrId::GetTrBtnOk, u"Ok", "BOk");
  BAnnuler = MakeButton(TrId::GetTrBtnCancel, u"Annuler", "BAnnuler");
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  // The framework's OkButton and CancelButton are pointed at the buttons made here.
  OkButton = BOk;
  CancelButton = BAnnuler;
}

void TColorPreviewForm::AddLivePreviewBox(int Left, int Top) {
  CBPreview = new QCheckBox(TrText(TrId::GetTrLblDirectPreview, u"Aperçu direct"), this);
  CBPreview->setObjectName(QStringLiteral("CBPreview"));
  CBPreview->setGeometry(Left, Top, Rescale(200), Rescale(17));
  connect(CBPreview, &QCheckBox::toggled, this, [this] { CBPreviewClick(); });
}

void TColorPreviewForm::PlaceButtons(int Top) {
  const int Margin = Rescale(16);
  // The form is at least two margins plus three button widths plus 40 wide. At design scale that
  // is 2x16 + 3x75 + 40 = 297 pixels.
  const int Width = std::max(width(), Margin * 2 + 3 * BOk->width() + Rescale(40));
  BApercu->move(Margin, Top);
  // Annuler sits at the right margin, Ok 8 pixels to its left, and Aperçu at the left margin.
  // setFixedSize then ends the client area one margin below the buttons.
  BAnnuler->move(Width - Margin - BAnnuler->width(), Top);
  BOk->move(BAnnuler->x() - Rescale(8) - BOk->width(), Top);
  setFixedSize(Width, Top + BOk->height() + Margin);
}

void TColorPreviewForm::RestoreLayer() {
  if (TFilterHost* H = FilterHost()) {
    H->RestaureBitmap();
    H->RefreshBitmap();
  }
  // The layer now holds the saved pixels, so no preview is on it.
  Preview = false;
}

void TColorPreviewForm::ParamChanged(bool Live) {
  Changed = true;
  // Changed is set on every call. A preview runs only for live changes made outside Updating, and
  // only when the box exists and is checked.
  if (Live && !Updating && CBPreview && CBPreview->isChecked()) BApercuClick();
}

void TColorPreviewForm::BApercuClick() {
  // Skipped when the layer already shows the current parameters.
  if (Preview && !Changed) return;
  TFilterHost* H = FilterHost();
  if (!H || !H->UneImage()) return;
  const TActionBracket Busy(*H);
  // The earlier preview is undone first, so the operation always starts from the saved pixels.
  if (Preview) H->RestaureBitmap();
  ApplyOperation();
  H->RefreshBitmap();
  // Both flags are updated only after the refresh, and not at all on the early returns.
  Changed = false;
  Preview = true;
}

void TColorPreviewForm::BOkClick() {
  // CloseOk runs first; OkSteps then finishes the work and the host records the change.
  CloseOk();
  OkSteps();
  if (TFilterHost* H = FilterHost()) H->MarkModified();
}

void TColorPreviewForm::OkSteps() {
  if (Changed) BApercuClick();
}

void TColorPreviewForm::CBPreviewClick() {
  if (Updating) return;
  // With live preview on, the manual button is disabled.
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    if (Changed) BApercuClick();
  } else if (Preview) {
    // Turning live preview off removes the shown result. Changed is then set so the next manual
    // preview applies again.
    RestoreLayer();
    Changed = true;
  }
}

void TColorPreviewForm::UpdateControls() {
  if (!CBPreview) return;
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    // BApercuClick returns at once if the shown preview is already current.
    BApercuClick();
    UpdateActiveImage();
  }
}

void TColorPreviewForm::FormShow() {
  Preview = false;
  // Changed starts true so that the first preview or Ok after showing applies the operation.
  Changed = true;
}

void TColorPreviewForm::FormHide() {
  if (!DialogOk)
    if (TFilterHost* H = FilterHost()) H->AnnulerFiltre(Preview);
  Preview = false;
}
