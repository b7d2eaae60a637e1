/*
 * Drives the animated-GIF dialog through keyboard and mouse events against TFakeGifHost, a host
 * with three named layers that records action messages and opened pages. The list's entry 0 sets
 * every time at once, and each other entry selects a layer, makes it current in the image and
 * navigator, and edits only that layer's time. Preview writes a GIF, an optional background tile
 * and an HTML page into the user's private folder, opens the page, and removes all three on hide.
 * Export asks for a file name through the replaceable file-dialog provider and writes the GIF
 * there. Every message box is answered Ok, and its text is collected in Messages.
 */
#include "extensions/ui/GifAnim.h"

#include "../document/FakeNavigator.h"
#include "document/MyImageLayered.h"
#include "files/GifImage.h"
#include "files/ui/BmpOE2.h"
#include "platform/PrivateFolder.h"
#include "support/WaitFor.h"
#include "ui/MsgDlg.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TFakeGifHost : public TGifAnimHost {
public:
  TFakeGifHost() : Nav(Image) {
    Image.AddBackground(20, 10, 0x333333, "#0");
    Image.AddLayer(4, 4, clRed, {2, 2}, 100, "Rouge");
    Image.AddLayer(4, 4, clLime, {8, 2}, 100, "Vert");
    Image.AddLayer(4, 4, clBlue, {14, 2}, 100, "Bleu");
    // The background starts as the current layer.
    Image.SetLayerIndex(0);
  }
  TMyImageLayered* ActiveImage() override { return &Image; }
  LayerNavigator* LayerNav() override { return &Nav; }
  QString ActiveFileName() const override { return "/photos/vacances.lmi"; }
  QString SaveFolder() const override { return Temp.path(); }
  // Export labels its action with this title, so only MenuGifAnim gets one.
  QString TitreMenu(const QString& ItemName) const override { return ItemName == "MenuGifAnim" ? "Gif animé" : ""; }
  // Each start and each end is appended, so a test sees the pair in order.
  void DebutAction(const QString& Msg, bool) override { Actions << Msg; }
  void FinAction() override { Actions << "end"; }
  bool OpenPage(const QString& FileName) override {
    Opened << FileName;
    return true;
  }
  TMyImageLayered Image;
  FakeNavigator Nav;
  QTemporaryDir Temp;
  QStringList Actions, Opened;
};

class GifAnimFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TGifAnimForm>(Host);
    Show();
  }
  void Show() {
    Form->show();
    ASSERT_TRUE(WaitUntil([this] { return Form->isVisible(); }));
  }
  void Hide() {
    Form->hide();
    ASSERT_TRUE(WaitUntil([this] { return !Form->isVisible(); }));
  }
  // Text typed into the time field over what it held, as a user would.
  void Type(const QString& Text) {
    // Selecting all and pressing Delete makes the typed text replace the old value; an empty Text
    // leaves the field blank.
    TSpinEdit2* E = Form->SEDelai;
    E->setFocus();
    E->selectAll();
    QTest::keyClick(E, Qt::Key_Delete);
    QTest::keyClicks(E, Text);
  }
  // Steps the list down to entry Index with the keyboard.
  void Choose(int Index) {
    QComboBox* C = Form->CmbImages;
    C->setFocus();
    // Home goes to entry 0, and each Down moves one entry, so Index Downs reach entry Index.
    QTest::keyClick(C, Qt::Key_Home);
    for (int I = 0; I < Index; ++I) QTest::keyClick(C, Qt::Key_Down);
    ASSERT_EQ(C->currentIndex(), Index);
  }
  static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(4, 4)); }
  std::vector<int> Times() const {
    std::vector<int> T;
    // Includes entry 0, the "all" entry, so there are four values for three layers.
    for (int I = 0; I < Form->CmbImages->count(); ++I) T.push_back(Form->EntryDelay(I));
    return T;
  }
  static QString TempFile(const char* Name) { return UserPrivateFolder() + "/" + QString::fromLatin1(Name); }

  // Form is declared after Host, so it is destroyed first while the host it refers to still
  // exists.
  TFakeGifHost Host;
  std::unique_ptr<TGifAnimForm> Form;
  QStringList Messages;
  // Answers every message box with Ok and records its text, so no dialog blocks a test.
  TScopedMsgDlgAnswers Answers{[this](const TMsgDlgRequest& R) {
    Messages << R.Msg;
    return TMsgDlgAnswer{mrOk, {}};
  }};
};

