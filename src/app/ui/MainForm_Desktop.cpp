// The main window's commands that hand something to the desktop: Tools >
// "Papier peint" (the merged image as the desktop wallpaper) and Tools >
// "Extension du shell" (the thumbnailer that shows the own files in file
// managers).
#include "app/ShellExtension.h"
#include "app/StartupServices.h"
#include "app/ui/MainForm.h"

#include "document/MyImageLayered.h"
#include "files/Wallpaper.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QDir>

namespace {

const QString WallpaperFailedMessage =
    QStringLiteral("Le bureau n'a pas pris le papier peint.\rL'image est enregistrée dans :\r%s\rChoisissez-la dans les "
                   "réglages du bureau.");

} // namespace

void TMainForm::MenuPapierPeintClick(QObject* Sender) {
  if (ShowMsgDlg(Tr(TrId::GetTrDlgImage1), mdkConfirmation, {mdbYes, mdbNo}) != mrYes) return;
  EndStrokeInProgress();
  // The per-user data folder: the documents folder is the user's, and the
  // file must outlive the image.
  const QString Folder = UserDataFolder();
  QDir().mkpath(Folder);
  const QString FileName = Folder + u'/' + Tr(TrId::GetTrWallpaperFileName);
  Image().MergeLayersForPreview(false);
  if (SetWallpaper(Image().Bitmap(), FileName, Sender == MenuItem("MenuPapierPeintMosaique"), false,
                   Sender == MenuItem("MenuPapierPeintAjuster")) == TWallpaperOutcome::SavedOnly)
    ShowMsgDlg(Format(WallpaperFailedMessage, {QDir::toNativeSeparators(FileName)}), mdkWarning, {mdbOk});
}

bool TMainForm::CallShellExtServer(int Index, bool ShowError) {
  const bool Done = ::CallShellExtServer(Index);
  if (!Done && ShowError) ShowMsgDlg(Tr(TrId::GetShpMsgStreamError), mdkError, {mdbOk});
  return Done;
}

void TMainForm::MenuExtensionShellClick() {
  QAction* Item = MenuItem("MenuExtensionShell");
  // The item has already toggled its check mark: it stays only when the
  // entry followed.
  const bool WasChecked = !Item->isChecked();
  if (!CallShellExtServer(WasChecked ? 0 : 1, true)) Item->setChecked(WasChecked);
  FSettings.ExtensionShell = Item->isChecked();
}

void TMainForm::ConnectDesktopCommands() {
  for (const char* Name : {"MenuPapierPeintCentrer", "MenuPapierPeintMosaique", "MenuPapierPeintAjuster"})
    ConnectSender(Name, [this](QObject* Sender) { MenuPapierPeintClick(Sender); });
  ConnectLayerEditorCommands();
  // Until the settings once said "1", every start registers the extension
  // when it is missing; afterwards the user's choice in the menu lasts.
  const bool Available = ShellExtAvailable();
  MenuItem("MenuExtensionShell")->setVisible(Available);
  MenuItem("SepExtensionShell")->setVisible(Available);
  if (!Available) return;
  if (!FSettings.ExtensionShell && !ShellExtRegistered()) CallShellExtServer(1, false);
  FSettings.ExtensionShell = ShellExtRegistered();
  MenuItem("MenuExtensionShell")->setChecked(FSettings.ExtensionShell);
  Connect("MenuExtensionShell", [this] { MenuExtensionShellClick(); });
}
