/*
 * Fills and runs the image properties dialog. ReadData, or ReadDataFromFile after reading the
 * file's tags into OptionsOE, puts the information text on the first page, the EXIF and IPTC tags
 * on the second and the comment on the third, hiding a page that would stay empty. Any edit of the
 * comment enables its save button, and saving cleans the text and stores it in the active image.
 * Export rebuilds the pages' text through PropertiesExportLines and writes it as UTF-8. Hiding the
 * dialog clears both text edits.
 */
#include "dialogs/ui/Prop.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/LayerDialogHost.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "files/BmpOE2.h"
#include "files/FreeImageProvider.h"
#include "files/FreeMetadata.h"
#include "files/ui/BmpOE2.h"
#include "platform/SafeFile.h"
#include "i18n/Format.h"
#include "platform/Win1252.h"
#include "raster/FoncUtils.h"
#include "ui/MsgDlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Lines of a CR-separated text as a list of lines holds them: a final line
// break ends the last line rather than starting an empty one.
QStringList TextLines(QString Text) {
  // CR LF pairs are replaced first, then any lone CR, so "a\r\nb\rc" gives three lines and no pair
  // becomes two breaks.
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  // Only one trailing break is dropped, so "a\n\n" keeps an empty last line.
  if (Text.endsWith(u'\n')) Text.chop(1);
  // An empty text gives no lines rather than one empty line, which lets callers skip a block with
  // isEmpty.
  return Text.isEmpty() ? QStringList() : Text.split(u'\n');
}

} // namespace

QStringList PropertiesExportLines(const QString& Title, const QString& Infos, const QString& MetadataCaption,
                                  const QString& Metadata, const QString& CommentCaption, const QString& Comment) {
  // Worked through: infos [A, B, "", Size, Date, "", X, Y] lose Y and X in the loop, the trailing
  // block. With Title in front, the final empty line goes and then the empty line third from the
  // end, leaving [Title, A, B, Size, Date]. Size and date are taken to be the last two lines
  // before the trailing block.
  QStringList Lines = TextLines(Infos);
  while (!Lines.isEmpty() && !Lines.last().isEmpty()) Lines.removeLast();
  Lines.prepend(Title);
  if (!Lines.isEmpty()) Lines.removeLast();
  if (Lines.size() >= 3) Lines.removeAt(Lines.size() - 3);
  // The metadata block comes first, then the comment, and each is skipped when its text has no
  // lines.
  for (const auto& [Caption, Text] : {std::pair{MetadataCaption, Metadata}, std::pair{CommentCaption, Comment}}) {
    const QStringList Block = TextLines(Text);
    if (Block.isEmpty()) continue;
    Lines << QString() << Caption << Block;
  }
  return Lines;
}

