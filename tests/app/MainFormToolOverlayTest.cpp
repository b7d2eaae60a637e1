// What the tool chosen on the palette shows over the real image windows: a
// painting tool replaces the mouse cursor over the view by the outline of
// its brush, which follows the mouse; the layer tool outlines the current
// layer of every open image; the preferences turn either off.
#include "MainFormFixture.h"

#include "app/ui/Cursors.h"
#include "app/ui/MainStatusBar.h"
#include "document/ui/MyImageLayeredView.h"
#include "raster/FoncUtils.h"
#include "tools/ui/Outils.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

class MainFormToolOverlayTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    ASSERT_TRUE(WaitUntil([this] { return Form->Palette() && Form->Palette()->isVisible(); }));
    TBitmap White(120, 80, pf24bit, clWhite);
    Window = Form->NouvelleImage(nullptr, &White, QString(), srcNew, 16777216);
    ASSERT_NE(Window, nullptr);
    Window->Image->SetZoom(1);
    QApplication::processEvents();
  }
  QWidget* Viewport() const { return Window->Image->viewport(); }
  QPoint At(int X, int Y) const {
    const TPoint P = Window->Image->BmpToClient(TPoint{X, Y});
    return {P.X, P.Y};
  }
  // The mouse put on image pixel (X, Y), as the view sees it move there.
  void MouseTo(int X, int Y) {
    const QPoint P = At(X, Y);
    QCursor::setPos(Viewport()->mapToGlobal(P));
    QMouseEvent E(QEvent::MouseMove, P, Viewport()->mapToGlobal(P), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(Viewport(), &E);
  }
  void ClickTool(const char* Name) {
    QTest::mouseClick(Form->Palette()->Control<QToolButton>(Name), Qt::LeftButton);
  }
  // Pixels of the view within 12 pixels of image pixel (X, Y) that are not
  // white.
  int MarkedAround(int X, int Y) const {
    const QImage Shot = Viewport()->grab().toImage();
    const QPoint C = At(X, Y);
    int N = 0;
    for (int Dy = -12; Dy <= 12; ++Dy)
      for (int Dx = -12; Dx <= 12; ++Dx)
        if (Shot.pixel(C.x() + Dx, C.y() + Dy) != qRgb(255, 255, 255)) ++N;
    return N;
  }
  Qt::CursorShape ViewCursor() const { return Viewport()->cursor().shape(); }

  std::unique_ptr<TMainForm> Form;
  TNewImgForm* Window = nullptr;
};

TEST_F(MainFormToolOverlayTest, PaintingToolShowsTheBrushOutlineThatFollowsTheMouse) {
  MouseTo(30, 40);
  ClickTool("BtnPinceau1");
  Form->Palette()->Control<TSpinEdit2>("SERBrush")->SetValue(4);
  MouseTo(30, 40);
  EXPECT_TRUE(Window->CursorEx->Visible());
  EXPECT_EQ(ViewCursor(), Qt::BlankCursor);
  EXPECT_GT(MarkedAround(30, 40), 8);
  MouseTo(80, 40);
  EXPECT_EQ(MarkedAround(30, 40), 0) << "no trace left behind";
  EXPECT_GT(MarkedAround(80, 40), 8);
  // Another tool takes the outline away and gives its own cursor.
  ClickTool("BtnRemplir");
  EXPECT_FALSE(Window->CursorEx->Visible());
  EXPECT_EQ(MarkedAround(80, 40), 0);
  EXPECT_EQ(Window->Image->ImgCursor(), crSceau);
  MouseTo(70, 30);
  EXPECT_FALSE(Window->CursorEx->Visible());
  // The layer tool has the plain cursor.
  ClickTool("BtnLayer");
  EXPECT_EQ(Window->Image->ImgCursor(), crDefault);
}

