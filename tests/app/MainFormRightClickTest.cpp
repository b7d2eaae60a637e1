// Every place a person right-clicks in the main window, with the events as
// the window system sends them (support/RightClick.h), and the menu that
// shows there, or none: the picture with each tool, in and beside a
// selection, under the path editor and the distortion frame; the image
// window's title bar and frame; the layers panel's rows and its empty part;
// the empty workspace. A request that the place leaves without a menu never
// opens the workspace's, and the right-button strokes paint in the
// background colour with no menu over them.
#include "MainFormFixture.h"
#include "app/ui/ToolHooks.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "support/Pixels.h"
#include "support/RightClick.h"
#include "support/WaitFor.h"
#include "tools/ui/Outils.h"

#include <QMdiArea>
#include <QMenu>

#include <string>

namespace {

class MainFormRightClickTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    // The palette comes once the frame is shown; the tools need it.
    ASSERT_TRUE(WaitUntil([this] { return Form->Palette() && Form->Palette()->isVisible(); }));
    TBitmap White(160, 120, pf24bit, clWhite);
    Window = Form->NouvelleImage(nullptr, &White, QString(), srcNew, 16777216);
    ASSERT_NE(Window, nullptr);
    Form->MajMenus();
    Window->Image->SetZoom(1);
    QApplication::processEvents();
  }
  void TearDown() override {
    CloseMenu();
    MainFormFixture::TearDown();
  }
  // The name of the menu a right click left open, which is closed again;
  // empty for none.
  std::string Shown(QMenu* Menu) {
    const std::string Name = Menu ? Menu->objectName().toStdString() : std::string();
    CloseMenu();
    return Name;
  }
  static void CloseMenu() {
    while (QWidget* Popup = QApplication::activePopupWidget()) Popup->close();
  }
  QWidget* Port() const { return Window->Image->viewport(); }
  // The view's point of image pixel (X, Y).
  QPoint At(int X, int Y) const {
    const TPoint P = Window->Image->BmpToClient(TPoint{X, Y});
    return {P.X, P.Y};
  }
  const TBitmap& Background() const { return Form->Image().Layers()[0].Bitmap(); }
  // The point of the panel that shows layer I.
  QPoint Row(int I) const {
    TLayerNavigator* Nav = Form->LayerNav();
    for (int Y = 0; Y < Nav->height(); ++Y)
      if (Nav->ItemAtPos(Nav->width() / 2, Y) == I) return {Nav->width() / 2, Y + 2};
    ADD_FAILURE() << "layer " << I << " not shown";
    return {};
  }
  void Trigger(const char* Name) {
    Form->RefreshMenuStates();
    Form->MenuItem(QString::fromLatin1(Name))->trigger();
  }

  TScopedMsgDlgAnswers Answers{Messages.Provider()};
  std::unique_ptr<TMainForm> Form;
  TNewImgForm* Window = nullptr;
};

// The selection tool, the wand and the layer tool have their menus; the
// other tools none, and the drag of the right button paints in the
// background colour, picks it, or does what the tool does, to the end of
// the stroke.
TEST_F(MainFormRightClickTest, EachToolOnThePictureOpensItsMenuOrNone) {
  enum TEffect { Nothing, Paints, PicksTheBackground };
  struct TCase {
    int Tool;
    const char* Menu;
    TEffect Effect;
  };
  const TCase Cases[] = {
      {0, "PopImg", Nothing}, {1, "", PicksTheBackground}, {2, "PopImg", Nothing}, {3, "", Nothing},
      {4, "", Paints},        {5, "", Nothing},            {6, "", Paints},        {7, "", Paints},
      {8, "", Nothing},       {9, "", Nothing},            {10, "", Nothing},      {11, "", Nothing},
      {12, "", Paints},       {13, "PopCalque", Nothing},  {14, "", Nothing},      {15, "", Nothing},
      {16, "", Nothing},      {17, "", Nothing}};
  TOutilsForm* Palette = Form->Palette();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Tool);
    Form->ToolHooks()->SetTool(C.Tool);
    Palette->SetColor(0x00FF00, true);
    const int Step = Form->ListeUndo().ItemIndex();
    // A hand that holds the button moves a little.
    EXPECT_EQ(Shown(RightClick(Port(), {At(40, 60), At(44, 60), At(48, 60)})), C.Menu);
    EXPECT_FALSE(Palette->IsDrawing());
    if (C.Effect == Paints) {
      EXPECT_EQ(Px(Background(), 44, 60), Rgb(0, 255, 0));
    } else if (C.Effect == PicksTheBackground) {
      EXPECT_EQ(Palette->GetColor(true), clWhite);
    }
    if (Form->ListeUndo().ItemIndex() > Step) Form->Undo();
    Form->MasquerSelection();
    ASSERT_EQ(Px(Background(), 44, 60), Grey(255));
  }
}

