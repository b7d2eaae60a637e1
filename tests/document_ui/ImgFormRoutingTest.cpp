// The image window routes the mouse on its image: to the open dialog (an
// eyedropper or interactive dialog), to a loaded module, or to the current
// tool of the palette; the middle button fits the image; a double click in
// layer-move mode opens the layer options; closing is refused during a
// vertex edit; the brush outline follows the mouse and survives repaints.
#include "FakeImageWindowHost.h"

#include "document/ImageToolHost.h"
#include "document/ui/ImgForm.h"
#include "i18n/LibLang.h"
#include "support/RightClick.h"
#include "ui/DialogServices.h"
#include "ui/DlgMain.h"
#include "ui/MsgDlg.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Logs each call it receives as a text line in Calls, in the order made, and answers queries from
// public fields that each test flips. Rectangle selections are kept apart in Selecting, together
// with their stage.
class TFakeToolHost : public TImageToolHost {
public:
  int VerticesMode() const override { return Vertices; }
  bool ZoomMolette() const override { return Molette; }
  void ZoomAutoFit() override { Calls << QStringLiteral("fit"); }
  // The fixed colour 0x123456 is what the pipette and module tests expect to see handed on; the
  // merged flag logs as 1 or 0.
  TColor ImageColorAtClient(int X, int Y, bool Merged) override {
    Calls << QStringLiteral("color %1,%2 %3").arg(X).arg(Y).arg(Merged);
    return 0x123456;
  }
  bool ModeRGBA(bool) const override { return false; }
  void MajCurseur() override {}
  void RestaureZoom() override { Calls << QStringLiteral("zoom box"); }
  void VerifierSelModeEtPopup() override {}
  void AfficherInfos() override {}
  void EnableHint(bool) override {}
  void MenuCalqueOptionsClick() override { Calls << QStringLiteral("layer options"); }
  void MenuSelReperesClick() override { Calls << QStringLiteral("bounding box"); }
  void AfficherInfosSelection(const TRect&) override {}
  void ClearFlagBtnSelUndo() override {}
  void ImageSelecting(TMyImageLayeredView&, const TRect& R, TSelOption Option) override {
    Selecting.push_back({R, Option});
  }
  void SetDefaultTool() override { Calls << QStringLiteral("default tool"); }
  bool ModuleLoaded() const override { return Module; }
  void ModuleImageClick(TPoint P, Qt::MouseButton) override {
    Calls << QStringLiteral("module click %1,%2").arg(P.X).arg(P.Y);
  }
  // The colour is written in base 16, so the fixed colour logs as "module color 123456".
  void ModuleColor(TColor C) override { Calls << QStringLiteral("module color %1").arg(C, 0, 16); }
  bool PaletteVisible() const override { return Palette; }
  bool IsDrawing() const override { return Drawing; }
  bool IsLayerTool() const override { return LayerTool; }
  // Buttons log as integers, for example Qt::LeftButton as 1, matching the strings that At builds.
  void ToolMouseDown(TMyImageLayeredView&, Qt::MouseButton B, Qt::KeyboardModifiers, int X, int Y) override {
    Calls << QStringLiteral("down %1 %2,%3").arg(int(B)).arg(X).arg(Y);
  }
  void ToolMouseMove(TMyImageLayeredView&, Qt::MouseButtons B, Qt::KeyboardModifiers, int X, int Y) override {
    Calls << QStringLiteral("move %1 %2,%3").arg(int(B)).arg(X).arg(Y);
  }
  void ToolMouseUp(TMyImageLayeredView&, Qt::MouseButton B, Qt::KeyboardModifiers, int X, int Y) override {
    Calls << QStringLiteral("up %1 %2,%3").arg(int(B)).arg(X).arg(Y);
  }

  int Vertices = 0;
  bool Molette = false;
  bool Module = false;
  bool Palette = true;
  bool Drawing = false;
  bool LayerTool = false;
  QStringList Calls;
  std::vector<std::pair<TRect, TSelOption>> Selecting;
};