TEST_F(GifAnimFormTest, TimesApplyToAllOrToTheChosenLayerAndSurviveTheNextShow) {
  QComboBox* C = Form->CmbImages;
  ASSERT_EQ(C->count(), 4);
  EXPECT_EQ(C->itemText(0), "Toutes les images");
  EXPECT_EQ(C->itemText(2), "2 : Vert");
  EXPECT_EQ(Times(), (std::vector<int>{100, 100, 100, 100}));
  // The label is hidden for the "all" entry and shown once a single layer is chosen.
  EXPECT_FALSE(Form->LblDelai->isVisible());

  Type("40");
  EXPECT_EQ(Times(), (std::vector<int>{40, 40, 40, 40})) << "the all entry sets every time";
  Choose(2);
  EXPECT_EQ(Host.Image.LayerIndex(), 2) << "the chosen layer becomes current";
  EXPECT_EQ(Host.Nav.PanelIndex, 2);
  EXPECT_TRUE(Form->LblDelai->isVisible());
  Type("0");
  EXPECT_EQ(Times(), (std::vector<int>{40, 40, 0, 40}));
  // Layer 3 still shows 40, untouched by layer 2's 0.
  Choose(3);
  EXPECT_EQ(Form->SEDelai->text(), "40");
  Choose(0);
  EXPECT_EQ(Host.Image.LayerIndex(), 0);
  EXPECT_FALSE(Form->LblDelai->isVisible());

  // A hide and show keeps the times but returns the list to entry 0.
  Hide();
  Show();
  EXPECT_EQ(Times(), (std::vector<int>{40, 40, 0, 40}));
  EXPECT_EQ(Form->SEDelai->text(), "40");
  EXPECT_EQ(Form->CmbImages->currentIndex(), 0);
}

TEST_F(GifAnimFormTest, AnEmptyTimeRefusesPreviewAndExport) {
  Type("");
  for (QPushButton* B : {Form->BApercu, Form->BOk}) {
    Messages.clear();
    Click(B);
    EXPECT_EQ(Messages, QStringList{"Renseignez tous les champs avant de continuer !"});
    EXPECT_TRUE(Form->isVisible());
  }
  EXPECT_TRUE(Host.Opened.isEmpty());
}

TEST_F(GifAnimFormTest, PreviewWritesTheAnimationItsPageAndTileAndHidingRemovesThem) {
  Type("0"); // every layer left out: the first one is used with 100
  Form->CBTransp->setChecked(true);
  Click(Form->BApercu);
  // The preview sets the first layer's time to 100 so there is a frame to show.
  EXPECT_EQ(Times()[1], 100);
  ASSERT_EQ(Host.Opened, QStringList{TempFile(GifPreviewPageName)});
  EXPECT_EQ(Host.Actions, (QStringList{"Aperçu", "end"}));
  TGIFImage Gif;
  Gif.LoadFromFile(TempFile(GifPreviewName));
  EXPECT_EQ(Gif.ImageCount(), 1);
  // The tile is written only because transparency is ticked.
  EXPECT_TRUE(QFile::exists(TempFile(GifPreviewTileName))) << "the first frame is transparent";
  QFile Page(TempFile(GifPreviewPageName));
  ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
  const QString Text = QString::fromLatin1(Page.readAll());
  // The page refers to the tile and the GIF by bare file name, so they must sit in the page's own
  // folder.
  EXPECT_TRUE(Text.contains("<td background=\"BrushTest-Lumaretique.gif\">")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("<img src=\"GIFTest-Lumaretique.gif\" width=\"20\" height=\"10\">"));
  EXPECT_TRUE(Text.contains("charset=windows-1252"));
  EXPECT_TRUE(Text.contains("Web 216 couleurs / Diffusion / Boucler / Transparence\r\n<br>\r\n(20 x 10)"));
  Page.close();

  // Hiding deletes all three preview files.
  Hide();
  for (const char* Name : {GifPreviewName, GifPreviewTileName, GifPreviewPageName})
    EXPECT_FALSE(QFile::exists(TempFile(Name))) << Name;
}