// The outline is taken off the view (and comes back at the next move over
// it) when a command starts work with the busy cursor, when a menu opens and
// when the mouse leaves the image; a command without the busy cursor keeps it.
TEST_F(MainFormToolOverlayTest, CommandsMenusAndLeavingTheImageHideTheOutline) {
  ClickTool("BtnPinceau1");
  Form->Palette()->Control<TSpinEdit2>("SERBrush")->SetValue(4);
  MouseTo(30, 40);
  ASSERT_TRUE(Window->CursorEx->Visible());
  ASSERT_GT(MarkedAround(30, 40), 8);

  Form->DebutAction(QString(), true);
  EXPECT_FALSE(Window->CursorEx->Visible());
  EXPECT_EQ(MarkedAround(30, 40), 0);
  Form->FinAction();
  MouseTo(50, 40);
  EXPECT_TRUE(Window->CursorEx->Visible());
  EXPECT_GT(MarkedAround(50, 40), 8);
  Form->DebutAction(QStringLiteral("Automatisation"), false);
  EXPECT_TRUE(Window->CursorEx->Visible());
  Form->FinAction();

  emit Form->MenuNamed("MenuFiltre")->aboutToShow();
  EXPECT_FALSE(Window->CursorEx->Visible());
  EXPECT_EQ(MarkedAround(50, 40), 0);
  emit Form->MenuNamed("MenuFiltre")->aboutToHide();
  MouseTo(70, 40);
  ASSERT_TRUE(Window->CursorEx->Visible());

  QTest::mouseMove(Form->StatusBar(), QPoint(5, 5));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Window->CursorEx->Visible());
  EXPECT_EQ(MarkedAround(70, 40), 0);
}

TEST_F(MainFormToolOverlayTest, PreferenceOffGivesTheToolCursorInstead) {
  MouseTo(30, 40);
  ClickTool("BtnPinceau1");
  ASSERT_TRUE(Window->CursorEx->Visible());
  WithPrefs(Form->MenuItem("MenuParams"), [](TPrefForm& P) {
    EXPECT_TRUE(P.CBCursorBig->isChecked());
    P.CBCursorBig->setChecked(false);
    QTest::mouseClick(P.BOk, Qt::LeftButton);
  });
  EXPECT_FALSE(Form->Settings().UseCursorEx);
  MouseTo(40, 40);
  EXPECT_FALSE(Window->CursorEx->Visible());
  EXPECT_EQ(MarkedAround(40, 40), 0);
  EXPECT_EQ(ViewCursor(), Qt::CrossCursor);
  ClickTool("BtnAero");
  EXPECT_EQ(Window->Image->ImgCursor(), crAero);
}

TEST_F(MainFormToolOverlayTest, LayerToolOutlinesTheCurrentLayerInEveryImage) {
  TBitmap Grey(50, 30, pf24bit, clGray);
  TNewImgForm* Second = Form->NouvelleImage(nullptr, &Grey, QString(), srcNew, 16777216);
  ASSERT_NE(Second, nullptr);
  const auto Outlined = [&] {
    return std::vector<bool>{Window->Image->Image().DrawLayerActiveBounds, Second->Image->Image().DrawLayerActiveBounds};
  };
  EXPECT_EQ(Outlined(), (std::vector<bool>{false, false}));
  ClickTool("BtnLayer");
  EXPECT_EQ(Outlined(), (std::vector<bool>{true, true}));
  ClickTool("BtnPinceau1");
  EXPECT_EQ(Outlined(), (std::vector<bool>{false, false}));
  ClickTool("BtnLayer");
  WithPrefs(Form->MenuItem("MenuParams"), [](TPrefForm& P) {
    P.CBLayerBounds->setChecked(false);
    QTest::mouseClick(P.BOk, Qt::LeftButton);
  });
  EXPECT_EQ(Outlined(), (std::vector<bool>{false, false}));
  ClickTool("BtnSel");
  ClickTool("BtnLayer");
  EXPECT_EQ(Outlined(), (std::vector<bool>{false, false}));
}

} // namespace
