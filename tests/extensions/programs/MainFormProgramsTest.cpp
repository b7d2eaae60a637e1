/*
 * Tests that external programs described by ini files in the Plugins_64 folder become commands of
 * the main window: filters that rewrite the current layer through an exchange file, import and
 * export programs that join the open and save chain, and their about texts. Each test writes its
 * descriptions with Describe before Start, because the window reads them when it is built, then
 * drives menus and checks pixels, undo steps and the messages shown. The fixture points TMPDIR at
 * the test's own folder so swap and exchange files land where they can be checked, and puts TMPDIR
 * and the extra file filters back after each test.
 */
#include "MainFormFixture.h"

#include "document/Undo.h"
#include "document/ui/ImgForm.h"
#include "document/ui/SelectionControl.h"
#include "extensions/LayerExchangeFile.h"
#include "files/BmpExtOE.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <unistd.h>

namespace {

class MainFormProgramsTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // The swap and exchange files go to the temporary folder: this test's own.
    OldTmp = qgetenv("TMPDIR");
    // mkpath makes tmp as well as tmp/x; the empty tmp/x is the target that
    // AnExportWithoutAPrivateFolderSaysWhy links under the private folder's name.
    ASSERT_TRUE(QDir(Dir.path()).mkpath("tmp/x"));
    qputenv("TMPDIR", (Dir.path() + "/tmp").toLocal8Bit());
    ASSERT_TRUE(QDir(Dir.path()).mkpath("Plugins_64"));
  }
  void TearDown() override {
    qputenv("TMPDIR", OldTmp);
    // Import and export descriptions add their formats to these filters, as
    // ImportAndExportProgramsJoinTheOpenAndSaveChain checks, so they are emptied here to keep one
    // test's formats out of the next.
    SetExtraOpenFilter("");
    SetExtraOpenMasks("");
    SetExtraSaveFilter("");
    MainFormFixture::TearDown();
  }
  // A description file of the stand-in program in the program folder.
  void Describe(const QString& File, const QString& Params, const QList<QPair<QString, QString>>& More = {}) {
    TIniFile Ini(Path("Plugins_64/" + File));
    Ini.WriteString("LUMARETIQUE_LINK", "ExeFilename", LUMA_TEST_PROGRAM);
    Ini.WriteString("LUMARETIQUE_LINK", "ExeParams", Params);
    for (const auto& [Key, Value] : More) Ini.WriteString("LUMARETIQUE_LINK", Key, Value);
  }
  // Returns the first action of Menu whose text is Text, or nullptr; commands that open a window
  // carry a trailing "..." in their text, so callers must include it.
  static QAction* ItemIn(TMainForm& Form, const char* Menu, const QString& Text) {
    for (QAction* A : Form.MenuNamed(Menu)->actions())
      if (A->text() == Text) return A;
    return nullptr;
  }
  // An image of random pixels with a layer above the background.
  void OpenPicture(TMainForm& Form) {
    TMyImageLayered Doc;
    Doc.AddBackground(20, 14, clWhite, "#0");
    FillRandom(Doc.Layers()[0].Bitmap(), 3);
    Form.NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  }
  // Runs Item as the menu would, once the Filter menu opened.
  static void Run(TMainForm& Form, QAction* Item) {
    // Emitting aboutToShow lets the menu set its items' enabled state as opening it would; the
    // assert then keeps a disabled item from being triggered with no effect.
    emit Form.MenuNamed("MenuFiltre")->aboutToShow();
    ASSERT_TRUE(Item->isEnabled());
    Item->trigger();
  }
  QByteArray OldTmp;
};

