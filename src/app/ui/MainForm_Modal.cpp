// The main window's services around modal forms and modules: a form shown
// modally as an open dialogue, a module's form owning the image, the colour
// dialog, the brush outline, and whether the clipboard holds a picture to
// paste.
#include "app/ui/MainForm.h"

#include "document/ui/ImgForm.h"
#include "document/ui/Past.h"
#include "platform/ActionBracket.h"
#include "platform/QtColor.h"
#include "ui/SpecialEdit.h"

#include <QColorDialog>
#include <QDialog>

bool TMainForm::ShowModalForm(QDialog* Form) {
  const TDialogueBracket Dialogue(*this);
  return Form->exec() == QDialog::Accepted;
}

void TMainForm::PreparerModule(QWidget* Form) {
  if (FDialogueForm == Form) return;
  FDialogueForm = Form;
  if (Form)
    DisableImageWindows(nullptr);
  else
    EnableImageWindows();
  FEdiZoom->SetReadOnly(Form != nullptr);
  if (Form) {
    DebutDialogueEx();
  } else {
    FinDialogueEx();
    setFocus();
  }
}

void TMainForm::AfficherPalette(TColor& Couleur) {
  GlobalColorDialog->setCurrentColor(ToQColor(Couleur));
  if (!ShowModalForm(GlobalColorDialog)) return;
  Couleur = FromQColor(GlobalColorDialog->selectedColor());
}

void TMainForm::HideBrushCursor() {
  if (TNewImgForm* W = EnfantActif(); W && W->CursorEx) W->CursorEx->Hide(false);
}

bool TMainForm::CollagePossible(bool DansImage) const {
  // A bitmap, or a metafile picture offered as such.
  return ClipboardData().CanPaste() && (!DansImage || Mode16M());
}

void TMainForm::CheckUpdateImages() {
  if (DialogsAlphaBlend) ForceUpdateImages();
}
