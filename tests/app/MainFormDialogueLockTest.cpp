// While a non-modal dialog owns the image, or a selection is being drawn,
// the commands stay refused however the user reaches them; the status bar
// says what the image is in.
#include "MainFormFixture.h"
#include "app/ui/MainStatusBar.h"
#include "app/ui/ToolHooks.h"
#include "document/ui/ImgForm.h"
#include "platform/Beep.h"
#include "raster/ColorFill.h"
#include "raster/RectUtils.h"
#include "support/ImageCompare.h"
#include "support/RightClick.h"
#include "support/WaitFor.h"
#include "tools/ui/Outils.h"
#include "ui/DlgMain.h"

#include <QAbstractButton>
#include <QMenu>
#include <QToolBar>

namespace {

// Each test starts from a main window whose palette exists and is shown, holding one 160 x 120
// image filled with a single colour. Answers is declared before Form, so it is destroyed after
// Form: message answers stay scripted while the window goes.
class MainFormDialogueLockTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    // The tests read the palette's enabled state and set its tool, so setup waits until the
    // palette exists and is visible.
    ASSERT_TRUE(WaitUntil([this] { return Form->Palette() && Form->Palette()->isVisible(); }));
    TBitmap Picture(160, 120);
    FillColor24(Picture, 0x3060C0, 100, BitmapRect(Picture));
    Window = Form->NouvelleImage(nullptr, &Picture, QString(), srcNew, 16777216);
    ASSERT_NE(Window, nullptr);
    Form->MajMenus();
  }
  void TearDown() override {
    // Popups and the dialog a test left open are closed before the fixture's own teardown, so the
    // next test does not start with them.
    for (QMenu* Menu : Form->findChildren<QMenu*>()) Menu->close();
    if (QWidget* D = Form->DialogueForm()) D->close();
    MainFormFixture::TearDown();
  }
  QMenu* RightClickOnImage() {
    // Clicks the middle of the image rectangle. For example, ImgRect (10, 10, 170, 130) gives the
    // point (90, 70).
    const TRect R = Window->Image->ImgRect();
    return RightClick(Window->Image->viewport(), QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  }
  // Panel 3 is the one the tests read: the image's or layer's bounds, or the file name.
  QString Panel(int I) const { return Form->StatusBar()->PanelText(I); }

  TScopedMsgDlgAnswers Answers{Messages.Provider()};
  std::unique_ptr<TMainForm> Form;
  TNewImgForm* Window = nullptr;
};

TEST_F(MainFormDialogueLockTest, AnOpenAdjustDialogLocksTheImageAndCancelLeavesItUntouched) {
  TriggerItem(*Form, Form->MenuItem("MenuSelTout"), "MenuSelTout");
  ASSERT_TRUE(Form->Sel()->Visible());
  // A copy of the background taken before the dialog opens, to compare once cancel has run.
  const PBitmap Before = Background(*Form);
  TriggerItem(*Form, Form->MenuItem("MenuReglageLum"), "MenuReglageLum");
  auto* Dialog = qobject_cast<TMainDialogForm*>(Form->DialogueForm());
  ASSERT_NE(Dialog, nullptr);
  ASSERT_TRUE(Dialog->isVisible());

  // The image and the windows around it belong to the dialog.
  EXPECT_EQ(RightClickOnImage(), nullptr);
  EXPECT_FALSE(Form->Palette()->isEnabled());
  EXPECT_EQ(Window->Image->SelectionMode(), TSelMode::smNone);
  // Commands reached anyway (the popup's items, a toolbar button) beep and
  // change nothing.
  TBeepCounter Beeps;
  // Three items and one toolbar button are four refused commands, one beep each, hence the count
  // of 4.
  for (const char* Name : {"PopSelEffacer", "MenuEditionEffacer", "PopSelCouper"}) Form->MenuItem(Name)->trigger();
  Form->ToolBar(3)->findChild<QAction*>("BtnFlou")->trigger();
  EXPECT_EQ(Beeps.Count(), 4);
  EXPECT_EQ(Form->ListeUndo().Count(), 1) << "only the dialog's own step";

  Dialog->CancelButton->click();
  ASSERT_TRUE(WaitUntil([&] { return !Dialog->isVisible(); }));
  EXPECT_IMAGES_MATCH(*Background(*Form), *Before);
  // Cancel takes away the step the open dialog had added, leaving the list empty.
  EXPECT_EQ(Form->ListeUndo().Count(), 0);
  // Free again: the palette, the popups and the selection come back.
  EXPECT_TRUE(Form->Palette()->isEnabled());
  EXPECT_EQ(RightClickOnImage(), Form->MenuNamed("PopSel"));
}