// Keeps the dialog and eyedropper forms in plain fields that tests assign directly; the setters
// store into the same fields.
class TFakeDialogServices : public TDialogServices {
public:
  void SetModalForm(QWidget*) override {}
  void SetDialogueForm(QWidget* F) override { Dialogue = F; }
  void SetPipetteForm(QWidget* F) override { Pipette = F; }
  QWidget* PipetteForm() const override { return Pipette; }
  QWidget* DialogueForm() const override { return Dialogue; }
  void UpdateActiveImage() override {}
  QWidget* Dialogue = nullptr;
  QWidget* Pipette = nullptr;
};

class TClickDialog : public TInteractiveForm {
public:
  // Records each forwarded click in client coordinates, as "x,y".
  void InteractiveClick(int X, int Y) override { Clicks << QStringLiteral("%1,%2").arg(X).arg(Y); }
  QStringList Clicks;
};

class TColorDialog : public TPipetteForm {
public:
  // Records every colour the window hands to the eyedropper.
  void ChangerCouleur(TColor C) override { Colors.push_back(C); }
  std::vector<TColor> Colors;
};

class ImgFormRoutingTest : public ::testing::Test {
protected:
  // The tool host and dialog services are registered before the window is built, and TearDown
  // unregisters them only after every window is deleted.
  void SetUp() override {
    SetImageToolHost(&Tools);
    SetDialogServices(&Dialogs);
    Area.resize(700, 500);
    Area.show();
    TBitmap Ramp;
    MakeRamp(Ramp, 40, 30);
    F = new TNewImgForm(Host, &Area, nullptr, &Ramp, QString(), srcNew, 256, false, false);
    F->resize(500, 400);
    F->Image->SetZoom(2);
    // Lets the area lay out the window, so that ImgRect and the back buffer reflect the final size
    // before Inside is computed.
    QApplication::processEvents();
    F->Image->PaintAll();
    // Odd offsets land inside a zoom-2 cell rather than on its edge: 21 / 2 = 10 and 11 / 2 = 5.
    Inside = QPoint(F->Image->ImgRect().Left + 21, F->Image->ImgRect().Top + 11); // bitmap (10, 5)
  }
  void TearDown() override {
    // Any save question on close is answered No, and vertex mode is cleared, so no window refuses
    // to close.
    TScopedMsgDlgAnswers Answers([](const TMsgDlgRequest&) { return TMsgDlgAnswer{mrNo, {}}; });
    Tools.Vertices = 0;
    for (QMdiSubWindow* W : Area.subWindowList()) delete W;
    SetImageToolHost(nullptr);
    SetDialogServices(nullptr);
  }
  QWidget* Viewport() const { return F->Image->viewport(); }
  // Uses the same format as the fake's log; for example At("down", Qt::LeftButton, {30, 20}) gives
  // "down 1 30,20".
  QString At(const char* What, Qt::MouseButton B, QPoint P) const {
    return QStringLiteral("%1 %2 %3,%4").arg(QLatin1String(What)).arg(int(B)).arg(P.x()).arg(P.y());
  }

  TFakeImageWindowHost Host;
  TFakeToolHost Tools;
  TFakeDialogServices Dialogs;
  QMdiArea Area;
  TNewImgForm* F = nullptr;
  QPoint Inside;
  // Lies in the margin before the image, so clicks there miss ImgRect.
  const QPoint Outside{2, 2};
};

} // namespace

