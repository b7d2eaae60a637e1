#include "MainFormFixture.h"

#include "extensions/ui/GifAnim.h"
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
  EXPECT_EQ(Messages.Shown.size(), 1);
  Dialog->close();
}

// With no private folder (no runtime folder, and a link planted under the
// private folder's name in the temporary folder) the preview is written
// nowhere, and the message says why, naming that folder.
TEST_F(MainFormGifAnimTest, ThePreviewWithoutAPrivateFolderSaysWhy) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QByteArray OldRuntime = qgetenv("XDG_RUNTIME_DIR"), OldTemp = qgetenv("TMPDIR");
  ASSERT_TRUE(QDir().mkpath(Path("tmp")));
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
  EXPECT_TRUE(QFileInfo(Planted).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/" + QString::fromLatin1(GifPreviewName)));
  Dialog->close();
}

} // namespace
