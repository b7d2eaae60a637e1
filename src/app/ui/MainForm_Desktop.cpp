// The main window's commands that hand something to the desktop: Tools >
// "Papier peint" (the merged image as the desktop wallpaper) and Tools >
// "Extension du shell" (the thumbnailer that shows the own files in file
// managers).
#include "app/StartupServices.h"
#include "app/ui/MainForm.h"

#include "document/MyImageLayered.h"
#include "files/Wallpaper.h"
#include "i18n/LibLang.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QDir>

void TMainForm::MenuPapierPeintClick(QObject* Sender) {
  if (ShowMsgDlg(Tr(TrId::GetTrDlgImage1), mdkConfirmation, {mdbYes, mdbNo}) != mrYes) return;
  EndStrokeInProgress();
  // The per-user data folder: the documents folder is the user's, and the
  // file must outlive the image.
  const QString Folder = UserDataFolder();
  QDir().mkpath(Folder);
  const QString FileName = Folder + u'/' + Tr(TrId::GetTrWallpaperFileName);
  Image().MergeLayersForPreview(false);
  SetWallpaper(Image().Bitmap(), FileName, Sender == MenuItem("MenuPapierPeintMosaique"), false,
               Sender == MenuItem("MenuPapierPeintAjuster"));
}

void TMainForm::ConnectDesktopCommands() {
  for (const char* Name : {"MenuPapierPeintCentrer", "MenuPapierPeintMosaique", "MenuPapierPeintAjuster"})
    ConnectSender(Name, [this](QObject* Sender) { MenuPapierPeintClick(Sender); });
}