TEST_F(ImgFormRoutingTest, ToolGetsPressMoveAndReleaseInClientCoordinates) {
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, Inside);
  // Built by hand so that the move carries LeftButton in its buttons mask; the tool then logs it
  // as "move 1 ...".
  QMouseEvent Move(QEvent::MouseMove, Inside + QPoint(3, 1), Viewport()->mapToGlobal(Inside + QPoint(3, 1)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Viewport(), &Move);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Inside + QPoint(3, 1));
  EXPECT_EQ(Tools.Calls,
            (QStringList{At("down", Qt::LeftButton, Inside), At("move", Qt::LeftButton, Inside + QPoint(3, 1)),
                         At("up", Qt::LeftButton, Inside + QPoint(3, 1))}));
  // A move with no button reaches the tool only while it draws.
  Tools.Calls.clear();
  // With no button held and the tool not drawing, the move is not forwarded.
  QTest::mouseMove(Viewport(), Inside);
  EXPECT_TRUE(Tools.Calls.isEmpty());
  Tools.Drawing = true;
  QTest::mouseMove(Viewport(), Inside + QPoint(1, 0));
  EXPECT_EQ(Tools.Calls, QStringList{At("move", Qt::NoButton, Inside + QPoint(1, 0))});
  // A hidden palette gets nothing.
  Tools.Calls.clear();
  Tools.Palette = false;
  // Neither the press nor the release reaches the tool.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Inside);
  EXPECT_TRUE(Tools.Calls.isEmpty());
}

TEST_F(ImgFormRoutingTest, MiddleButtonFitsOnlyWhenTheSettingIsOn) {
  // The middle click is never passed to the tool as a press; with the setting off, nothing at all
  // is logged.
  QTest::mouseClick(Viewport(), Qt::MiddleButton, {}, Inside);
  EXPECT_TRUE(Tools.Calls.isEmpty());
  Tools.Molette = true;
  QTest::mouseClick(Viewport(), Qt::MiddleButton, {}, Inside);
  EXPECT_EQ(Tools.Calls, QStringList{QStringLiteral("fit")});
}

TEST_F(ImgFormRoutingTest, OpenDialogsTakeTheClicksInsideTheImage) {
  TClickDialog Click;
  Dialogs.Dialogue = &Click;
  // A click in the margin does not reach the dialog.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Outside);
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Inside);
  // The dialog receives client coordinates, not bitmap ones.
  EXPECT_EQ(Click.Clicks, QStringList{QStringLiteral("%1,%2").arg(Inside.x()).arg(Inside.y())});
  EXPECT_TRUE(Tools.Calls.isEmpty()); // no tool while a dialog is open

  TColorDialog Pick;
  // Setting one form as both the dialog and the eyedropper selects the colour-picking path.
  Dialogs.Dialogue = Dialogs.Pipette = &Pick;
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Outside); // picks nothing
  RightClick(Viewport(), Inside);
  // Only the right click inside the image gave a colour: the fixed 0x123456 from
  // ImageColorAtClient.
  EXPECT_EQ(Pick.Colors, std::vector<TColor>{0x123456});
  // A module's eyedropper: the module gets the point and the colour.
  Tools.Calls.clear();
  Tools.Module = true;
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Inside);
  // The module gets bitmap (10, 5), while the colour query uses client coordinates with merged
  // set, and the module then receives that colour. The eyedropper form gets nothing new, so its
  // count stays at 1.
  EXPECT_EQ(Tools.Calls, (QStringList{QStringLiteral("module click 10,5"),
                                      QStringLiteral("color %1,%2 1").arg(Inside.x()).arg(Inside.y()),
                                      QStringLiteral("module color 123456")}));
  EXPECT_EQ(Pick.Colors.size(), 1u);
  // Pick and Click are destroyed with this test, so the services must not keep pointers to them.
  Dialogs.Dialogue = Dialogs.Pipette = nullptr;
}

TEST_F(ImgFormRoutingTest, DoubleClickOpensLayerOptionsOnlyForALayerInMoveMode) {
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Inside);
  F->Image->SetSelectionMode(TSelMode::smMoveLayer);
  // Move mode with only the background layer still opens nothing.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Inside); // the background
  EXPECT_FALSE(Tools.Calls.contains(QStringLiteral("layer options")));
  // This 5 x 5 layer at (0, 0) does not reach bitmap (10, 5), so the next double click opens the
  // options without the layer lying under the mouse.
  F->Image->Image().AddLayer(5, 5, clRed, {0, 0}, 100, QStringLiteral("L"));
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Inside);
  EXPECT_EQ(Tools.Calls.count(QStringLiteral("layer options")), 1);
}