// Links planted under the preview files' names, in the shared temporary
// folder and in the private folder itself, are never written through: the
// files they point to stay as they were.
TEST_F(GifAnimFormTest, PreviewFilesNeverFollowAPlantedLink) {
  QTemporaryDir Elsewhere;
  QStringList Victims;
  // Six links in total, one for each preview name in both the shared temporary folder and the
  // private one, each pointing at its own file in Elsewhere, numbered 0 to 5.
  for (const QString& Folder : {QDir::tempPath(), UserPrivateFolder()})
    for (const char* Name : {GifPreviewName, GifPreviewTileName, GifPreviewPageName}) {
      const QString Victim = Elsewhere.filePath(QString::number(Victims.size()));
      QFile V(Victim);
      ASSERT_TRUE(V.open(QIODevice::WriteOnly));
      V.write("keep");
      V.close();
      const QString Link = Folder + "/" + QString::fromLatin1(Name);
      // Any leftover file is removed first so the link can be made.
      QFile::remove(Link);
      ASSERT_TRUE(QFile::link(Victim, Link)) << Link.toStdString();
      Victims << Victim;
    }
  const QFileInfo Private(UserPrivateFolder());
  EXPECT_EQ(Private.ownerId(), getuid());
  // The 0x0FFF mask drops Qt's owner bits and keeps user, group and other; only the user may read,
  // write and enter the folder.
  EXPECT_EQ(Private.permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
  Form->CBTransp->setChecked(true); // the tile too
  Click(Form->BApercu);
  ASSERT_EQ(Host.Opened, QStringList{TempFile(GifPreviewPageName)});
  for (const char* Name : {GifPreviewName, GifPreviewTileName, GifPreviewPageName}) {
    // Each private-folder name is now a regular file, so the preview replaced the links rather
    // than writing through them.
    EXPECT_TRUE(QFileInfo(TempFile(Name)).isFile()) << Name;
    EXPECT_FALSE(QFileInfo(TempFile(Name)).isSymLink()) << Name;
  }
  for (const QString& Victim : Victims) {
    QFile V(Victim);
    ASSERT_TRUE(V.open(QIODevice::ReadOnly));
    EXPECT_EQ(V.readAll(), "keep") << Victim.toStdString();
  }
  // Removes the links left in the shared temporary folder.
  for (const char* Name : {GifPreviewName, GifPreviewTileName, GifPreviewPageName})
    QFile::remove(QDir::tempPath() + "/" + QString::fromLatin1(Name));
}

TEST_F(GifAnimFormTest, ExportAsksForAGifNamedAfterTheImageAndWritesIt) {
  TFileDialogState Asked;
  const QString Target = QDir(Host.Temp.path()).filePath("anim.gif");
  QString Answer;
  // An empty Answer returns no file, which the form treats as a cancel; the call returns the
  // previous provider so it can be restored.
  const TFileDialogProvider Previous = SetFileDialogProvider([&](TFileDialogState& S) {
    Asked = S;
    return Answer.isEmpty() ? QStringList{} : QStringList{Answer};
  });
  Click(Form->BOk); // cancelled: the dialog stays
  EXPECT_TRUE(Form->isVisible());
  // The suggested name is the image's base name with the gif suffix, in the host's save folder.
  EXPECT_EQ(Asked.FileName, "vacances.gif");
  EXPECT_EQ(Asked.DefaultSuffix, "gif");
  EXPECT_EQ(QDir(Asked.Directory), QDir(Host.Temp.path()));
  EXPECT_EQ(Asked.Title, Form->windowTitle());

  Answer = Target;
  Click(Form->BOk);
  SetFileDialogProvider(Previous);
  EXPECT_TRUE(WaitUntil([this] { return !Form->isVisible(); }));
  EXPECT_EQ(Host.Actions, (QStringList{"Gif animé", "end"}));
  TGIFImage Gif;
  Gif.LoadFromFile(Target);
  // Three frames, one for each layer at the default time of 100.
  EXPECT_EQ(Gif.ImageCount(), 3);
  EXPECT_TRUE(Messages.isEmpty());

  // A folder that cannot be written: the save error names the file and says
  // why.
  Show();
  Answer = "/proc/no/anim.gif";
  SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Answer}; });
  Click(Form->BOk);
  SetFileDialogProvider(Previous);
  // The file name and the reason are separated by a carriage return.
  EXPECT_EQ(Messages, QStringList{"Impossible d'enregistrer l'image dans le fichier \"/proc/no/anim.gif\" !\rLe "
                                  "fichier ou le dossier n'existe pas."});
}

TEST_F(GifAnimFormTest, TransparencyAndBackgroundRestoreExcludeEachOtherAndNeedPixelLayers) {
  Click(Form->CBTransp);
  EXPECT_TRUE(Form->CBTransp->isChecked());
  // Ticking the background restore unticks transparency, and the reverse holds too.
  Click(Form->CBrestoreBkg);
  EXPECT_TRUE(Form->CBrestoreBkg->isChecked());
  EXPECT_FALSE(Form->CBTransp->isChecked());
  Click(Form->CBTransp);
  EXPECT_FALSE(Form->CBrestoreBkg->isChecked());

  Hide();
  // The adjustment layer is added while the form is hidden, so the next show picks it up.
  Host.Image.AddLayerAdjust(TAdjustLayerInfos{}, 100, "Réglage");
  Show();
  EXPECT_FALSE(Form->CBTransp->isEnabled());
  EXPECT_FALSE(Form->CBTransp->isChecked());
  // The adjustment layer is listed as a fifth entry, yet it turns transparency off and disables
  // it.
  EXPECT_EQ(Form->CmbImages->count(), 5);
}

} // namespace
