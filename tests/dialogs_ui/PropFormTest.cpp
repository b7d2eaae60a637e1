// File > "Propriétés de l'image": the EXIF tags of a JPEG listed, the
// comment stored on one line and found again after a save and a reopen, the
// export's lines, and a browsed file shown read-only.
#include "ImageDialogFixture.h"

#include "dialogs/ui/Prop.h"
#include "files/FreeImage.h"
#include "files/FreeImageProvider.h"
#include "files/ui/BmpOE2.h"
#include "platform/SafeFile.h"
#include "../support/SpecialFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Each field of the information text ends with \r. The expected list is the title and then the six
// lines before the second empty field. The empty fields are dropped, and so are the memory lines
// after them. An empty metadata text and an empty comment add no heading at all.
TEST(PropertiesExport, InformationOnlyGivesSevenLines) {
  const QString Infos = QStringLiteral("Nom : a.png\rDossier : /t\rDimensions : 2 x 2\rNombre de couleurs : 4\r\r"
                                       "Taille du fichier : 1 Ko\rDate : hier\r\rMémoire : 12\rTotale : 24\r");
  const QStringList Lines = PropertiesExportLines(QStringLiteral("Titre"), Infos, QStringLiteral("Meta"), QString(),
                                                  QStringLiteral("Commentaire"), QString());
  EXPECT_EQ(Lines, (QStringList{QStringLiteral("Titre"), QStringLiteral("Nom : a.png"), QStringLiteral("Dossier : /t"),
                                QStringLiteral("Dimensions : 2 x 2"), QStringLiteral("Nombre de couleurs : 4"),
                                QStringLiteral("Taille du fichier : 1 Ko"), QStringLiteral("Date : hier")}));
  // Worked count: the same seven lines, then four for the metadata (empty line, heading, A=1, B=2,
  // split on \n), then three for the comment (empty line, heading, Salut), 14 in all.
  const QStringList WithComment = PropertiesExportLines(QStringLiteral("Titre"), Infos, QStringLiteral("Meta"),
                                                        QStringLiteral("A=1\nB=2"), QStringLiteral("Commentaire"),
                                                        QStringLiteral("Salut"));
  ASSERT_EQ(WithComment.size(), 7 + 4 + 3);
  EXPECT_EQ(WithComment.mid(7), (QStringList{QString(), QStringLiteral("Meta"), QStringLiteral("A=1"),
                                             QStringLiteral("B=2"), QString(), QStringLiteral("Commentaire"),
                                             QStringLiteral("Salut")}));
}

// Each test works on a copy of the EXIF fixture in the fixture's temporary folder, so the save in
// the first test never writes over the data file.
class PropFormTest : public ImageDialogFixture {
protected:
  void SetUp() override {
    ImageDialogFixture::SetUp();
    Photo = Dir.path() + QStringLiteral("/camera.jpg");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMA_DIALOGS_DATA "/exif-camera.jpg"), Photo));
  }
  TPropForm* OpenProps() { return Open<TPropForm>("MenuFichierInfos", "MenuFichier"); }
  // A page counts as shown when its tab is visible, looked up by the page's index in the tab
  // control.
  bool PageShown(TPropForm* D, QWidget* Page) const { return D->PgControl->isTabVisible(D->PgControl->indexOf(Page)); }
  // The editor's own module folder, which holds FreeImage when installed.
  static bool WithFreeImage() {
    // This is true when FreeImage is already loaded. Otherwise it depends on whether it can be
    // started from Plugins_64 beside the test program. Tests that need the EXIF page are skipped
    // when neither works.
    return IsFreeImageLoaded() || StartFreeImage(false, QCoreApplication::applicationDirPath() + "/Plugins_64");
  }
  QString Photo;
};

TEST_F(PropFormTest, JpegShowsItsExifAndTheSavedCommentComesBack) {
  if (!WithFreeImage()) GTEST_SKIP() << "no Plugins_64/FreeImage_64.lml beside the test program";
  // Saves with the stored options, without asking.
  MakeForm("SaveDefault=1\r\n");
  Form->Ouvrir(Photo, true, true);
  ASSERT_TRUE(Form->UneImage());
  TPropForm* D = OpenProps();
  ASSERT_TRUE(D);
  EXPECT_TRUE(D->LblImage->text().contains(QStringLiteral("camera.jpg")));
  ASSERT_TRUE(PageShown(D, D->TshMetadata));
  const QString Tags = D->MemMetadata->toPlainText();
  // The metadata text opens with the EXIF section heading, followed by tags written as Name=Value.
  EXPECT_TRUE(Tags.startsWith(QStringLiteral("--- EXIF ---"))) << Tags.toStdString();
  EXPECT_TRUE(Tags.contains(QStringLiteral("Make=LumaTestMake"))) << Tags.toStdString();
  EXPECT_TRUE(Tags.contains(QStringLiteral("Model=FixtureCam 1"))) << Tags.toStdString();
  // The active image's comment is always offered, editable.
  ASSERT_TRUE(PageShown(D, D->TshComment));
  EXPECT_FALSE(D->MemComment->isReadOnly());
  // Save stays disabled until the comment text is changed.
  EXPECT_FALSE(D->BSaveComment->isEnabled());
  D->MemComment->setPlainText(QStringLiteral("Vacances\nà la mer"));
  ASSERT_TRUE(D->BSaveComment->isEnabled());
  Click(D->BSaveComment);
  // The comment is kept on one line: the one \n in "Vacances\nà la mer" becomes two spaces.
  EXPECT_EQ(D->MemComment->toPlainText(), QStringLiteral("Vacances  à la mer"));
  // Storing the comment marks the image as modified, so the save below has something to write.
  EXPECT_TRUE(Form->Image().Modified);
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());

  // This saves over the same path without a dialog (SaveDefault=1), then closes and reopens the
  // file. What follows is therefore read back from the JPEG and not from memory.
  ASSERT_TRUE(Form->Enregistrer(Photo, QString(), false, false));
  ASSERT_TRUE(Form->FermerImage(Form->EnfantActif(), true));
  Form->Ouvrir(Photo, true, true);
  ASSERT_TRUE(Form->UneImage());
  D = OpenProps();
  ASSERT_TRUE(D);
  EXPECT_EQ(D->MemComment->toPlainText(), QStringLiteral("Vacances  à la mer"));
  EXPECT_TRUE(D->MemMetadata->toPlainText().contains(QStringLiteral("Make=LumaTestMake")));
  Click(D->BOk);
}

