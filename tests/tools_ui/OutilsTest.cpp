/*
 * Tests the tool palette form TOutilsForm against TFakePalette, which answers the form's questions
 * about the image, layer and folders from plain fields and logs each request the form makes as a
 * string in Calls. Each test builds the form through the fixture's Make or Shown, changes the
 * fake's fields, calls MajBoutons or MajOptionsCalques so the form reads them again, and then
 * checks widgets looked up by object name, the current tool and option page, CursorExData or the
 * logged calls. The fixture's temporary folder holds the brush and nozzle files the form loads.
 * TearDown destroys the form first, then clears translations, DialogParams and the ini path.
 */
#include "tools/ui/Outils.h"

#include "document/Pattern.h"
#include "document/ui/CursorEx.h"
#include "i18n/LibLang.h"
#include "support/RightClick.h"
#include "support/TranslationReset.h"
#include "support/WaitFor.h"
#include "tools/ColorStrip.h"
#include "tools/ui/PaletteWidgets.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"
#include "ui/UtilsDPI.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window as the palette sees it, recording what it is asked.
class TFakePalette : public TPaletteServices {
public:
  // When false, AddShortcut answers false and the palette builds its hints without the bracketed
  // key, as the hint test checks after rebuilding the form.
  bool Shortcuts = true;
  // With these defaults the first test finds every tool button visible and enabled; tests flip
  // single flags and call MajBoutons to see which tools switch off.
  bool Image = true, Colors16M = true, BkgTransparent = false, Dialogue = false, Pipette = false, Paused = false;
  // Returned by value from CurrentLayer, so a test can assign TPaletteLayerInfo{} to get the
  // default layer back before setting a few fields.
  TPaletteLayerInfo Layer;
  // A real window: key presses sent to it reach the palette, which is how Ctrl and Space are
  // tested, and docking makes it the palette's parent.
  QMainWindow Main;
  QString Brushes, NozzleFolder;
  // Every request the form sends, in order, as short strings such as "opacity 50" or "shape 1 0";
  // tests compare the whole list or count entries.
  QStringList Calls;
  // DockedTo stays -1 until PaletteDocked is first called; the docking test shows DockCount is
  // already 1 right after construction.
  int DockedTo = -1, DockCount = 0;
  // The colour dialog's outcome: when true, ChooseColor writes ColorDialogColor (red) into the
  // caller's colour and reports success.
  bool ColorDialogAnswer = false;
  TColor ColorDialogColor = clRed;

  bool UneImage() const override { return Image; }
  bool Mode16M() const override { return Colors16M; }
  bool BackgroundTransparent() const override { return BkgTransparent; }
  TPaletteLayerInfo CurrentLayer() const override { return Layer; }
  bool SelPaused() const override { return Paused; }
  bool IsDialogueForm() const override { return Dialogue; }
  bool HasPipetteForm() const override { return Pipette; }
  bool Terminating() const override { return false; }
  bool CheckActionKey() const override { return true; }
  // MainWindow is a const member but must return a non-const pointer, hence the const_cast.
  QWidget* MainWindow() const override { return const_cast<QMainWindow*>(&Main); }
  QWidget* ToolPanel() const override { return nullptr; }
  void PaletteDocked(int Alignment) override {
    DockedTo = Alignment;
    ++DockCount;
  }
  // On a false answer the colour passed in is left as it was.
  bool ChooseColor(TColor& Color) override {
    if (ColorDialogAnswer) Color = ColorDialogColor;
    return ColorDialogAnswer;
  }
  QString BrushDir() const override { return Brushes; }
  QString NozzleDir() const override { return NozzleFolder; }
  // The angle brackets let the hint tests tell captions borrowed from menu items, such as
  // "<MenuSelRect>", apart from the palette's own texts.
  QString MenuCaption(const char* ItemName) const override { return QStringLiteral("<%1>").arg(ItemName); }
  bool AddShortcut() const override { return Shortcuts; }
  // Only the layer tool passes true, so clicking through all tools logs "tool layer" exactly once.
  void ToolChanged(bool LayerTool) override { Calls << (LayerTool ? "tool layer" : "tool"); }
  // Loads a 6 x 4 pattern when asked to, unless PatternFails.
  bool PatternFails = false;
  // The 6 x 4 size comes back in the clone test as the cursor outline's width and height.
  bool LoadPattern() override {
    Calls << QStringLiteral("load pattern");
    if (PatternFails) return false;
    CurrentPattern().Bmp().SetSize(6, 4);
    return true;
  }
  void SetLineWidth(int Width) override { Calls << QStringLiteral("line width %1").arg(Width); }
  // The bool goes through arg as an integer, so the log reads "shape 10 1" for a multi-line shape.
  void ChangerForme(int Shape, bool MultiLine) override {
    Calls << QStringLiteral("shape %1 %2").arg(Shape).arg(MultiLine);
  }
  void SelectionCommand(TPaletteSelCommand Command) override {
    Calls << QStringLiteral("selection %1").arg(int(Command));
  }
  void SetLayerOpacity(int Opacity) override { Calls << QStringLiteral("opacity %1").arg(Opacity); }
  void SetLayerVisible(bool Visible) override { Calls << QStringLiteral("visible %1").arg(Visible); }
  void SetLayerLocked(bool Locked) override { Calls << QStringLiteral("locked %1").arg(Locked); }
  void SetLayerBlendMode(int Mode) override { Calls << QStringLiteral("blend %1").arg(Mode); }
};

