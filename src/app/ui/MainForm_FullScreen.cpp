// View > full screen and slide show: the main window as the full-screen
// view's host.
#include "app/ui/MainForm.h"

#include "document/ui/ImgForm.h"
#include "extensions/ui/Pe.h"

#include <QAction>

// TMainFullScreen lets the full-screen view reach the main window. Each query reads the active
// child window at the moment it is called. When UneImage() is false, every image-dependent answer
// falls back to nullptr, an empty name or false.
class TMainFullScreen : public TFullScreenHost {
public:
  explicit TMainFullScreen(TMainForm& Form) : F(Form) {}
  TMyImageLayered* ActiveImage() override { return F.UneImage() ? &F.Image() : nullptr; }
  QString ActiveFileName() const override { return F.UneImage() ? F.NomFichier() : QString(); }
  bool ActiveFromFile() const override { return F.UneImage() && F.EnfantActif()->IsFileSource(); }
  bool ActiveModified() const override { return F.UneImage() && F.EnfantActif()->Modified(); }
  bool Navigating() const override { return F.FlagNaviguer; }
  void Navigate(TNavigation Direction) override {
    // The table is indexed by the int value of Direction, so TNavigation's order must match this
    // array. The click runs the same handler as the menu command.
    static const char* const Items[] = {"MenuNaviguerSuivant", "MenuNaviguerPrecedent", "MenuNaviguerPremier",
                                        "MenuNaviguerDernier"};
    F.MenuNaviguerClick(F.MenuItem(QString::fromLatin1(Items[int(Direction)])));
  }
  void SetLoopNavig(bool Loop) override { F.LoopNavig = Loop; }
  // Returns true only when the palette changed the colour. Picking the same colour as before
  // counts as no choice.
  bool ChooseColor(TColor& Color) override {
    const TColor Before = Color;
    F.AfficherPalette(Color);
    return Color != Before;
  }

private:
  TMainForm& F;
};

TPeForm* TMainForm::FullScreenForm() {
  if (!FPeForm) {
    // The host is built before the view, because TPeForm is constructed with a reference to it.
    // The popup menu is prepared once, on creation only.
    FFullScreenHost = std::make_unique<TMainFullScreen>(*this);
    FPeForm = new TPeForm(*FFullScreenHost, this);
    PreparerPopupMenu(FPeForm->PopPe());
  }
  return FPeForm;
}

void TMainForm::ConnectFullScreenCommands() {
  Connect("MenuZoomPe", [this] {
    // The ActionPossible test comes before FullScreenForm(), so a refused command never builds the
    // view or its host.
    if (!ActionPossible(MenuItem(QStringLiteral("MenuZoomPe")))) return;
    // Prepared before it shows: a refusal then opens no window.
    TPeForm* Form = FullScreenForm();
    Form->Prepare();
    ShowModalForm(Form);
  });
}

void TMainForm::ReleaseFullScreen() {
  // The view goes before its host.
  delete FPeForm;
  // Clearing the pointer and resetting the host makes the next FullScreenForm() build both again.
  FPeForm = nullptr;
  FFullScreenHost.reset();
}