TEST_F(MainFormRightClickTest, ASelectionHasItsMenuInsideItsShapeAndNotUnderAStroke) {
  // A rectangle drawn with the selection tool.
  QTest::mousePress(Port(), Qt::LeftButton, {}, At(20, 20));
  QTest::mouseMove(Port(), At(40, 30));
  QTest::mouseMove(Port(), At(60, 50));
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(60, 50));
  ASSERT_TRUE(Form->Sel()->Visible());
  EXPECT_EQ(Shown(RightClick(Port(), At(40, 40))), "PopSel");
  EXPECT_EQ(Shown(RightClick(Port(), At(100, 90))), "PopImg");
  // The brush paints inside the selection, and no menu comes.
  Form->ToolHooks()->SetTool(6);
  Form->Palette()->SetColor(0x00FF00, true);
  EXPECT_EQ(Shown(RightClick(Port(), {At(40, 40), At(44, 40)})), "");
  EXPECT_FALSE(Form->Palette()->IsDrawing());
  EXPECT_EQ(Px(Background(), 42, 40), Rgb(0, 255, 0));
}

// The image popup's shapes choose the next selection's shape and leave the
// one shown as it is; the selection popup's change the one shown. Each runs
// its own command once, never the Selection menu's as well.
TEST_F(MainFormRightClickTest, ThePopupsShapesRunTheirOwnCommandOnly) {
  QTest::mousePress(Port(), Qt::LeftButton, {}, At(20, 20));
  QTest::mouseMove(Port(), At(60, 50));
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(60, 50));
  ASSERT_TRUE(Form->Sel()->Visible());
  ASSERT_EQ(Form->Sel()->Shape(), ssRect);
  const auto ShapeItem = [this](const char* Menu, TMyShape Shape) {
    for (QAction* Item : Form->MenuNamed(QString::fromLatin1(Menu))->actions())
      if (!Item->isSeparator() && Item->property("Tag").toInt() == int(Shape)) return Item;
    ADD_FAILURE() << Menu << " has no item of shape " << int(Shape);
    return static_cast<QAction*>(nullptr);
  };
  EXPECT_EQ(Shown(RightClick(Port(), At(100, 90))), "PopImg");
  ShapeItem("PopImgForme", ssEllipse)->trigger();
  EXPECT_EQ(Form->Sel()->Shape(), ssRect);
  EXPECT_EQ(Window->Image->SelShape(), ssEllipse);
  EXPECT_EQ(Shown(RightClick(Port(), At(40, 40))), "PopSel");
  ShapeItem("PopSelForme", ssRoundRect)->trigger();
  EXPECT_EQ(Form->Sel()->Shape(), ssRoundRect);
  EXPECT_TRUE(Form->Sel()->Visible());
}