// Each test gets a fresh temporary folder, a fresh TFakePalette and no form until Make or Shown is
// called.
class PaletteTest : public ::testing::Test {
protected:
  // The Brushes and Nozzles folders are created before their paths go to the fake, so the form
  // finds them when it is built; PaletteAlignment 0 makes the form start floating.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QDir(Dir.path()).mkpath(QStringLiteral("Brushes"));
    QDir(Dir.path()).mkpath(QStringLiteral("Nozzles"));
    Services.Brushes = Dir.filePath(QStringLiteral("Brushes"));
    Services.NozzleFolder = Dir.filePath(QStringLiteral("Nozzles"));
    // Two nozzle files are written, but only the one with alpha is loaded: the palette reports a
    // single nozzle.
    WriteNozzle(QStringLiteral("Bubbles.png"), true);
    WriteNozzle(QStringLiteral("Flat.png"), false);
    PaletteAlignment = 0;
  }
  void TearDown() override {
    Palette.reset();
    ResetTranslations();
    DialogParams = false;
    DialogsIniFile.clear();
  }
  // A 64 x 32 picture of half-transparent blue; with RGB888 the alpha is dropped, which is what
  // keeps Flat.png out of the nozzle list.
  void WriteNozzle(const QString& Name, bool Alpha) {
    QImage Image(64, 32, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    Image.fill(QColor(0, 0, 255, 200));
    Image.save(Dir.filePath(QStringLiteral("Nozzles/") + Name), "PNG");
  }
  // Cells black 16 x 16 cells side by side; for example Cells 3 gives a 48 x 16 strip that loads
  // as three brushes.
  void WriteBrushes(const QString& Name, int Cells) {
    QImage Image(16 * Cells, 16, QImage::Format_RGB888);
    Image.fill(Qt::black);
    Image.save(Dir.filePath(QStringLiteral("Brushes/") + Name), "PNG");
  }
  // Replaces any form already made, so a test can change Services and call Make again to see the
  // new construction.
  TOutilsForm& Make() {
    Palette = std::make_unique<TOutilsForm>(Services);
    return *Palette;
  }
  // Waits until the form is visible, because visibility checks on buttons and pages only hold once
  // the window is shown.
  TOutilsForm& Shown() {
    Make().show();
    EXPECT_TRUE(WaitUntil([this] { return Palette->isVisible(); }));
    return *Palette;
  }
  // A template under the home folder; SetUp asserts that the folder was created.
  QTemporaryDir Dir{QDir::homePath() + QStringLiteral("/palette-XXXXXX")};
  TFakePalette Services;
  std::unique_ptr<TOutilsForm> Palette;
};

// The option page of each tool id.
constexpr int ToolPages[ToolCount] = {pgSel,   pgPipette, pgMagic,  pgLigne,  pgRemplir, pgAero,
                                      pgDessin, pgDessin2, pgGoutte, pgDoigt,  pgTampon,  pgScroll,
                                      pgDessin, pgCalque,  pgRetouche, pgDeform, pgArt,   PgNoz};

TEST_F(PaletteTest, ClickingEachToolButtonSelectsItAndShowsItsPage) {
  TOutilsForm& P = Shown();
  EXPECT_EQ(P.NbkOptions()->count(), OptionPageCount);
  // A click must both set Tool() and switch the option stack to that tool's page; several ids
  // share a page, such as pgDessin.
  for (TToolId Id = 0; Id < ToolCount; ++Id) {
    QToolButton* Button = P.ToolButton(Id);
    ASSERT_TRUE(Button->isVisible()) << Id;
    ASSERT_TRUE(Button->isEnabled()) << Id;
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(P.Tool(), Id);
    EXPECT_EQ(P.NbkOptions()->currentIndex(), ToolPages[Id]) << Id;
  }
  EXPECT_EQ(Services.Calls.count(QStringLiteral("tool layer")), 1);
}