TEST_F(ImgFormRoutingTest, ClosingIsRefusedDuringAVertexEdit) {
  struct TCase {
    int Mode;
    TrId Message;
  };
  // Vertex mode 2 shows the path message and mode 1 shows the other one; each is shown once and
  // answered OK.
  for (const TCase& C : {TCase{2, TrId::GetTrDlgPath1}, TCase{1, TrId::GetTrDlgGlb6}}) {
    Tools.Vertices = C.Mode;
    QStringList Shown;
    TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
      Shown << R.Msg;
      return TMsgDlgAnswer{mrOk, {}};
    });
    // close() returns false when the close event is refused.
    EXPECT_FALSE(F->close());
    EXPECT_EQ(Shown, QStringList{Tr(C.Message)});
  }
  Tools.Vertices = 0;
  // With vertex mode off, the save question for the new image is answered No, so the window
  // closes.
  TScopedMsgDlgAnswers Answers([](const TMsgDlgRequest&) { return TMsgDlgAnswer{mrNo, {}}; });
  EXPECT_TRUE(F->close());
}

TEST_F(ImgFormRoutingTest, BrushOutlineFollowsTheMouseAndSurvivesRepaints) {
  CursorExData = {csRectangle, 3, 3};
  const QPoint P = Inside;
  QCursor::setPos(Viewport()->mapToGlobal(P));
  F->CursorEx->Show(true);
  const TBitmap& Back = F->Image->BackBuffer();
  // Bitmap pixel (10, 5) at zoom 2: the 3 x 3 brush covers client
  // (Left + 18, Top + 8) to 6 x 6 pixels; its corner is inverted.
  const TRect IR = F->Image->ImgRect();
  // Bitmap x 10 starts at client x 20 at zoom 2; the 3 x 3 brush centred there starts one pixel
  // earlier, at 9, which is client x 18. Likewise y 5 - 1 = 4 gives client y 8.
  const TPoint Corner{IR.Left + 18, IR.Top + 8};
  TBitmap Shown, Plain;
  // Copies of the back buffer taken with and without the outline give the inverted and the plain
  // colours to compare.
  Shown.Assign(Back);
  F->CursorEx->Hide(false);
  Plain.Assign(Back);
  EXPECT_EQ(Shown.PixelColor(Corner.X, Corner.Y), Plain.PixelColor(Corner.X, Corner.Y) ^ 0xFFD8CE);
  // The pixel two in from the corner lies inside the outline and is left unchanged.
  EXPECT_EQ(Shown.PixelColor(Corner.X + 2, Corner.Y + 2), Plain.PixelColor(Corner.X + 2, Corner.Y + 2));
  F->CursorEx->Show(false);
  // A mouse move through the window moves it; a repaint keeps it.
  const QPoint Q = P + QPoint(8, 6);
  QCursor::setPos(Viewport()->mapToGlobal(Q));
  QTest::mouseMove(Viewport(), Q);
  TBitmap Moved;
  Moved.Assign(Back);
  // A full repaint must leave the back buffer identical to its state just before, outline
  // included, which the loop below checks pixel by pixel.
  F->Image->RepaintRect(F->Image->ClientRect());
  for (int Y = 0; Y < Back.Height(); ++Y)
    for (int X = 0; X < Back.Width(); ++X) ASSERT_EQ(Moved.PixelColor(X, Y), Back.PixelColor(X, Y)) << X << "," << Y;
  EXPECT_EQ(Moved.PixelColor(Corner.X + 8, Corner.Y + 6), Plain.PixelColor(Corner.X + 8, Corner.Y + 6) ^ 0xFFD8CE);
  // After the move, the old corner is back to its plain colour.
  EXPECT_EQ(Moved.PixelColor(Corner.X, Corner.Y), Plain.PixelColor(Corner.X, Corner.Y));
}

