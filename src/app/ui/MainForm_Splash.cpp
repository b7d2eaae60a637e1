// The splash window of one start: shown right after the single-instance
// gate unless the settings switch it off, given the start-up's steps, freed
// at the main window's first paint (or with the window, should that never
// paint). ShowSplash says whether this start has one.
#include "app/ui/AProposForm.h"
#include "app/ui/MainForm.h"
#include "platform/IniFile.h"

#include <QGuiApplication>
#include <QScreen>

void TMainForm::ShowSplashScreen() {
  // "0" switches it off; absent or anything else keeps it.
  if (TIniFile(FState.MainIniFile).ReadString(QStringLiteral("Params"), QStringLiteral("SplashScreen"), QString()) ==
      QLatin1String("0"))
    FState.ShowSplash = false;
  Startup().ShowSplash = FState.ShowSplash;
  if (!FState.ShowSplash) return;
  SplashForm = new TAProposForm();
  SplashForm->SetMode(0);
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
    QRect Frame = SplashForm->frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    SplashForm->move(Frame.topLeft());
  }
  // Handles other objects' events while it waits to be shown: this window
  // has no child, filter, timer or process-wide hook yet that they could
  // reach half-built.
  SplashForm->ShowAndPaint();
}

// The reference holds the about box once the splash is gone: that one stays.
void TMainForm::CloseSplashScreen() {
  if (SplashForm && SplashForm->Mode() == 0) delete SplashForm;
}

void TMainForm::SplashAction(const QString& Action) {
  if (SplashForm && SplashForm->Mode() == 0) SplashForm->SetAction(Action);
}
