// Help > "A propos de Lumaretique": the about box, a new form in about mode
// (the splash's form is gone by then), made once and kept.
#include "app/ui/AProposForm.h"
#include "app/ui/MainForm.h"
#include "ui/DlgEx.h"

void TMainForm::MenuAProposClick() {
  TAProposForm* Form = CreateFormIfNeeded(FAboutForm, this);
  Form->SetMode(1);
  ShowModalForm(Form);
}
