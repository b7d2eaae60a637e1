/*
 * Drives Tools > "Gif animé..." through the real main window. Each test builds a layered document,
 * hands it to NouvelleImage, opens the command with Trigger and checks the messages caught by a
 * scoped answer provider. The menu's aboutToShow is emitted before the item is read, as opening
 * the menu would do. The environment, the file dialog and the write limit are changed only around
 * the one click they concern, then put back.
 */
#include "MainFormFixture.h"

#include "extensions/ui/GifAnim.h"
#include "platform/SafeFile.h"
#include "support/SpecialFiles.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include <unistd.h>

namespace {

class MainFormGifAnimTest : public MainFormFixture {
protected:
  // A failed ASSERT here returns only from this helper, so the calling test goes on.
  void Trigger(TMainForm& Form) {
    emit Form.MenuNamed("MenuOutils")->aboutToShow();
    QAction* Item = Form.MenuItem("MenuGifAnim");
    ASSERT_TRUE(Item->isEnabled());
    Item->trigger();
  }
};

TEST_F(MainFormGifAnimTest, TheCommandNeedsSeveralLayersAndShowsTheLayersOfTheActiveImage) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(30, 20, clWhite, "#0");
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  Trigger(*Form);
  EXPECT_EQ(Messages.Shown, QStringList{"Cette fonction nécessite plusieurs calques !"});
  EXPECT_EQ(Form->findChild<TGifAnimForm*>(), nullptr);

  Form->Image().AddLayer(5, 5, clRed, {1, 1}, 100, "Rouge");
  Trigger(*Form);
  auto* Dialog = Form->findChild<TGifAnimForm*>();
  ASSERT_NE(Dialog, nullptr);
  ASSERT_TRUE(WaitUntil([Dialog] { return Dialog->isVisible(); }));
  EXPECT_EQ(Dialog->CmbImages->count(), 2);
  EXPECT_EQ(Dialog->CmbImages->itemText(1), "1 : Rouge");
  // The refusal from the first Trigger is still counted, so the second Trigger added no message.
  EXPECT_EQ(Messages.Shown.size(), 1);
  Dialog->close();
}

// With no private folder (no runtime folder, and a link planted under the
// private folder's name in the temporary folder) the preview is written
// nowhere, and the message says why, naming that folder.
TEST_F(MainFormGifAnimTest, ThePreviewWithoutAPrivateFolderSaysWhy) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // Saved so both variables can be put back as soon as the preview click returns.
  const QByteArray OldRuntime = qgetenv("XDG_RUNTIME_DIR"), OldTemp = qgetenv("TMPDIR");
  ASSERT_TRUE(QDir().mkpath(Path("tmp")));
  // A link that takes the private folder's name in the temporary folder and points at the test
  // folder.
  const QString Planted = Path("tmp/lumaretique-") + QString::number(getuid());
  ASSERT_TRUE(QFile::link(Dir.path(), Planted));
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(30, 20, clWhite, "#0");
  Doc.AddLayer(5, 5, clRed, {1, 1}, 100, "Rouge");
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  Trigger(*Form);
  auto* Dialog = Form->findChild<TGifAnimForm*>();
  ASSERT_NE(Dialog, nullptr);
  ASSERT_TRUE(WaitUntil([Dialog] { return Dialog->isVisible(); }));
  // Changed only after the dialog is visible, so that opening the dialog ran with the usual
  // environment.
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QFile::encodeName(Path("tmp")));
  Dialog->BApercu->click();
  qputenv("XDG_RUNTIME_DIR", OldRuntime);
  qputenv("TMPDIR", OldTemp);
  EXPECT_EQ(Messages.Shown.join('|').toStdString(),
            QString::fromUtf8("Impossible d'enregistrer l'image dans le fichier \"%1\" !\rAucun dossier privé pour les "
                              "fichiers de travail : \"%2\" n'est pas un dossier réservé à l'utilisateur et n'a pu le "
                              "devenir.")
                .arg(QString::fromLatin1(GifPreviewName), Planted)
                .toStdString());
  // The link stays as it was, and no preview was written through it into the test folder.
  EXPECT_TRUE(QFileInfo(Planted).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/" + QString::fromLatin1(GifPreviewName)));
  Dialog->close();
}

// Tools > "Gif animé..." > "Exporter" where the file cannot be written: a
// full disk, a missing folder, a pipe. The message names the file and says
// why on its second line; nothing is left under the name.
TEST_F(MainFormGifAnimTest, AnExportThatFailsSaysWhy) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(30, 20, clWhite, "#0");
  Doc.AddLayer(5, 5, clRed, {1, 1}, 100, "Rouge");
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  const QString Pipe = Path("pipe.gif");
  MakePipe(Pipe);
  // Limit is handed to SetSafeFileWriteLimit: 10 bytes stands for the full disk, and -1 is the
  // value set back after each click.
  const struct {
    const char* Case;
    QString File;
    int64_t Limit;
    const char* Reason;
  } Rows[] = {
      {"full disk", Path("anim.gif"), 10, "Le disque est plein."},
      {"missing folder", Path("missing/anim.gif"), -1, "Le fichier ou le dossier n'existe pas."},
      {"pipe", Pipe, -1,
       "Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier n'est jamais remplacé par un "
       "enregistrement."},
  };
  // The dialog is opened again on each row, since a failed export leaves it hidden.
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Case);
    Messages.Shown.clear();
    Trigger(*Form);
    auto* Dialog = Form->findChild<TGifAnimForm*>();
    ASSERT_NE(Dialog, nullptr);
    ASSERT_TRUE(WaitUntil([Dialog] { return Dialog->isVisible(); }));
    // Stands in for the person choosing Row.File in the save dialog.
    SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Row.File}; });
    SetSafeFileWriteLimit(Row.Limit);
    QTest::mouseClick(Dialog->BOk, Qt::LeftButton);
    SetSafeFileWriteLimit(-1);
    EXPECT_EQ(Messages.Shown, QStringList{QString::fromUtf8("Impossible d'enregistrer l'image dans le fichier \"%1\" "
                                                            "!\r%2")
                                              .arg(Row.File, QString::fromUtf8(Row.Reason))});
    // For the pipe row this holds because a named pipe is not a regular file, even though it still
    // exists.
    EXPECT_FALSE(QFileInfo(Row.File).isFile());
    EXPECT_FALSE(Dialog->isVisible());
  }
}

} // namespace