TEST_F(PaletteTest, HintsCarryTheKeysAndTheMenuCaptionsOfTheSameCommands) {
  // Tooltips are set at construction, so Make without show is enough here.
  const auto Hint = [this](const char* Name) { return Palette->findChild<QToolButton*>(Name)->toolTip(); };
  Make();
  EXPECT_EQ(Hint("BtnSel"), "Outil Sélection [A..J]");
  EXPECT_EQ(Hint("BtnNozzle"), "Outil Nozzle [0]");
  EXPECT_EQ(Hint("TB0"), "<MenuSelRect> [A]");
  EXPECT_EQ(Hint("TB10"), "<MenuSelTriangle3> [F]");
  EXPECT_EQ(Hint("TB5"), "Lasso [I]");
  EXPECT_EQ(Hint("TB7"), "<MenuSelCharger>");
  EXPECT_EQ(Hint("TBSymHorz"), "<MenuImageSymVerti>");
  EXPECT_EQ(Hint("TBOpenPattern2"), "<MenuFichierOuvrir>");
  // The undo steps of a tool are titled without the key.
  EXPECT_EQ(Palette->ToolHint(6), "Outil Pinceau");

  Services.Shortcuts = false;
  // The form is rebuilt so the changed Shortcuts answer is read again.
  Make();
  EXPECT_EQ(Hint("BtnSel"), "Outil Sélection");
  EXPECT_EQ(Hint("TB0"), "<MenuSelRect>");

  // A language module's tool hints, also for the undo titles.
  SetTranslation(TrId::GetTrHntPaintbrushTool, QStringLiteral("Brush tool"));
  // With a module marked as loaded, a hint it lacks comes out empty rather than falling back to
  // the built-in French text.
  SetTranslationLoaded(true);
  Make();
  EXPECT_EQ(Hint("BtnPinceau1"), "Brush tool");
  EXPECT_EQ(Palette->ToolHint(6), "Brush tool");
  EXPECT_EQ(Hint("BtnSel"), "") << "a key the module lacks";
}

TEST_F(PaletteTest, ToolIdsOutsideTheRangeSelectTheSelectionTool) {
  TOutilsForm& P = Shown();
  // Tool 6 is chosen first so that falling back to tool 0 is visible rather than already the case.
  for (int Id : {18, -1}) {
    P.SetTool(6);
    P.SetTool(Id);
    EXPECT_EQ(P.Tool(), 0) << Id;
  }
  // A disabled tool leaves the tool as it is.
  Services.Colors16M = false;
  // Without 16M colours the paintbrush is disabled, so SetTool(6) is ignored and tool 1 stays
  // down.
  P.MajBoutons();
  P.SetTool(1);
  P.SetTool(6);
  EXPECT_EQ(P.Tool(), 1);
}

TEST_F(PaletteTest, ToolsFollowTheImageAndLayer) {
  TOutilsForm& P = Shown();
  const auto Enabled = [&P](TToolId Id) { return P.ToolButton(Id)->isEnabled(); };
  // A 256-colour image: painting tools off; the eraser only with a
  // transparent background.
  Services.Colors16M = false;
  // Each flag change takes effect only once MajBoutons reads Services again.
  P.MajBoutons();
  EXPECT_FALSE(Enabled(6));
  EXPECT_FALSE(Enabled(12));
  EXPECT_TRUE(Enabled(2));
  Services.BkgTransparent = true;
  P.MajBoutons();
  EXPECT_TRUE(Enabled(12));
  EXPECT_FALSE(Enabled(3));
  // A locked layer: no painting, no wand; a text layer keeps the wand.
  Services.Colors16M = true;
  Services.BkgTransparent = false;
  // Tool 13, the layer tool, stays enabled on a locked layer.
  Services.Layer.Locked = true;
  P.MajBoutons();
  EXPECT_FALSE(Enabled(6));
  EXPECT_FALSE(Enabled(2));
  EXPECT_TRUE(Enabled(13));
  Services.Layer = TPaletteLayerInfo{};
  Services.Layer.IsBitmap = false;
  Services.Layer.IsText = true;
  P.MajBoutons();
  EXPECT_FALSE(Enabled(6));
  EXPECT_TRUE(Enabled(2));
  // A down tool that becomes disabled gives way to the selection tool.
  Services.Layer = TPaletteLayerInfo{};
  // Back to the default layer so the nozzle tool can be chosen before the image goes away.
  P.MajBoutons();
  P.SetTool(17);
  EXPECT_EQ(P.Tool(), 17) << "one 32-bit nozzle was loaded";
  Services.Image = false;
  P.MajBoutons();
  // Losing the image disables the down nozzle tool, so the form falls back to tool 0 while the
  // pipette (1) turns off.
  EXPECT_EQ(P.Tool(), 0);
  EXPECT_FALSE(Enabled(1));
}

