// An image window in the real main window: a layer picked or moved in its
// panel refills the palette's layer page, Caps Lock makes the arrow keys
// move a layer further, and the window has the program's icon. Its
// right-click menus are in MainFormRightClickTest.
#include "MainFormFixture.h"
#include "app/ui/ToolHooks.h"
#include "document/ui/ImgForm.h"
#include "support/WaitFor.h"
#include "document/ui/LayerNavigator.h"
#include "tools/ui/Outils.h"
#include "ui/SpinEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QMdiArea>
#include <QMenu>

namespace {

class MainFormImageWindowTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    // The palette comes once the frame is shown; the tools need it.
    ASSERT_TRUE(WaitUntil([this] { return Form->Palette() && Form->Palette()->isVisible(); }));
    TBitmap Picture(160, 120);
    Window = Form->NouvelleImage(nullptr, &Picture, QString(), srcNew, 16777216);
    ASSERT_NE(Window, nullptr);
    Form->MajMenus();
  }
  void TearDown() override {
    for (QMenu* Menu : Form->findChildren<QMenu*>()) Menu->close();
    MainFormFixture::TearDown();
  }
  TScopedMsgDlgAnswers Answers{Messages.Provider()};
  std::unique_ptr<TMainForm> Form;
  TNewImgForm* Window = nullptr;
};

TEST_F(MainFormImageWindowTest, PickingOrMovingALayerInThePanelRefillsThePalettesLayerPage) {
  TBitmap Piece(20, 10);
  TMyImageLayered& Img = Form->Image();
  Img.AddLayer(&Piece, nullptr, {30, 20}, 100, "Calque 1");
  Img.SetLayerIndex(Img.AddLayer(&Piece, nullptr, {10, 10}, 40, "Calque 2"));
  Form->LayerNav()->Synchronize(true);
  // Tall enough for the panel to show the three layers.
  Window->showMaximized();
  QApplication::processEvents();
  Form->ToolHooks()->SetTool(13);
  auto* Nav = static_cast<TLayerNavigator*>(Form->LayerNav());
  // The point of the panel that shows layer I.
  const auto Row = [Nav](int I) {
    for (int Y = 0; Y < Nav->height(); ++Y)
      if (Nav->ItemAtPos(Nav->width() / 2, Y) == I) return QPoint(Nav->width() / 2, Y + 2);
    ADD_FAILURE() << "layer " << I << " not shown";
    return QPoint();
  };
  QLabel* Name = Form->Palette()->Control<QLabel>("LblNomCalque");
  auto* Alpha = Form->Palette()->Control<TSpinEdit2>("SELayerAlpha");
  ASSERT_EQ(Name->text(), "Calque 2");
  EXPECT_EQ(Alpha->Value(), 40);
  QAction* Flip = Form->ToolBar(3)->findChild<QAction*>("BtnSymVert");
  // A locked background: the toolbar's rules follow the pick too.
  Img.Layers()[0].Locked = true;
  QTest::mouseClick(Nav, Qt::LeftButton, {}, Row(0));
  ASSERT_EQ(Img.LayerIndex(), 0);
  EXPECT_EQ(Name->text(), "Fond");
  EXPECT_EQ(Alpha->Value(), 100);
  EXPECT_FALSE(Flip->isEnabled());
  QTest::mouseClick(Nav, Qt::LeftButton, {}, Row(2));
  EXPECT_EQ(Name->text(), "Calque 2");
  EXPECT_TRUE(Flip->isEnabled());
}

TEST_F(MainFormImageWindowTest, CapsLockMakesTheArrowKeysMoveTheLayerEightPixels) {
  TBitmap Piece(20, 10);
  TMyImageLayered& Img = Form->Image();
  Img.SetLayerIndex(Img.AddLayer(&Piece, nullptr, {30, 20}, 100, "Calque"));
  Form->LayerNav()->Synchronize(true);
  Form->ToolHooks()->SetTool(13);
  QWidget* View = Window->Image;
  View->setFocus();
  ASSERT_TRUE(WaitUntil([View] { return View->hasFocus(); }));
  // The key as the window system delivers it: its state has the Lock bit
  // while Caps Lock is on.
  const auto Right = [View](quint32 NativeState) {
    for (const QEvent::Type T : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent E(T, Qt::Key_Right, Qt::NoModifier, 0, 0, NativeState);
      QApplication::sendEvent(View, &E);
    }
  };
  Right(0x0);
  EXPECT_EQ(Img.CurrentLayer()->Pos, (TPoint{31, 20}));
  Right(0x2);
  EXPECT_EQ(Img.CurrentLayer()->Pos, (TPoint{39, 20}));
  Right(0x10); // Num Lock alone changes nothing
  EXPECT_EQ(Img.CurrentLayer()->Pos, (TPoint{40, 20}));
}


// The program's icon on the application, the frame and the image window; an
// image window that was not given it draws the toolkit's own in its title
// bar (the fallback to the application's icon does not reach it there).
TEST_F(MainFormImageWindowTest, TheProgramsIconOnEveryWindow) {
  EXPECT_EQ(ProgramIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), ProgramIcon().cacheKey());
  EXPECT_TRUE(Form->testAttribute(Qt::WA_SetWindowIcon));
  EXPECT_EQ(Form->windowIcon().cacheKey(), ProgramIcon().cacheKey());
  EXPECT_TRUE(Window->testAttribute(Qt::WA_SetWindowIcon));
  EXPECT_EQ(Window->windowIcon().cacheKey(), ProgramIcon().cacheKey());
}

} // namespace
