/*
 * Asks the user for a folder through a fixed-size modal dialog with a caption, a message, a folder
 * edit, a browse button and OK/Cancel. SelectDirectory puts in the texts and a starting folder,
 * runs the dialog, and on acceptance stores the chosen folder under Params/CopyTo in the main
 * settings file. InitialFolder prefers that stored folder and otherwise uses the last save or open
 * folder. The browse button and a click on the edit both lead to SBDirClick, which only replaces
 * the edit's text when a folder was picked.
 */
#include "app/ui/DirForm.h"

#include "files/ui/BrowseForFolder.h"
#include "i18n/LibLang.h"
#include "platform/IniFile.h"
#include "ui/DlgColors.h"
#include "ui/GlyphButtons.h"
#include "ui/MyBevel.h"
#include "ui/SimplePanel.h"
#include "ui/SpecialEdit.h"
#include "ui/UtilsDPI.h"
#include "ui/WinVersion.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

const QString ParamsSection = QStringLiteral("Params");
const QString CopyToKey = QStringLiteral("CopyTo");
// What the settings reader answers for a key that is absent.
const QString AbsentValue = QStringLiteral("ERR");

} // namespace

TDirForm::TDirForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("DirForm"));
  setWindowTitle(QGuiApplication::applicationDisplayName());
  // Every design number is in pixels at 96 dpi and goes through this scaling.
  const auto S = [](int V) { return ScaleByDPI(V); };
  setFixedSize(S(358), S(156));

  LblCaption = new QLabel(this);
  LblCaption->setObjectName(QStringLiteral("LblCaption"));
  LblCaption->setTextFormat(Qt::PlainText);
  LblCaption->setGeometry(S(16), S(12), S(326), S(18));
  QFont Bold = LblCaption->font();
  Bold.setBold(true);
  LblCaption->setFont(Bold);

  CaptionSep = new TMyBevel(this);
  CaptionSep->setObjectName(QStringLiteral("CaptionSep"));
  CaptionSep->SetStyle(TMyBevelStyle::bsFill);
  // The rule spans the form minus a 16-pixel margin on each side.
  CaptionSep->setGeometry(S(16), S(30), width() - 2 * S(16), S(2));
  if (IsWinVista) {
    // A one-pixel blue rule over the window's colour.
    CaptionSep->SetStyle(TMyBevelStyle::bsGradient);
    CaptionSep->SetDrawColor(0xDE3C12);
    CaptionSep->SetParentColor(true);
    // On this branch the rule is moved 3 pixels down and shrunk to 1 pixel high.
    CaptionSep->setGeometry(CaptionSep->x(), CaptionSep->y() + 3, CaptionSep->width(), 1);
  }

  ResIcon = new QLabel(this);
  ResIcon->setObjectName(QStringLiteral("ResIcon"));
  ResIcon->setAlignment(Qt::AlignCenter);
  ResIcon->setGeometry(S(16), S(44), S(32), S(32));
  ResIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(ResIcon->size()));

  LblMsg = new QLabel(this);
  LblMsg->setObjectName(QStringLiteral("LblMsg"));
  LblMsg->setTextFormat(Qt::PlainText);
  LblMsg->setGeometry(S(60), S(42), S(282), S(18));

  EdiDir = new TSpecialEdit(this);
  EdiDir->setObjectName(QStringLiteral("EdiDir"));
  EdiDir->SetMinimizeText(true);
  // The edit is as tall as a glyph button. Its width, 282 scaled less that height and one pixel,
  // leaves room for the folder button on the same row.
  const int EditHeight = GlyphButtonSize();
  EdiDir->setGeometry(S(60), S(64), S(282) - EditHeight - 1, EditHeight);

  SBDir = new QToolButton(this);
  SBDir->setObjectName(QStringLiteral("SBDir"));
  SetupFolderButton(SBDir, EdiDir);
  connect(SBDir, &QToolButton::clicked, this, [this] { SBDirClick(); });
  // A click in the edit opens the same folder browser as the button.
  EdiDir->OnClick = [this](QObject*) { SBDirClick(); };

  PnlButtons = new TSimplePanel(this);
  PnlButtons->setObjectName(QStringLiteral("PnlButtons"));
  // The panel fills the bottom 50 scaled pixels across the full width.
  PnlButtons->setGeometry(0, height() - S(50), width(), S(50));
  PnlButtons->SetBevelEdges(beTop);
  PnlButtons->SetBevelWidth(1);
  if (IsWinVista) {
    PnlButtons->SetColor(clDlgPanel);
    PnlButtons->SetBevelColor(clDlgBorder);
  }
  BOk = new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), PnlButtons);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setDefault(true);
  // Both buttons are 75 wide. Cancel spans width - 91 to width - 16, ending at the 16-pixel
  // margin, and OK ends at width - 103, leaving a 12-pixel gap.
  BOk->setGeometry(width() - S(178), S(13), S(75), S(25));
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
  BAnnuler = new QPushButton(TrText(TrId::GetTrBtnCancel, QStringLiteral("Annuler")), PnlButtons);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  BAnnuler->setGeometry(width() - S(91), S(13), S(75), S(25));
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

QString TDirForm::InitialFolder() const {
  const QString CopyTo = TIniFile(MainIniFile).ReadString(ParamsSection, CopyToKey, AbsentValue);
  // An absent key, an empty value or a path that is no longer a folder falls through. Then the
  // save folder is used, or the open folder when no save folder is set.
  if (CopyTo != AbsentValue && !CopyTo.isEmpty() && QFileInfo(CopyTo).isDir()) return CopyTo;
  return EnregistrerDir.isEmpty() ? OuvrirDir : EnregistrerDir;
}

QString TDirForm::SelectDirectory(const QString& Caption, const QString& Msg) {
  LblCaption->setText(Caption);
  LblMsg->setText(Msg);
  EdiDir->SetText(InitialFolder());
  QString Result;
  if (exec() == QDialog::Accepted) {
    // On Cancel, Result stays empty. On OK, the edit's text is taken and stored whatever it holds,
    // and an empty stored value falls back again next time.
    Result = EdiDir->Text();
    // A settings file that cannot be written only loses the remembered folder.
    TIniFile Ini(MainIniFile);
    Ini.WriteString(ParamsSection, CopyToKey, Result);
    Ini.UpdateFile();
  }
  // After the modal dialog closes, the owner's top-level window is brought back to the front and
  // given focus.
  if (QWidget* Owner = parentWidget()) {
    Owner->window()->raise();
    Owner->window()->activateWindow();
  }
  return Result;
}

void TDirForm::SBDirClick() {
  const QString Folder = BrowseForFolder(LblMsg->text(), EdiDir->Text());
  // An empty answer means the browser was cancelled, so the edit keeps its folder.
  if (!Folder.isEmpty()) EdiDir->SetText(Folder);
}
