/*
 * Builds the host's about box for a module from one plugin-list item. The constructor stacks
 * plain-text labels, a separator and an Ok button in one column. SetPlugin fills those labels from
 * the item and from the module file's date and size. The two free helpers turn the item's version
 * and author texts into the shown lines.
 */
#include "extensions/ui/PlgDlg.h"

#include "i18n/LibLang.h"
#include "raster/FoncUtils.h"
#include "ui/MyBevel.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// A translated label passed through FormatCaption with 2, as used before the menu path and the
// file name.
QString LabelStyled(TrId Id) { return FormatCaption(Tr(Id), 2); }

} // namespace

// For example, "v2.1.3 beta" has its first digit at 1 and its next space at 6, so mid(1, 5) gives
// "2.1.3".
QString ModuleVersionNumber(const QString& Version) {
  const qsizetype First = Version.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
  if (First < 0) return QString();
  const qsizetype Space = Version.indexOf(QLatin1Char(' '), First);
  return Version.mid(First, Space < 0 ? -1 : Space - First).trimmed();
}

QString ModuleAuthorLine(const QString& Author) {
  QString S = Author;
  for (const QString& Mark : {QStringLiteral("(c)"), QStringLiteral("copyright")}) {
    const qsizetype At = S.indexOf(Mark, 0, Qt::CaseInsensitive);
    if (At >= 0) S.remove(At, Mark.size());
  }
  if (const qsizetype At = S.indexOf(QChar(0xA9)); At >= 0) S.remove(At, 1);
  return QStringLiteral("Copyright \u00A9 ") + S.trimmed();
}

TPlgDlgForm::TPlgDlgForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("PlgDlgForm"));
  setWindowTitle(TrText(TrId::GetTrMnuAboutPlugins, QStringLiteral("A propos du module")));
  resize(329, 245);
  auto* Layout = new QVBoxLayout(this);
  const auto Label = [this, Layout](const char* Name) {
    auto* L = new QLabel(this);
    // A module's texts show as written: no mnemonics, no markup.
    L->setTextFormat(Qt::PlainText);
    L->setObjectName(QString::fromLatin1(Name));
    Layout->addWidget(L);
    return L;
  };
  LblCaption = Label("LblCaption");
  // The dialog's font may be sized in pixels: its size in points as shown.
  QFont Bold = font();
  Bold.setBold(true);
  // The point size is read through QFontInfo, so a font sized in pixels still gets 2 points added.
  Bold.setPointSizeF(QFontInfo(font()).pointSizeF() + 2);
  LblCaption->setFont(Bold);
  LblVersion = Label("LblVersion");
  LblAuthor = Label("LblAuthor");
  auto* Separator = new TMyBevel(this);
  Separator->setObjectName(QStringLiteral("Separator"));
  Separator->setFixedHeight(2);
  Layout->addWidget(Separator);
  LblType = Label("LblType");
  LblFile = Label("LblFile");
  LblComment = Label("LblComment");
  LblComment->setWordWrap(true);
  Layout->addStretch();
  BOk = new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setDefault(true);
  Layout->addWidget(BOk, 0, Qt::AlignRight);
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TPlgDlgForm::SetPlugin(const TPluginItem& Item, const QString& MenuPath) {
  QString Caption, Hint;
  SplitCaptionHint(Item.Caption, Caption, Hint);
  // The caption part from SplitCaptionHint, then the version number; an item without a digit in
  // its version leaves only a trailing space.
  LblCaption->setText(Caption + QLatin1Char(' ') + ModuleVersionNumber(Item.Version));
  const QFileInfo File(Item.FileName);
  // The date shown is the module file's last-modified day, not a version date.
  LblVersion->setText(FileDayText(File.lastModified().date()));
  LblAuthor->setText(ModuleAuthorLine(Item.Author));
  LblType->setText(LabelStyled(TrId::GetTrLblMenu) + QLatin1Char(' ') + MenuPath + QLatin1Char('/') +
                   CleanMenuCaption(Hint));
  // The file name is shortened by EllipsisEnd with 40, followed by the file's size in brackets.
  LblFile->setText(LabelStyled(TrId::GetTrLblFileName) + QLatin1Char(' ') + EllipsisEnd(File.fileName(), 40) +
                   QStringLiteral(" (") + FormatByteSize(File.size(), false) + QLatin1Char(')'));
  LblComment->setText(Item.Comment);
  // The comment label hides when there is no comment, so no empty line takes space.
  LblComment->setVisible(!Item.Comment.isEmpty());
  BOk->setFocus();
}