TEST_F(PaletteTest, CtrlAndSpaceTurnToolsIntoPipetteAndScroll) {
  TOutilsForm& P = Shown();
  P.SetTool(6);
  EXPECT_FALSE(P.IsPipetteTool());
  // The key goes to the main window, not to the palette, and the palette still sees it.
  QTest::keyPress(&Services.Main, Qt::Key_Control);
  EXPECT_TRUE(P.IsPipetteTool());
  // StrokeRunning is a public flag read by IsPipetteTool; while it is set, Ctrl does not switch to
  // the pipette.
  P.StrokeRunning = true;
  EXPECT_FALSE(P.IsPipetteTool()) << "not during a stroke";
  P.StrokeRunning = false;
  QTest::keyRelease(&Services.Main, Qt::Key_Control);
  EXPECT_FALSE(P.IsPipetteTool());

  P.SetTool(5);
  EXPECT_FALSE(P.IsScrollTool());
  // Space held over the airbrush (5) makes it scroll; the wand (2) is excluded even while Space
  // stays held.
  QTest::keyPress(&Services.Main, Qt::Key_Space);
  EXPECT_TRUE(P.IsScrollTool());
  P.SetTool(2);
  EXPECT_FALSE(P.IsScrollTool()) << "the wand does not scroll";
  // With a dialogue form every tool is off but the selection tool; Space
  // scrolls only while the selection drawing is paused.
  P.SetTool(6);
  Services.Dialogue = true;
  EXPECT_FALSE(P.IsBrushTool());
  EXPECT_TRUE(P.IsSelectTool());
  EXPECT_FALSE(P.IsScrollTool());
  // Paused selection drawing enables Space scrolling under a dialogue form; a pipette form then
  // takes over from the selection tool.
  Services.Paused = true;
  EXPECT_TRUE(P.IsScrollTool());
  Services.Pipette = true;
  EXPECT_FALSE(P.IsSelectTool());
  EXPECT_TRUE(P.IsPipetteTool());
  QTest::keyRelease(&Services.Main, Qt::Key_Space);
}

