// Help > "A propos de Lumaretique": the about box, a new form in about mode
// (the splash's form is gone by then), made once and kept in the splash's
// reference.
#include "app/ui/AProposForm.h"
#include "app/ui/MainForm.h"
#include "ui/DlgEx.h"

void TMainForm::MenuAProposClick() {
  // The splash goes first, should the window not have painted yet: the
  // about box is a form of its own.
  CloseSplashScreen();
  TAProposForm* Form = CreateFormIfNeeded(SplashForm, this);
  Form->SetMode(1);
  ShowModalForm(Form);
}
