// The programs the user chooses: the scanning program (File > Numériser >
// "Numériser avec...") and the outside layer editor (Tools > "Ouvrir le
// calque"). A program is an executable file or an application's desktop
// entry; anything else is dropped. Both are kept in the settings ("Soft").
#include "app/ui/MainForm.h"
#include "app/ui/ProgramsHost.h"

#include "extensions/CompanionPrograms.h"
#include "extensions/LayerExchangeFile.h"
#include "files/ui/BmpOE2.h"
#include "i18n/Format.h"
#include "raster/FoncUtils.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace {

const QString ProgramStartFailedMessage = QStringLiteral(
    "Impossible de lancer le programme :\r%s\rVérifiez qu'il est installé, ou choisissez-en un autre avec \"%s\".");

// The program's file name without its extension, for captions.
QString ProgramName(const QString& Program) { return QFileInfo(Program).completeBaseName(); }

// Process Pid exists and has not ended (an ended one waiting for its
// parent to collect it counts as ended).
bool ProcessRunning(int64_t Pid) {
  QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
  if (!Stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray Line = Stat.readAll();
  const qsizetype Name = Line.lastIndexOf(')');
  return Name < 0 || Line.mid(Name + 2, 1) != "Z";
}

} // namespace

QString TMainForm::ChooseProgram(const QString& ItemName) {
  return OpenProgramDialog(TitreMenu(ItemName), TitreMenu(QStringLiteral("MenuFichier")));
}

void TMainForm::SetTwainSoft(const QString& FileName) {
  QString Program = FileName.isEmpty() ? TCompanionPrograms(ProgramDir()).TwainHelperPath() : FileName;
  if (!IsExeOrShortcut(Program)) Program.clear();
  FSettings.TwainSoft = Program;
  QAction* Item = MenuItem(QStringLiteral("MenuTwainNumeriser"));
  QString Hint = CleanMenuCaption(Item->text());
  if (!Program.isEmpty() && !IsTwainHelper(Program)) Hint += QStringLiteral(" (") + ProgramName(Program) + u')';
  if (QAction* Button = ToolButton(QStringLiteral("BtnTwain"))) {
    Button->setToolTip(Hint);
    Button->setEnabled(!Program.isEmpty());
  }
  Item->setEnabled(!Program.isEmpty());
}

void TMainForm::ProgramNotStarted(const QString& Program, const QString& ChooseItem) {
  ShowMsgDlg(Format(ProgramStartFailedMessage, {QDir::toNativeSeparators(Program), TitreMenu(ChooseItem)}), mdkError,
             {mdbOk});
}

void TMainForm::SetLayerSoft(const QString& FileName) {
  const QString Program = IsExeOrShortcut(FileName) ? FileName : QString();
  QAction* Item = MenuItem(QStringLiteral("MenuOuvrirCalqueAvec1"));
  // The table's caption, kept for a program that is dropped.
  if (!Item->property("PlainCaption").isValid()) Item->setProperty("PlainCaption", Item->text());
  if (Program == FSettings.LayerSoft && !Program.isEmpty()) return;
  FSettings.LayerSoft = Program;
  Item->setText(Program.isEmpty() ? Item->property("PlainCaption").toString()
                                  : TitreMenu(QStringLiteral("MenuOuvrirCalqueAvec2")) + u' ' + ProgramName(Program));
}

void TMainForm::MenuOuvrirCalqueAvec1Click() {
  if (FSettings.LayerSoft.isEmpty() || !UneImage() || !ExportToModule(*this, 2)) return;
  // The edited layer does not come back by itself: the user pastes it.
  int64_t Pid = 0;
  if (!ShellOpen(FSettings.LayerSoft, u'"' + LayerExchangeFileName() + u'"', &Pid)) {
    ProgramNotStarted(FSettings.LayerSoft, QStringLiteral("MenuOuvrirCalqueAvec2"));
    return;
  }
  showMinimized();
  RestoreAfterLayerEditor(Pid);
}

void TMainForm::RestoreAfterLayerEditor(int64_t Pid) {
  delete FLayerEditorWatch;
  if (Pid <= 0) return;
  // The program is not this process's child: its end is seen by polling.
  FLayerEditorWatch = new QTimer(this);
  connect(FLayerEditorWatch, &QTimer::timeout, this, [this, Pid] {
    if (ProcessRunning(Pid)) return;
    FLayerEditorWatch->deleteLater();
    if (isMinimized()) RestoreApplication(*this);
  });
  FLayerEditorWatch->start(250);
}

void TMainForm::ConnectLayerEditorCommands() {
  SetLayerSoft(FSettings.LayerSoft);
  Connect("MenuOuvrirCalqueAvec1", [this] { MenuOuvrirCalqueAvec1Click(); });
  Connect("MenuOuvrirCalqueAvec2", [this] {
    const QString Program = ChooseProgram(QStringLiteral("MenuOuvrirCalqueAvec2"));
    if (Program.isEmpty()) return;
    SetLayerSoft(Program);
    MenuOuvrirCalqueAvec1Click();
  });
  // After the Tools menu's rules: the first item needs a program.
  connect(MenuNamed(QStringLiteral("MenuOuvrirCalque")), &QMenu::aboutToShow, this,
          [this] { MenuItem(QStringLiteral("MenuOuvrirCalqueAvec1"))->setEnabled(!FSettings.LayerSoft.isEmpty()); });
}