TEST_F(ImgFormRoutingTest, RectangleDrawnOnTheImageReachesTheMainWindowAndShowsABand) {
  // B is 40, 30 client pixels further, which is 20, 15 bitmap pixels at zoom 2, so the band ends
  // at bitmap (30, 20).
  const QPoint A = Inside, B = Inside + QPoint(40, 30);
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, A);
  QMouseEvent Move(QEvent::MouseMove, B, Viewport()->mapToGlobal(B), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Viewport(), &Move);
  ASSERT_FALSE(Tools.Selecting.empty());
  // The band's rectangle snaps to whole image pixels; its bottom-right corner
  // starts a run of inverted pixels.
  const TRect R = Tools.Selecting.back().first;
  const QImage G = Viewport()->grab().toImage();
  // This is the last client pixel inside the band's rectangle.
  const QRgb Corner = G.pixel(R.Right - 1, R.Bottom - 1);
  const TPoint P = F->Image->ClientToBmp(TPoint{R.Right - 1, R.Bottom - 1});
  // Its colour is the merged image colour at the matching bitmap pixel, inverted.
  EXPECT_EQ(RGB(qRed(Corner), qGreen(Corner), qBlue(Corner)), F->Image->Image().GetColor(P.X, P.Y, true) ^ 0xFFD8CE);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, B);
  ASSERT_FALSE(Tools.Selecting.empty());
  EXPECT_EQ(Tools.Selecting.front().second, soStart);
  EXPECT_EQ(Tools.Selecting.back().second, soEnd);
  // The selection runs from bitmap (10, 5) to (30, 20), as traced at the start of this test.
  EXPECT_EQ(F->Image->ClientToBmp(Tools.Selecting.back().first), (TRect{10, 5, 30, 20}));
}

TEST_F(ImgFormRoutingTest, SelectionComesBackWhenItsWindowIsActivatedAgain) {
  // F's selection is made visible before a second window takes over.
  F->Sel->SetBmpSelRect({2, 2, 20, 20});
  F->Sel->SetVisible(true);
  TBitmap Ramp;
  MakeRamp(Ramp, 20, 20);
  auto* Other = new TNewImgForm(Host, &Area, nullptr, &Ramp, QString(), srcNew, 256, false, false);
  QApplication::processEvents();
  // The newly created window becomes active, which hides F's selection.
  ASSERT_EQ(ActiveImageWindow(), Other);
  EXPECT_FALSE(Tools.Calls.contains(QStringLiteral("zoom box"))); // first activation
  EXPECT_FALSE(F->Sel->Visible());
  EXPECT_EQ(F->FlagSel, 1);
  EXPECT_EQ(Other->FlagSel, -1);
  F->BringMDIToFront();
  QApplication::processEvents();
  ASSERT_EQ(ActiveImageWindow(), F);
  // Activating F again calls RestaureZoom once and shows its selection.
  EXPECT_EQ(Tools.Calls.count(QStringLiteral("zoom box")), 1);
  EXPECT_TRUE(F->Sel->Visible());
  EXPECT_EQ(F->FlagSel, -1);
  EXPECT_EQ(Other->FlagSel, 0);
}

TEST_F(ImgFormRoutingTest, SelVerticesMakeAQuadrilateral) {
  const TPoint P[4] = {{5, 2}, {30, 4}, {28, 20}, {3, 18}};
  F->SetSelVertices(P, true);
  // The bounding box takes the smallest and largest coordinates: x from 3 to 30 and y from 2 to
  // 20. The right and bottom edges are the maxima themselves, not one past them.
  EXPECT_EQ(F->Sel->BmpSelRect(), (TRect{3, 2, 30, 20}));
  EXPECT_EQ(F->Sel->Shape(), ssPolygon);
  EXPECT_EQ(F->Sel->ShapeManager().RefData().Points.size(), 4u);
  EXPECT_TRUE(F->UneSelection);
}