TEST_F(PropFormTest, ImageWithoutMetadataHidesThatPageAndExports) {
  const QString SaveDir = Dir.path() + QStringLiteral("/saved");
  ASSERT_TRUE(QDir().mkpath(SaveDir));
  MakeForm(("Save=" + SaveDir + "\r\n").toUtf8().constData());
  OpenImage(20, 10);
  TPropForm* D = OpenProps();
  ASSERT_TRUE(D);
  EXPECT_FALSE(PageShown(D, D->TshMetadata));
  EXPECT_TRUE(PageShown(D, D->TshComment));
  // The save dialog opens in the main window's save folder with the image's
  // name as a text file.
  const QString Out = SaveDir + QStringLiteral("/props.txt");
  TFileDialogState Asked;
  // The provider records what the save dialog was asked with and answers with Out, so no real
  // dialog opens. It is reset straight after the click so later code gets the normal dialog.
  SetFileDialogProvider([&](TFileDialogState& S) {
    Asked = S;
    return QStringList{Out};
  });
  Click(D->BExport);
  SetFileDialogProvider(nullptr);
  EXPECT_TRUE(Asked.Save);
  EXPECT_EQ(QDir(Asked.Directory), QDir(SaveDir));
  EXPECT_TRUE(Asked.FileName.endsWith(QStringLiteral(".txt"))) << Asked.FileName.toStdString();
  EXPECT_EQ(Asked.DefaultSuffix, QStringLiteral("txt"));
  EXPECT_EQ(Asked.Title, D->windowTitle());
  QFile File(Out);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // Empty lines are skipped, which leaves seven: the title and the six information lines, as in
  // the information-only export above.
  const QStringList Lines = QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(Lines.size(), 7);
  EXPECT_EQ(Lines.value(0), D->windowTitle());
  Click(D->BOk);
}

// An export that cannot be written names the text file, not an image, and
// says why on a second line; nothing is left under the name.
TEST_F(PropFormTest, AnExportThatFailsSaysWhy) {
  OpenImage(20, 10);
  TPropForm* D = OpenProps();
  ASSERT_TRUE(D);
  const QString Pipe = Dir.path() + QStringLiteral("/pipe.txt");
  // A named pipe exists at this path before the export is tried.
  MakePipe(Pipe);
  // Limit caps the bytes a safe-file write may take, and -1 lifts the cap. The 10-byte limit makes
  // the export run out of room.
  const struct {
    const char* Case;
    QString File;
    int64_t Limit;
    const char* Reason;
  } Rows[] = {
      {"full disk", Dir.path() + QStringLiteral("/props.txt"), 10, "Le disque est plein."},
      {"missing folder", Dir.path() + QStringLiteral("/missing/props.txt"), -1,
       "Le fichier ou le dossier n'existe pas."},
      {"pipe", Pipe, -1,
       "Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier n'est jamais remplacé par un "
       "enregistrement."},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Case);
    Messages.clear();
    SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Row.File}; });
    // The limit is put back to -1 right after the click so that it does not reach the next row or
    // test.
    SetSafeFileWriteLimit(Row.Limit);
    Click(D->BExport);
    SetSafeFileWriteLimit(-1);
    SetFileDialogProvider(nullptr);
    // The message is the quoted path and "!", then \r, then the reason.
    EXPECT_EQ(Messages, QStringList{"Impossible d'enregistrer le fichier \"" + Row.File + "\" !\r" +
                                    QString::fromUtf8(Row.Reason)});
    // For the pipe the path still exists but is not a regular file. For the other rows no partial
    // file may remain.
    EXPECT_EQ(QFileInfo(Row.File).isFile(), false);
  }
  Click(D->BOk);
}

// The dialog is built directly from a file on disk, not from an open image. With no comment in the
// file the comment page is hidden, and the metadata page follows whether FreeImage is loaded in
// this process.
TEST_F(PropFormTest, BrowsedFileIsReadOnlyAndHidesAnEmptyComment) {
  TPropForm D;
  D.ReadDataFromFile(Photo, QStringLiteral("Nom du fichier : camera.jpg\r"), true);
  EXPECT_FALSE(D.PgControl->isTabVisible(D.PgControl->indexOf(D.TshComment)));
  EXPECT_TRUE(D.MemComment->isReadOnly());
  EXPECT_EQ(D.PgControl->isTabVisible(D.PgControl->indexOf(D.TshMetadata)), IsFreeImageLoaded());
}

} // namespace
