// The single-instance gate on the main window's side: the first instance
// opens the files a later start hands over, restored and raised; a later
// start ends once they are handed over.
#include "app/OneInstance.h"
#include "app/ui/MainForm.h"
#include "platform/IniFile.h"

#include <QApplication>

bool TMainForm::InitOneInstance() {
  const bool Multi = TIniFile(FState.MainIniFile).ReadString(QStringLiteral("Params"), QStringLiteral("RunMulti"),
                                                             QString()) == QLatin1String("1");
  FOneInstance = new TOneInstance(this);
  connect(FOneInstance, &TOneInstance::InstanceStarted, this, &TMainForm::InstanceStarted);
  if (!FOneInstance->Init(FState.Params, Multi)) return true;
  // Several instances write one settings file: the first one's stands.
  FSaveSettingsAtExit = FOneInstance->IsFirstInstance();
  return false;
}

void TMainForm::InstanceStarted(const QStringList& Params) {
  // Restored and raised even when the files cannot be opened now.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  QApplication::alert(this);
  if (DisableMenu()) return;
  DebutDialogueEx();
  QStringList Files;
  for (const QString& P : Params.mid(0, TOneInstance::MaxParams)) {
    if (!P.startsWith(u'-')) {
      if (!P.isEmpty()) Files << P;
      continue;
    }
    // "-tempfile" makes the files after it open as imports.
    if (P.mid(1).toLower() == QLatin1String("tempfile")) {
      OpenFiles(std::exchange(Files, {}));
      FState.Options.OpenAsImportOption = true;
    }
  }
  OpenFiles(Files);
  FinDialogueEx();
  if (!FPendingFiles.isEmpty()) return; // before the first paint: opened there
  ExplorerFollowImage();
  FState.Options.OpenAsImportOption = false;
}