TEST_F(ImgFormRoutingTest, DoubleClickOnALayerItemOpensItsOptions) {
  F->Image->Image().AddLayer(5, 5, clRed, {0, 0}, 100, QStringLiteral("L"));
  F->LayerNav->Synchronize(true);
  QApplication::processEvents();
  // Scans the navigator's centre column from the top for the first row showing item Index and
  // returns a point 2 pixels below it. It returns (-1, -1) when none is found, which the ASSERT_GE
  // lines reject.
  const auto ItemPoint = [&](int Index) {
    for (int Y = 0; Y < F->LayerNav->height(); ++Y)
      if (F->LayerNav->ItemAtPos(F->LayerNav->width() / 2, Y) == Index) return QPoint(F->LayerNav->width() / 2, Y + 2);
    return QPoint(-1, -1);
  };
  const QPoint Layer = ItemPoint(1);
  ASSERT_GE(Layer.y(), 0);
  QCursor::setPos(F->LayerNav->mapToGlobal(Layer));
  QTest::mouseDClick(F->LayerNav, Qt::LeftButton, {}, Layer);
  EXPECT_EQ(Tools.Calls.count(QStringLiteral("layer options")), 1);
  // The background of an image without alpha: nothing.
  const QPoint Bkg = ItemPoint(0);
  ASSERT_GE(Bkg.y(), 0);
  QCursor::setPos(F->LayerNav->mapToGlobal(Bkg));
  QTest::mouseDClick(F->LayerNav, Qt::LeftButton, {}, Bkg);
  // The double click leaves the background current and opens nothing more.
  EXPECT_EQ(F->Image->Image().LayerIndex(), 0);
  EXPECT_EQ(Tools.Calls.count(QStringLiteral("layer options")), 1);
}

TEST_F(ImgFormRoutingTest, NewWindowOutlinesTheCurrentLayerWhenALayerToolAsksForIt) {
  constexpr TColor Blue = 0xFF0000;
  struct TCase {
    bool LayerTool, Limites, Outlined;
  };
  // Only the case with both a layer tool and bounds on draws the outline; either one alone leaves
  // the top row plain blue.
  for (const TCase& C : {TCase{false, true, false}, TCase{true, false, false}, TCase{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "layer tool " << C.LayerTool << ", bounds " << C.Limites);
    Tools.LayerTool = C.LayerTool;
    Host.Limites = C.Limites;
    TMyImageLayered Src;
    TBitmap Ramp;
    MakeRamp(Ramp, 40, 30);
    Src.AddBackground(&Ramp, nullptr, QStringLiteral("#0"));
    Src.AddLayer(10, 10, Blue, {5, 5}, 100, QStringLiteral("L"));
    auto* W = new TNewImgForm(Host, &Area, &Src, nullptr, QString(), srcNew, 256, false, false);
    // Layer 1, the blue square at (5, 5), is made current before painting.
    W->Image->Image().SetLayerIndex(1);
    W->Image->PaintAll();
    // The dotted XOR outline along the layer's top row, as the window shows it.
    const TRect L = W->Image->LayerToClient(TRect{0, 0, 10, 10});
    int Inverted = 0;
    for (int X = L.Left; X < L.Right; ++X) {
      const TColor P = W->Image->BackBuffer().PixelColor(X, L.Top);
      // Every pixel is either the layer's blue or inverted blue, never the ramp below.
      ASSERT_TRUE(P == Blue || P == (Blue ^ 0xFFD8CE)) << X;
      Inverted += P != Blue;
    }
    EXPECT_EQ(Inverted > 0, C.Outlined);
    // The program's move cursor over a movable layer and inside a selection.
    EXPECT_EQ(W->Image->MoveLayerCursor, 15);
    EXPECT_EQ(W->Sel->MoveCursor, 15);
    // Each case deletes its window before the next case builds another.
    delete W;
  }
}