TEST_F(MainFormRightClickTest, ThePathEditorAndTheDistortionFrameOpenTheirMenus) {
  Trigger("MenuOutilsPathNew");
  ASSERT_EQ(Form->VerticesMode, 2);
  EXPECT_EQ(Shown(RightClick(Port(), At(40, 40))), "PopPath");
  Trigger("PopPathFermer");
  ASSERT_EQ(Form->VerticesMode, 0);

  TBitmap Piece(60, 40, pf24bit, clRed);
  TMyImageLayered& Img = Form->Image();
  Img.SetLayerIndex(Img.AddLayer(&Piece, nullptr, {20, 20}, 100, "Calque"));
  Form->LayerNav()->Synchronize(true);
  Trigger("MenuCalqueTransformDistort");
  ASSERT_EQ(Form->VerticesMode, 1);
  EXPECT_EQ(Shown(RightClick(Port(), At(50, 40))), "PopTortion");
  EXPECT_EQ(Form->VerticesMode, 1);
}

// The title bar has the menu of the current mode; the rest of the frame
// none, and never the workspace's.
TEST_F(MainFormRightClickTest, TheImageWindowsTitleBarOpensTheMenuOfTheCurrentMode) {
  ASSERT_GT(Window->widget()->y(), 2) << "a title bar above the image";
  const QPoint Title(Window->width() / 2, Window->widget()->y() / 2);
  EXPECT_EQ(Shown(RightClick(Window, Title)), "PopImg");
  EXPECT_FALSE(Window->systemMenu()->isVisible());
  const QPoint Frame(Window->width() / 2, Window->height() - 1);
  ASSERT_GE(Frame.y(), Window->widget()->geometry().bottom()) << "a frame below the image";
  EXPECT_EQ(Shown(RightClick(Window, Frame)), "");

  Trigger("MenuOutilsPathNew");
  ASSERT_EQ(Form->VerticesMode, 2);
  EXPECT_EQ(Shown(RightClick(Window, Title)), "PopPath");
}

// A row opens the layer menu when the button comes up, and makes its layer
// current first; the empty part below the rows opens none.
TEST_F(MainFormRightClickTest, TheLayersPanelOpensTheLayerMenuOnARowOnly) {
  TBitmap Piece(20, 10, pf24bit, clRed);
  TMyImageLayered& Img = Form->Image();
  Img.SetLayerIndex(Img.AddLayer(&Piece, nullptr, {30, 20}, 100, "Calque 1"));
  Form->LayerNav()->Synchronize(true);
  // Tall enough for the panel to show both rows and room below them.
  Window->showMaximized();
  QApplication::processEvents();
  TLayerNavigator* Nav = Form->LayerNav();
  EXPECT_EQ(Shown(RightClick(Nav, Row(0))), "PopCalque");
  EXPECT_EQ(Img.LayerIndex(), 0);
  EXPECT_EQ(Form->Palette()->Tool(), 13) << "the layer menu takes the layer tool";
  EXPECT_EQ(Shown(RightClick(Nav, Row(1))), "PopCalque");
  EXPECT_EQ(Img.LayerIndex(), 1);

  const QPoint Empty(Nav->width() / 2, Nav->height() - 4);
  ASSERT_EQ(Nav->ItemAtPos(Empty.x(), Empty.y()), -1);
  EXPECT_EQ(Shown(RightClick(Nav, Empty)), "");
  EXPECT_EQ(Img.LayerIndex(), 1);
}

// The workspace's own background opens its menu, unless the commands are
// blocked.
TEST_F(MainFormRightClickTest, TheEmptyWorkspaceOpensItsMenu) {
  QWidget* Workspace = Form->findChild<QMdiArea*>()->viewport();
  const QPoint Empty(Workspace->width() - 10, Workspace->height() - 10);
  ASSERT_EQ(Workspace->childAt(Empty), nullptr);
  EXPECT_EQ(Shown(RightClick(Workspace, Empty)), "PopForm");
  Trigger("MenuOutilsPathNew");
  ASSERT_EQ(Form->VerticesMode, 2);
  EXPECT_EQ(Shown(RightClick(Workspace, Empty)), "");
  Trigger("PopPathFermer");
  // With no image at all.
  Messages.Answers = {mrNo}; // the new image was never saved
  Trigger("MenuFichierFermer");
  ASSERT_FALSE(Form->UneImage());
  EXPECT_EQ(Shown(RightClick(Workspace, Empty)), "PopForm");
}

} // namespace