TEST_F(MainFormDialogueLockTest, CommandsWaitWhileASelectionIsDrawnWithTheMouse) {
  QWidget* Port = Window->Image->viewport();
  const TRect R = Window->Image->ImgRect();
  QTest::mousePress(Port, Qt::LeftButton, Qt::NoModifier, QPoint(R.Left + 10, R.Top + 10));
  // The move is built by hand so that it carries the held left button among its buttons.
  QMouseEvent Move(QEvent::MouseMove, QPointF(R.Left + 60, R.Top + 50), Port->mapToGlobal(QPointF(R.Left + 60, R.Top + 50)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Port, &Move);
  ASSERT_TRUE(Window->Image->Selecting());
  // A button still shown enabled refuses; the menus open disabled.
  TBeepCounter Beeps;
  QAction* Blur = Form->ToolBar(3)->findChild<QAction*>("BtnFlou");
  ASSERT_TRUE(Blur->isEnabled());
  Blur->trigger();
  EXPECT_EQ(Beeps.Count(), 1);
  EXPECT_EQ(Form->ListeUndo().Count(), 0);
  // States are recomputed before the item is read, so the check sees the selection still being
  // drawn.
  Form->RefreshMenuStates();
  EXPECT_FALSE(Form->MenuItem("MenuFiltreFlou")->isEnabled());

  QTest::mouseRelease(Port, Qt::LeftButton, Qt::NoModifier, QPoint(R.Left + 60, R.Top + 50));
  ASSERT_FALSE(Window->Image->Selecting());
  ASSERT_TRUE(Form->Sel()->Visible());
  // Once the mouse is released, the same filter goes through and adds exactly one step.
  TriggerItem(*Form, Form->MenuItem("MenuFiltreFlou"), "MenuFiltreFlou");
  EXPECT_EQ(Form->ListeUndo().Count(), 1);
}

// A 40 x 30 layer at (20, 10) is made current. Its right and bottom are 20 + 40 - 1 = 59 and 10 +
// 30 - 1 = 39, which the panel shows.
TEST_F(MainFormDialogueLockTest, TheLayerToolShowsTheLayerBoundsAndTheDistortionItsFrame) {
  TBitmap Piece(40, 30);
  TMyImageLayered& Img = Form->Image();
  Img.SetLayerIndex(Img.AddLayer(&Piece, nullptr, {20, 10}, 100, "Calque"));
  Form->LayerNav()->Synchronize(true);
  Form->Palette()->SetTool(13);
  EXPECT_EQ(Panel(3), "20:10 => 59:39 (L=40  H=30)");
  // Hiding a selection shows the layer again, not the file name.
  TriggerItem(*Form, Form->MenuItem("MenuSelTout"), "MenuSelTout");
  Form->MasquerSelection();
  EXPECT_EQ(Panel(3), "20:10 => 59:39 (L=40  H=30)");
  Form->Palette()->SetTool(0);
  EXPECT_EQ(Panel(3), Form->NomFichier());

  // While the distortion frame is up (VerticesMode 1), refreshing the infos still shows the
  // layer's bounds rather than the file name.
  TriggerItem(*Form, Form->MenuItem("MenuCalqueTransformDistort"), "MenuCalqueTransformDistort");
  ASSERT_EQ(Form->VerticesMode, 1);
  Form->AfficherInfos();
  EXPECT_EQ(Panel(3), "20:10 => 59:39 (L=40  H=30)");
}

} // namespace