TEST_F(PaletteTest, ColoursSwapResetAndTakeWebText) {
  TOutilsForm& P = Shown();
  // The palette reads TColor's low byte as red: 0x3366CC gives R = 204 and the web text #CC6633,
  // byte order reversed.
  P.SetColor(0x3366CC, false);
  EXPECT_EQ(P.Control<QLabel>("LblR")->text(), QStringLiteral("R = 204"));
  EXPECT_EQ(P.Control<QLineEdit>("EdiHTML")->text(), QStringLiteral("#CC6633"));
  // Swapping puts the default white background in front and 0x3366CC behind; ImgNB then resets to
  // black on white.
  QTest::mouseClick(P.Control<QToolButton>("ImgSwap"), Qt::LeftButton);
  EXPECT_EQ(P.GetColor(false), clWhite);
  EXPECT_EQ(P.GetColor(true), TColor(0x3366CC));
  QTest::mouseClick(P.Control<QToolButton>("ImgNB"), Qt::LeftButton);
  EXPECT_EQ(P.GetColor(false), clBlack);
  EXPECT_EQ(P.GetColor(true), clWhite);

  QLineEdit* Html = P.Control<QLineEdit>("EdiHTML");
  // Lower-case hex is accepted and converted back to TColor order: #10a0FF becomes 0xFFA010.
  Html->setText(QStringLiteral("#10a0FF"));
  P.ValidateEdiHTML();
  EXPECT_EQ(P.GetColor(false), TColor(0xFFA010));
  Html->setText(QStringLiteral("zz"));
  // Text that does not parse keeps the colour and rewrites the edit as the current colour in upper
  // case.
  P.ValidateEdiHTML();
  EXPECT_EQ(P.GetColor(false), TColor(0xFFA010));
  EXPECT_EQ(Html->text(), QStringLiteral("#10A0FF"));

  // The colour dialog on the background panel.
  Services.ColorDialogAnswer = true;
  // The click point lands inside the swatch; the dialog's answer replaces the background colour.
  QTest::mouseClick(P.Control<TColorSwatch>("PnlFond"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(P.GetColor(true), clRed);
}

TEST_F(PaletteTest, StripsPickColoursAndWrap) {
  TOutilsForm& P = Shown();
  EXPECT_EQ(P.ColorsIndex(), 0);
  TStripImage* Grad = P.ImgGrad();
  // The grid's last cell, even on the frame; the right button sets the
  // background.
  QTest::mouseClick(Grad, Qt::LeftButton, {}, QPoint(Grad->width() - 1, Grad->height() - 1));
  EXPECT_EQ(P.GetColor(false), clWhite);
  RightClick(Grad, QPoint(2, 2));
  EXPECT_EQ(P.GetColor(true), clBlack);
  // Strip indices wrap within 0..11 in both directions, and SetGradIndex with 12 resets to 0.
  P.BtnPrevGradClick();
  EXPECT_EQ(P.ColorsIndex(), 11);
  P.BtnNextGradClick();
  EXPECT_EQ(P.ColorsIndex(), 0);
  P.SetGradIndex(12);
  EXPECT_EQ(P.ColorsIndex(), 0);
  P.SetGradIndex(3);
  // A point near the left edge of strip 3; only the red (low) byte is checked.
  QTest::mouseClick(Grad, Qt::LeftButton, {}, QPoint(1, 3));
  EXPECT_LT(P.GetColor(false) & 0xFF, 16u) << "the red ramp starts black";
}

TEST_F(PaletteTest, LayerPageShowsAndEditsTheLayer) {
  TOutilsForm& P = Shown();
  Services.Layer.Caption = QStringLiteral("Fond");
  Services.Layer.CanChangeBlendMode = false;
  // Choosing the layer tool fills the page from Services.Layer without sending any layer change
  // back.
  P.SetTool(13);
  EXPECT_EQ(P.Control<QLabel>("LblNomCalque")->text(), QStringLiteral("Fond"));
  EXPECT_FALSE(P.Control<QWidget>("SELayerAlpha")->isEnabled()) << "background without transparency";
  EXPECT_FALSE(P.Control<QWidget>("EdiLayerMode")->isEnabled());
  EXPECT_FALSE(Services.Calls.join(',').contains(QStringLiteral("opacity"))) << "filling changes nothing";

  Services.Layer = TPaletteLayerInfo{};
  Services.Layer.IsBackground = false;
  Services.Layer.CanChangeBlendMode = true;
  Services.Layer.BlendMode = 6;
  Services.Layer.Opacity = 80;
  // MajOptionsCalques reads the replaced layer info; opacity 80 and mode 6 show as 80 and
  // "Produit".
  P.MajOptionsCalques();
  auto* Alpha = P.Control<TSpinEdit2>("SELayerAlpha");
  EXPECT_TRUE(Alpha->isEnabled());
  EXPECT_EQ(Alpha->Value(), 80);
  EXPECT_EQ(P.Control<TSpecialEdit>("EdiLayerMode")->Text(), QStringLiteral("Produit"));
  // The log is cleared so that only the edits below count; setting mode 6, which the layer already
  // has, logs nothing.
  Services.Calls.clear();
  Alpha->SetValue(50);
  Alpha->SetValue(40);
  QTest::mouseClick(P.Control<QCheckBox>("CBLocked"), Qt::LeftButton);
  P.Control<TSpecialEdit>("EdiLayerMode")->SetItemIndex(6); // the mode it has
  P.Control<TSpecialEdit>("EdiLayerMode")->SetItemIndex(15);
  EXPECT_EQ(Services.Calls, QStringList({"opacity 50", "opacity 40", "locked 1", "blend 15"}));

  QString Caption;
  int Tag = -1;
  // Index 3 maps to mode 6 ("Produit"); index 2 is a separator and 99 is past the end, and both
  // give an empty caption.
  P.LayerModeMenuItem(3, Caption, Tag);
  EXPECT_EQ(Caption, QStringLiteral("Produit"));
  EXPECT_EQ(Tag, 6);
  P.LayerModeMenuItem(2, Caption, Tag);
  EXPECT_TRUE(Caption.isEmpty()) << "a separator";
  P.LayerModeMenuItem(99, Caption, Tag);
  EXPECT_TRUE(Caption.isEmpty());
}

TEST_F(PaletteTest, EraserSwitchesBetweenItsTwoBrushPages) {
  TOutilsForm& P = Shown();
  // The eraser uses the brush page but shows BtnGommePlus instead of the drawing mode edit; each
  // click on it toggles between pgDessin and pgDessin2.
  P.SetTool(12);
  EXPECT_EQ(P.NbkOptions()->currentIndex(), pgDessin);
  auto* Plus = P.Control<QToolButton>("BtnGommePlus");
  ASSERT_TRUE(Plus->isVisible());
  EXPECT_FALSE(P.Control<QWidget>("EdiDessinMode")->isVisible());
  QTest::mouseClick(Plus, Qt::LeftButton);
  EXPECT_EQ(P.NbkOptions()->currentIndex(), pgDessin2);
  QTest::mouseClick(Plus, Qt::LeftButton);
  EXPECT_EQ(P.NbkOptions()->currentIndex(), pgDessin);
  P.SetTool(6);
  EXPECT_FALSE(Plus->isVisible());
  EXPECT_TRUE(P.Control<QWidget>("EdiDessinMode")->isVisible());
}

TEST_F(PaletteTest, SelectionPageButtonsRunTheirCommands) {
  TOutilsForm& P = Shown();
  Services.Calls.clear();
  // TB6 and TB5 both send shape 10 and differ only in the multi-line flag; TB12 and TB9 send
  // selection commands instead of shapes.
  for (const char* Name : {"TB1", "TB3", "TB6", "TB5", "TB12", "TB9"})
    QTest::mouseClick(P.Control<QToolButton>(Name), Qt::LeftButton);
  EXPECT_EQ(Services.Calls, QStringList({"shape 1 0", "shape 9 0", "shape 10 1", "shape 10 0",
                                         QStringLiteral("selection %1").arg(int(TPaletteSelCommand::Invert)),
                                         QStringLiteral("selection %1").arg(int(TPaletteSelCommand::Ratio32))}));
}

// Each selection button shows its own picture (no cut caption) and names
// its command in its hint.
TEST_F(PaletteTest, SelectionPageButtonsShowDistinctPictures) {
  TOutilsForm& P = Shown();
  QSet<QByteArray> Pictures;
  for (const char* Name : {"TB0", "TB1", "TB2", "TB3", "TB4", "TB10", "TB5", "TB6", "TB7", "TB8", "TB11", "TB9", "TB12",
                           "TB13", "TB14"}) {
    SCOPED_TRACE(Name);
    const auto* Button = P.Control<QToolButton>(Name);
    EXPECT_TRUE(Button->text().isEmpty());
    EXPECT_FALSE(Button->toolTip().isEmpty());
    const QImage Picture = Button->icon().pixmap(22, 22).toImage();
    ASSERT_FALSE(Picture.isNull());
    // Raw pixel bytes of each 22 x 22 icon go into a set, so 15 entries mean no two buttons share
    // a picture.
    Pictures.insert(QByteArray(reinterpret_cast<const char*>(Picture.constBits()), Picture.sizeInBytes()));
  }
  EXPECT_EQ(Pictures.size(), 15);
}

TEST_F(PaletteTest, BrushOutlineFollowsTheTool) {
  TOutilsForm& P = Shown();
  P.SetTool(5);
  EXPECT_EQ(CursorExData.Style, csCircle);
  EXPECT_EQ(CursorExData.Width, 39); // 2 * 20 - 1
  P.SetTool(6);
  EXPECT_EQ(CursorExData.Width, 21); // 2 * 10 + 1
  P.SetTool(17);
  EXPECT_EQ(CursorExData.Style, csRectangle);
  EXPECT_EQ(CursorExData.Width, 32);
  EXPECT_EQ(CursorExData.Height, 32);
  // The plain line styles draw a square outline, the brush styles a round
  // one without smoothing.
  P.SetTool(3);
  EXPECT_EQ(CursorExData.Style, csRectangle);
  EXPECT_EQ(CursorExData.Width, 2);
  P.Control<QComboBox>("CBLineStyle")->setCurrentIndex(3);
  EXPECT_EQ(CursorExData.Style, csCircle);
  EXPECT_FALSE(P.Control<QCheckBox>("CBLisserLigne")->isEnabled());
  // The selection tool clears the outline's width to 0.
  P.SetTool(0);
  EXPECT_EQ(CursorExData.Width, 0);
}

TEST_F(PaletteTest, BrokenDefaultBrushFileLeavesTheBuiltInBrushesAndTheMenuListsTheOthers) {
  TOutilsForm& P = Shown();
  // Only Bubbles.png, the nozzle with alpha, was loaded in SetUp.
  EXPECT_EQ(P.Nozzles().Count(), 1);
  QFile Broken(Dir.filePath(QStringLiteral("Brushes/Default.png")));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  Broken.write("broken");
  Broken.close();
  // An empty name loads Default.png, which fails here, so the list keeps the built-in brushes.
  P.LoadBrushSet(QString());
  EXPECT_EQ(P.Brushes().Count(), BuiltInBrushCount) << "the built-in brushes stand in";
  auto* List = P.Control<QComboBox>("CBBrush");
  EXPECT_EQ(List->count(), BuiltInBrushCount);

  // The file menu lists the brush files, default excepted, after the reset
  // item; made again, it keeps one reset item.
  WriteBrushes(QStringLiteral("Dots.png"), 3);
  // The menu is made twice so that the check below proves the second build does not add a second
  // reset item.
  P.BrushFileMenu();
  QMenu* Menu = P.BrushFileMenu();
  ASSERT_EQ(Menu->actions().size(), 3);
  EXPECT_EQ(Menu->actions()[0]->objectName(), QStringLiteral("PopBrushReset"));
  EXPECT_EQ(Menu->actions()[0]->text(), QStringLiteral("Réinitialiser"));
  EXPECT_EQ(Menu->actions()[2]->text(), QStringLiteral("Dots"));
  // Triggering Dots loads its three 16-pixel cells and makes it the current brush file.
  Menu->actions()[2]->trigger();
  EXPECT_EQ(P.Brushes().Count(), 3);
  EXPECT_EQ(P.CurrentFileBrush(), QStringLiteral("Dots"));
}

TEST_F(PaletteTest, PatternBoxesLoadAPatternAndShowTheirToolbar) {
  TOutilsForm& P = Shown();
  // Clearing the shared pattern first makes the first tick need a load.
  CurrentPattern().Clear();
  P.SetTool(4);
  auto* Fill = P.Control<QCheckBox>("CBMotifRemplir");
  // A failed load leaves the box unticked and the pattern toolbar hidden; the next click loads
  // successfully.
  Services.PatternFails = true;
  QTest::mouseClick(Fill, Qt::LeftButton);
  EXPECT_FALSE(Fill->isChecked()) << "no pattern loaded";
  EXPECT_FALSE(P.Control<QWidget>("ToolBarPattern2")->isVisible());
  Services.PatternFails = false;
  QTest::mouseClick(Fill, Qt::LeftButton);
  EXPECT_TRUE(Fill->isChecked());
  EXPECT_TRUE(P.Control<QWidget>("ToolBarPattern2")->isVisible());
  // The clone with a fixed pattern outlines the pattern.
  P.SetTool(10);
  QTest::mouseClick(P.Control<QCheckBox>("CBTamponFixe"), Qt::LeftButton);
  QTest::mouseClick(P.Control<QCheckBox>("CBTamponMotif"), Qt::LeftButton);
  // Both logged loads come from the fill box; ticking the clone's pattern box finds the pattern
  // already there.
  EXPECT_EQ(Services.Calls.count(QStringLiteral("load pattern")), 2) << "the pattern was there already";
  EXPECT_FALSE(P.Control<QWidget>("SERTampon")->isEnabled());
  EXPECT_EQ(CursorExData.Style, csRectangle);
  EXPECT_EQ(CursorExData.Width, 6);
  EXPECT_EQ(CursorExData.Height, 4);
  // A pattern emptied elsewhere unticks both boxes.
  CurrentPattern().Clear();
  EXPECT_FALSE(Fill->isChecked());
  EXPECT_FALSE(P.Control<QCheckBox>("CBTamponMotif")->isChecked());
}

TEST_F(PaletteTest, SlidersTakeThePaletteLookAndDropDownEditsASmallerFont) {
  // The scale is set before Make so the form is built at 144 pixels per inch; TRestore puts 96
  // back even if an ASSERT ends the test early.
  SetScreenPixelsPerInch(144);
  struct TRestore {
    ~TRestore() { SetScreenPixelsPerInch(96); }
  } Restore;
  TOutilsForm& P = Make();
  const QList<TTrackBar*> Sliders = P.NbkOptions()->findChildren<TTrackBar*>();
  ASSERT_EQ(Sliders.size(), 15);
  for (const TTrackBar* Slider : Sliders) {
    EXPECT_EQ(Slider->ThumbLength(), 30) << Slider->objectName().toStdString();
    EXPECT_EQ(Slider->tickPosition(), QSlider::NoTicks) << Slider->objectName().toStdString();
  }
  // The font's size as it is given, in points or in pixels.
  const auto Size = [&P](const char* Name) {
    const QFont Font = P.Control<QWidget>(Name)->font();
    // A font set in pixels reports pointSizeF as -1, so the pixel size is used instead.
    return Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize();
  };
  const double Normal = Size("SERBrush");
  ASSERT_GT(Normal, 1);
  // Each drop-down edit's font is one unit smaller than the spin edit's.
  for (const char* Name : {"EdiDessinMode", "EdiArtMode", "EdiRetouche", "EdiLayerMode"})
    EXPECT_EQ(Size(Name), Normal - 1) << Name;
}

TEST_F(PaletteTest, EmptySpinEditTakesItsDefaultOnValidation) {
  TOutilsForm& P = Shown();
  P.SetTool(6);
  auto* Radius = P.Control<TSpinEdit2>("SERBrush");
  Radius->setText(QString());
  // Validation refills an emptied spin edit with its default, 10 for the brush radius.
  P.ValidateEditControls();
  EXPECT_EQ(Radius->text(), QStringLiteral("10"));
}

TEST_F(PaletteTest, CustomValuesOfTheSettings) {
  WriteBrushes(QStringLiteral("Forty.png"), 40);
  TOutilsForm& P = Shown();
  // Index 2 is the strip index: 12 is clamped to 11 and text that does not parse gives 0.
  P.SetIniCustomVar(2, QStringLiteral("12"));
  EXPECT_EQ(P.ColorsIndex(), 11);
  P.SetIniCustomVar(2, QStringLiteral("abc"));
  EXPECT_EQ(P.ColorsIndex(), 0);
  // Index 3 names a brush file in the Brushes folder; Forty.png was written before the form was
  // made.
  P.SetIniCustomVar(3, QStringLiteral("Forty"));
  ASSERT_EQ(P.Brushes().Count(), 40);
  const uint8_t Corner = P.Brushes().Item(12).Mask.Memory()[0];
  // The text after the first two characters is the brush index: "1012" selects 12 and reads back
  // unchanged, "00-1" selects none.
  P.SetIniCustomVar(4, QStringLiteral("1012"));
  EXPECT_EQ(P.Brushes().ItemIndex, 12);
  EXPECT_EQ(P.GetIniCustomVar(4), QStringLiteral("1012"));
  EXPECT_EQ(P.Brushes().Item(12).Mask.Memory()[0], Corner) << "a uniform brush mirrors onto itself";
  P.SetIniCustomVar(4, QStringLiteral("00-1"));
  EXPECT_EQ(P.Brushes().ItemIndex, -1);
  // Index 0 takes and gives a web colour; index 5 a plain number; both round-trip.
  P.SetIniCustomVar(0, QStringLiteral("#112233"));
  EXPECT_EQ(P.GetIniCustomVar(0), QStringLiteral("#112233"));
  P.SetIniCustomVar(5, QStringLiteral("4"));
  EXPECT_EQ(P.GetIniCustomVar(5), QStringLiteral("4"));
}

TEST_F(PaletteTest, SettingsSurviveARestart) {
  // Saving needs both an ini path and DialogParams; TearDown clears both afterwards.
  SetDialogsIniFile(Dir.filePath(QStringLiteral("Lumaretique.ini")));
  DialogParams = true;
  {
    TOutilsForm& P = Shown();
    P.SetColor(0x123456, false);
    P.SetColor(0x654321, true);
    P.SetGradIndex(7);
    P.Control<TSpinEdit2>("SERAero")->SetValue(77);
    P.Control<QCheckBox>("CBAeroGrad")->setChecked(true);
    P.Control<TTrackBar>("TBDispersionAero")->SetPosition(9);
    P.Control<TSpecialEdit>("EdiArtMode")->SetItemIndex(5);
    // The first form is hidden and then destroyed by Palette.reset() before the second is built
    // from the same ini file.
    P.hide();
  }
  Palette.reset();
  TOutilsForm& P = Shown();
  EXPECT_EQ(P.GetColor(false), TColor(0x123456));
  EXPECT_EQ(P.GetColor(true), TColor(0x654321));
  EXPECT_EQ(P.ColorsIndex(), 7);
  EXPECT_EQ(P.Control<TSpinEdit2>("SERAero")->Value(), 77);
  EXPECT_TRUE(P.Control<QCheckBox>("CBAeroGrad")->isChecked());
  EXPECT_EQ(P.Control<TTrackBar>("TBDispersionAero")->Position(), 9);
  EXPECT_EQ(P.Control<TSpecialEdit>("EdiArtMode")->ItemIndex(), 5);
}

TEST_F(PaletteTest, DockingLeftRightAndFloating) {
  TOutilsForm& P = Make();
  EXPECT_EQ(P.GetAlignment(), 0);
  // The one docking call comes from construction; asking again for the current alignment makes no
  // further call.
  EXPECT_EQ(Services.DockCount, 1);
  P.SetAlignment(0);
  EXPECT_EQ(Services.DockCount, 1) << "already floating";
  P.SetAlignment(1);
  EXPECT_EQ(P.GetAlignment(), 1);
  EXPECT_EQ(Services.DockedTo, 1);
  EXPECT_EQ(P.parentWidget(), &Services.Main);
  EXPECT_FALSE(P.isWindow());
  // Docked left, the default height fits at DefWidth + 1; one pixel less adds a scroll bar, so
  // more width is needed.
  EXPECT_EQ(P.WidthNeeded(P.DefHeight()), P.DefWidth() + 1);
  EXPECT_GT(P.WidthNeeded(P.DefHeight() - 1), P.DefWidth() + 1) << "a scroll bar more";
  P.SetAlignment(1);
  EXPECT_EQ(Services.DockCount, 2) << "already docked left";
  P.SetAlignment(2);
  EXPECT_EQ(Services.DockedTo, 2);
  // Docked right, the same height needs DefWidth - 1.
  EXPECT_EQ(P.WidthNeeded(P.DefHeight()), P.DefWidth() - 1);
  P.SetAlignment(0);
  // Floating again makes the palette a window sized WidthNeeded(VHeight()) by VHeight().
  EXPECT_TRUE(P.isWindow());
  EXPECT_EQ(P.size(), QSize(P.WidthNeeded(P.VHeight()), P.VHeight()));
}

} // namespace