TEST_F(MainFormProgramsTest, AFilterProgramChangesTheLayerInOneUndoStep) {
  // The "<\n>" in About is turned into a "\r" in the message box text, as the check on
  // Messages.Shown below shows.
  Describe("MyFilter1.ini", "invert \"%f\"", {{"Caption", "Inverser"}, {"About", "Inverse<\\n>les couleurs"}});
  Describe("MyPlugin2.ini", "invert \"%f\"", {{"Caption", "Caché"}, {"HideWindow", "true"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  QAction* Item = ItemIn(*Form, "MenuPluginFiltre", "Inverser...");
  ASSERT_NE(Item, nullptr);
  EXPECT_NE(ItemIn(*Form, "MenuPluginFiltre", "Caché"), nullptr); // hidden: no "..."
  // Program commands carry Tag -1.
  EXPECT_EQ(Item->property("Tag").toInt(), -1);
  ItemIn(*Form, "MenuPluginAPropos", "Inverser")->trigger();
  EXPECT_EQ(Messages.Shown, QStringList{"Inverse\rles couleurs"});

  OpenPicture(*Form);
  const PBitmap Before = Copy(Form->LeBitmap());
  Run(*Form, Item);
  TBitmap Inverted;
  Inverted.Assign(*Before);
  // Builds the expected picture by inverting each channel of every pixel, so (10, 200, 30) becomes
  // (245, 55, 225).
  for (int Y = 0; Y < Inverted.Height(); ++Y)
    for (int X = 0; X < Inverted.Width(); ++X) {
      const TRGB P = Px(*Before, X, Y);
      SetPx(Inverted, X, Y, Rgb(255 - P.Red, 255 - P.Green, 255 - P.Blue));
    }
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Inverted);
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Inverser");
  EXPECT_FALSE(QFileInfo::exists(DefaultLayerExchangeFileName())); // deleted after the run
  Form->Undo();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
}

TEST_F(MainFormProgramsTest, WithTheAlphaChannelTheProgramSeesTheLayersTransparencyAndKeepsIt) {
  Describe("MyFilter1.ini", "invert \"%f\"", {{"Caption", "Alpha"}, {"AlphaChannel", "1"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(20, 14, clWhite, "#0");
  TBitmap Colours(6, 5), Mask(6, 5);
  FillRandom(Colours, 4);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 6; ++X) SetPx(Mask, X, Y, Grey(X * 40 + Y)); // 0 opaque .. 204
  Doc.AddLayer(&Colours, &Mask, {3, 2}, 100, "Calque");
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  Form->Image().SetLayerIndex(1);
  ASSERT_TRUE(Form->HasAlpha());
  // The mask is copied before the run; an unchanged mask afterwards shows the program's result
  // kept the layer's transparency.
  const PBitmap MaskBefore = Copy(Form->LeMasque());
  const PBitmap Before = Copy(Form->LeBitmap());
  Run(*Form, ItemIn(*Form, "MenuPluginFiltre", "Alpha..."));
  EXPECT_IMAGES_MATCH(Form->LeMasque(), *MaskBefore);
  const TRGB P = Px(*Before, 2, 3);
  EXPECT_EQ(Px(Form->LeBitmap(), 2, 3), Rgb(255 - P.Red, 255 - P.Green, 255 - P.Blue));
  Form->Undo();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
}

TEST_F(MainFormProgramsTest, AFilterProgramThatFailsOrWritesABrokenFileLeavesTheImage) {
  Describe("MyFilter1.ini", "nothing \"%f\"", {{"Caption", "Rien"}});
  Describe("MyFilter2.ini", "broken \"%f\"", {{"Caption", "Cassé"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  OpenPicture(*Form);
  const PBitmap Before = Copy(Form->LeBitmap());
  const int Steps = Form->ListeUndo().Count();

  Run(*Form, ItemIn(*Form, "MenuPluginFiltre", "Rien..."));
  EXPECT_TRUE(Messages.Shown.isEmpty()); // the program cancelled
  Run(*Form, ItemIn(*Form, "MenuPluginFiltre", "Cassé..."));
  ASSERT_EQ(Messages.Shown.size(), 1);
  // A broken result is reported by naming the exchange file, Lumaretique_Layer.png, and adds no
  // undo step.
  EXPECT_TRUE(Messages.Shown[0].contains("Lumaretique_Layer.png")) << Messages.Shown[0].toStdString();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
  EXPECT_EQ(Form->ListeUndo().Count(), Steps);
}

TEST_F(MainFormProgramsTest, AResultOfAnotherSizeBecomesANewLayer) {
  // grow answers with a picture 5 pixels wide, not the 20 x 14 of the layer, so it cannot replace
  // the layer and is added above it.
  Describe("MyFilter1.ini", "grow \"%f\"", {{"Caption", "Grandir"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  OpenPicture(*Form);
  const PBitmap Before = Copy(Form->LeFond());
  Run(*Form, ItemIn(*Form, "MenuPluginFiltre", "Grandir..."));
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  // The undo step of a new layer is captioned "Nouveau > " followed by the command's caption.
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Nouveau > Grandir");
  EXPECT_EQ(Form->LeBitmap().Width(), 5);
  EXPECT_EQ(Px(Form->LeBitmap(), 4, 3), Rgb(255, 0, 0));
  // The background is compared after the run to show the new layer left it untouched.
  EXPECT_IMAGES_MATCH(*Copy(Form->LeFond()), *Before);
  Form->Undo();
  EXPECT_EQ(Form->Image().Layers().Count(), 1);
}

// Without an image the program's picture opens in a window of its own,
// named by the command and numbered as the untitled windows are. The Filter
// menu is off without an image, so the command is called as its item would.
TEST_F(MainFormProgramsTest, WithoutAnImageTheResultBecomesANewImage) {
  Describe("MyFilter1.ini", "grow \"%f\"", {{"Caption", "Grandir"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  ASSERT_FALSE(Form->UneImage());
  // Run would fail its enabled check here, since the Filter menu is off without an image; emitting
  // triggered calls the command directly.
  emit ItemIn(*Form, "MenuPluginFiltre", "Grandir...")->triggered();
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->LeFond().Width(), 5);
  EXPECT_EQ(Px(Form->LeFond(), 4, 3), Rgb(255, 0, 0));
  // The new window takes the command's caption and the same number the untitled windows get.
  EXPECT_EQ(Form->EnfantActif()->windowTitle(), QString("Grandir (%1)").arg(UntitledCount()));
  EXPECT_TRUE(Messages.Shown.isEmpty());
}

// A selection outside the image leaves nothing to hand over: the program is
// not run and nothing is said.
TEST_F(MainFormProgramsTest, AnEmptyWorkAreaRunsNothingAndSaysNothing) {
  Describe("MyFilter1.ini", "invert \"%f\"", {{"Caption", "Inverser"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  OpenPicture(*Form);
  Form->MenuItem("MenuSelTout")->trigger();
  // The rectangle from (100, 100) to (120, 110) lies wholly outside the 20 x 14 picture, so the
  // work area is empty.
  Form->Sel()->SetBmpSelRect({100, 100, 120, 110});
  const PBitmap Before = Copy(Form->LeBitmap());
  Run(*Form, ItemIn(*Form, "MenuPluginFiltre", "Inverser..."));
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
  // No undo step at all is added, not even an empty one.
  EXPECT_EQ(Form->ListeUndo().Count(), 0);
}

TEST_F(MainFormProgramsTest, ImportAndExportProgramsJoinTheOpenAndSaveChain) {
  // The format is given in capitals here yet shows as "*.lmtest" in the filters checked below.
  Describe("MyImport1.ini", "import \"%i\" \"%o\"", {{"Caption", "Essai"}, {"ImageFormats", ".LMTEST"}});
  // The export program tells where it wrote, in a file beside its target.
  Describe("MyExport1.ini", "export \"%i\" \"%o\" \"%od%of.log\"", {{"Caption", "Essai"}, {"ImageFormats", ".lmtest"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  EXPECT_TRUE(GetOpenFilter().endsWith("|Essai|*.lmtest")) << GetOpenFilter().toStdString();
  EXPECT_TRUE(GetOpenMasks().contains("*.lmtest"));
  EXPECT_TRUE(GetSaveFilter().endsWith("|Essai|*.lmtest"));
  EXPECT_NE(ItemIn(*Form, "MenuPluginAPropos", "Essai (.lmtest)"), nullptr);

  const QString File = Path("picture.LMTEST");
  QFile F(File);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("LMTEST 9 7 10 200 30");
  F.close();
  Form->Ouvrir(File, true, false);
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->LeFond().Width(), 9);
  EXPECT_EQ(Px(Form->LeFond(), 8, 6), Rgb(10, 200, 30));
  EXPECT_TRUE(Messages.Shown.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/tmp/LumaretiquePluginSwap.png")); // the swap file is gone

  SetPx(Form->LeFond(), 0, 0, Rgb(1, 2, 3));
  const QString Out = Path("out.lmtest");
  ASSERT_TRUE(Form->Enregistrer(Out, QString(), false, false));
  QFile Written(Out);
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  EXPECT_EQ(Written.readAll(), "LMTEST 9 7 1 2 3");
  // Its output macros named the user's file and folder.
  QFile Log(Path("out.log"));
  ASSERT_TRUE(Log.open(QIODevice::ReadOnly));
  // "%od%of.log" expanded to the folder and base name of out.lmtest, giving out.log beside it, and
  // "%o" to the full path it holds.
  EXPECT_EQ(Log.readAll(), Out.toLocal8Bit());
}

// With no private folder for its swap file (no runtime folder, a link
// planted under the private folder's name in the temporary folder), a save
// through an export program fails and the message says why, naming the
// folder.
TEST_F(MainFormProgramsTest, AnExportWithoutAPrivateFolderSaysWhy) {
  Describe("MyExport1.ini", "export \"%i\" \"%o\" \"%od%of.log\"", {{"Caption", "Essai"}, {"ImageFormats", ".lmtest"}});
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  OpenPicture(*Form);
  const QByteArray OldRuntime = qgetenv("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR the swap folder falls back to tmp/lumaretique-<uid>, where a link to
  // tmp/x is planted in place of a folder of the user's own.
  qunsetenv("XDG_RUNTIME_DIR");
  const QString Planted = Dir.path() + "/tmp/lumaretique-" + QString::number(getuid());
  QDir(Planted).removeRecursively();
  ASSERT_TRUE(QFile::link(Dir.path() + "/tmp/x", Planted));
  const QString Out = Path("out.lmtest");
  // The Save As dialog is answered with Out, so the menu command takes the save path without a
  // real dialog.
  SetFileDialogProvider([Out](TFileDialogState&) { return QStringList{Out}; });
  Form->MenuItem("MenuFichierEnregistrerSous")->trigger();
  // XDG_RUNTIME_DIR is restored straight after the save, before any ASSERT could end the test and
  // leave it unset.
  qputenv("XDG_RUNTIME_DIR", OldRuntime);
  EXPECT_EQ(Messages.Shown.join('|').toStdString(),
            QString::fromUtf8("Impossible d'enregistrer l'image dans le fichier \"%1\" !\rAucun dossier privé pour les "
                              "fichiers de travail : \"%2\" n'est pas un dossier réservé à l'utilisateur et n'a pu le "
                              "devenir.")
                .arg(Out, Planted)
                .toStdString());
  EXPECT_FALSE(QFileInfo::exists(Out));
  // tmp/x staying empty shows nothing was written through the planted link.
  EXPECT_TRUE(QDir(Dir.path() + "/tmp/x").isEmpty());
}

TEST_F(MainFormProgramsTest, NoProgramIsReadWithTheNoPluginsOption) {
  Describe("MyFilter1.ini", "invert \"%f\"", {{"Caption", "Inverser"}});
  // The option must be set before Start, since the program commands are read when the window is
  // built.
  State.Options.NoModulesOption = true; // as "-noplugins" on the command line gives it
  const auto Form = Start();
  EXPECT_TRUE(Form->MenuNamed("MenuPluginFiltre")->isEmpty());
}

} // namespace