TPropForm::TPropForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("PropForm"));
  setWindowTitle(DialogTitle("MenuFichierInfos", QStringLiteral("Propriétés de l'image")));
  DialogMode = TMainDialogMode::dmModal;
  IniOptions = ioPosition;
  auto* Main = new QVBoxLayout(this);
  PgControl = new QTabWidget(this);
  PgControl->setObjectName(QStringLiteral("_PgControl"));
  // Each page is a named widget added as a tab in order (information, metadata, comment); later
  // code finds pages by indexOf, so hiding one does not disturb the others.
  const auto Page = [this](const char* Name, const QString& Caption) {
    auto* P = new QWidget(PgControl);
    P->setObjectName(QString::fromLatin1(Name));
    PgControl->addTab(P, Caption);
    return P;
  };
  TshInfos = Page("TshInfos", TrText(TrId::GetTrMnuImage, QStringLiteral("Image")).remove(u'&'));
  LblImage = new QLabel(TshInfos);
  // Plain text, so the information is shown exactly as typed, never read as markup.
  LblImage->setTextFormat(Qt::PlainText);
  (new QVBoxLayout(TshInfos))->addWidget(LblImage);
  TshMetadata = Page("TshMetadata", TrText(TrId::GetTrLblMetadata, QStringLiteral("Meta-données")));
  MemMetadata = new QPlainTextEdit(TshMetadata);
  MemMetadata->setReadOnly(true);
  MemMetadata->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(TshMetadata))->addWidget(MemMetadata);
  TshComment = Page("TshComment", TrText(TrId::GetTrLblComment, QStringLiteral("Commentaire")));
  auto* CommentPage = new QVBoxLayout(TshComment);
  MemComment = new QPlainTextEdit(TshComment);
  CommentPage->addWidget(MemComment);
  BSaveComment = new QPushButton(TrText(TrId::GetTrMnuValidate, QStringLiteral("Valider")).remove(u'&'), TshComment);
  CommentPage->addWidget(BSaveComment, 0, Qt::AlignRight);
  Main->addWidget(PgControl);
  auto* Buttons = new QHBoxLayout;
  BExport = new QPushButton(TrText(TrId::GetTrBtnExport, QStringLiteral("Exporter")), this);
  BOk = new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), this);
  BOk->setDefault(true);
  Buttons->addWidget(BExport);
  Buttons->addStretch(1);
  Buttons->addWidget(BOk);
  Main->addLayout(Buttons);
  // Ok is also the way out.
  OkButton = BOk;
  CancelButton = BOk;
  resize(Rescale(460), Rescale(360));

  // Any change enables saving, including the text ReadData sets; ReadData and the save itself
  // switch the button off again after setting their text.
  connect(MemComment, &QPlainTextEdit::textChanged, this, [this] { BSaveComment->setEnabled(true); });
  connect(BSaveComment, &QPushButton::clicked, this, [this] { BSaveCommentClick(); });
  connect(BExport, &QPushButton::clicked, this, [this] { BExportClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { close(); });
}

void TPropForm::ReadData(const QString& FileName, const QString& ImgInfos, const TMetadata& Metadata,
                         bool CanChangeComment, const QString& Comment) {
  NomFichier = FileName;
  PgControl->setCurrentIndex(0);
  // The CR-separated infos are shown with LF breaks, with one final break dropped.
  LblImage->setText(TextLines(ImgInfos).join(u'\n'));
  MemMetadata->clear();
  QStringList Lines;
  // Without FreeImage no tags are listed, so the metadata page stays hidden.
  if (IsFreeImageLoaded()) {
    // The EXIF caption falls back to "EXIF" when its translation is empty.
    const QString Header = Tr(TrId::GetTrLblExif).isEmpty() ? QStringLiteral("EXIF") : Tr(TrId::GetTrLblExif);
    if (HasExifMetadata(Metadata)) {
      Lines << QStringLiteral("--- %1 ---").arg(Header);
      // Every model number from fmdExifMain to fmdExifInterop is listed, so these EXIF models must
      // stay consecutive.
      for (int Model = fmdExifMain; Model <= fmdExifInterop; ++Model)
        MetadataModelToStrings(Metadata, Model, &Lines, false);
    }
    if (HasIptcMetadata(Metadata)) {
      // An empty line separates the IPTC block from an EXIF block above it.
      if (!Lines.isEmpty()) Lines << QString();
      Lines << QStringLiteral("--- %1 ---").arg(Tr(TrId::GetTrLblIptc));
      MetadataModelToStrings(Metadata, fmdIptc, &Lines, false);
    }
  }
  MemMetadata->setPlainText(Lines.join(u'\n'));
  PgControl->setTabVisible(PgControl->indexOf(TshMetadata), !Lines.isEmpty());
  // A comment tag in the metadata wins over Comment and is read as Windows-1252 text.
  const QString Text =
      HasModel(Metadata, fmdComments) ? FromWin1252(GetMetadataComment(Metadata)) : Comment;
  MemComment->setPlainText(Text);
  MemComment->setReadOnly(!CanChangeComment);
  // This comes after setPlainText, whose textChanged has just enabled the button.
  BSaveComment->setEnabled(false);
  BSaveComment->setVisible(CanChangeComment);
  // The comment page is shown when the comment can be edited or has text.
  PgControl->setTabVisible(PgControl->indexOf(TshComment), CanChangeComment || !Text.isEmpty());
}

void TPropForm::ReadDataFromFile(const QString& FileName, const QString& ImgInfos, bool HasMetadata) {
  if (HasMetadata)
    ReadImageInfo(FileName);
  else
    ClearOptionsMetadata();
  // The values are copied out before the metadata is cleared below, and ReadData shows them
  // read-only.
  const TMetadata Metadata = OptionsOE.XMetadata;
  const QString Comment = OptionsOE.XComment;
  ReadData(FileName, ImgInfos, Metadata, false, Comment);
  // The tags just read are not left in OptionsOE once the dialog is filled.
  if (HasMetadata) ClearOptionsMetadata();
}

void TPropForm::BSaveCommentClick() {
  // A line break is two blanks (the CR LF pair it stands for), any other
  // control character one.
  QString Text = MemComment->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Example: "a\r\nb" becomes "a  b".
  Text.replace(u'\n', QStringLiteral("  "));
  // Blanks at both ends are trimmed, including those that came from a leading or trailing break.
  Text = ControlCharsToSpaces(Text).trimmed();
  TLayerDialogHost* Host = ActiveLayerDialogHost();
  TNewImgForm* Window = ActiveImageWindow();
  // The text is stored only while both an image window and its layer host are active; the modified
  // mark follows the change.
  if (Host && Window) {
    Window->Image->SetComment(Text);
    Host->MarkModified();
  }
  // The cleaned text is shown back, and the button is switched off after the textChanged this
  // raises.
  MemComment->setPlainText(Text);
  BSaveComment->setEnabled(false);
}

void TPropForm::BExportClick() {
  const QFileInfo Source(NomFichier);
  // A file with no base name proposes "image.txt".
  const QString Proposed = (Source.completeBaseName().isEmpty() ? QStringLiteral("image") : Source.completeBaseName()) +
                           QStringLiteral(".txt");
  // The save dialog, limited to text files, starts in the main window's save
  // folder.
  const TEditDialogHost* Edit = EditDialogHost();
  const QString FileName =
      SaveFileDialogExt(Proposed, QStringLiteral("TXT"), Edit ? Edit->EnregistrerDir() : QString(), windowTitle());
  // An empty name means the save dialog was cancelled.
  if (FileName.isEmpty()) return;
  // The metadata text is exported only while its page is shown.
  const bool Metadata = PgControl->isTabVisible(PgControl->indexOf(TshMetadata));
  const QStringList Lines = PropertiesExportLines(
      windowTitle(), LblImage->text(), PgControl->tabText(PgControl->indexOf(TshMetadata)),
      Metadata ? MemMetadata->toPlainText() : QString(), PgControl->tabText(PgControl->indexOf(TshComment)),
      MemComment->toPlainText());
  // Lines are joined with LF, ended by a final LF and written as UTF-8.
  const QByteArray Bytes = (Lines.join(QStringLiteral("\n")) + u'\n').toUtf8();
  try {
    // TSafeFile takes the bytes and Commit completes the file; any std::exception on the way
    // reaches the message below.
    TSafeFile File(FileName);
    File.Write(Bytes.constData(), size_t(Bytes.size()));
    File.Commit();
  } catch (const std::exception& Error) {
    // A text file, not an image: the file's own message, and why.
    ShowMsgDlg(WithReason(Format(Tr(TrId::GetOeMsgFileNotSaved), {FileName}), SaveErrorReason(Error)), mdkError,
               {mdbOk});
  }
}

// The texts are dropped on hide; ReadData fills them again before the next show.
void TPropForm::FormHide() {
  MemMetadata->clear();
  MemComment->clear();
}
