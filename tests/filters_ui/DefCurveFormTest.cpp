// The curve-deformation dialog in a real main window, driven while it runs
// modally: the default curve changes nothing, a raised curve deforms the
// layer as the deformation routines do, layer mode grows the layer, the
// vertex rules, the curve files, and the thumbnail under its white veil.
#include "FilterDialogFixture.h"

#include "../support/Pixels.h"
#include "document/MyGraphic.h"
#include "document/ui/MyImageLayeredView.h"
#include "files/ui/BmpOE2.h"
#include "filters/ui/CurveStroke.h"
#include "filters/ui/DefCurveForm.h"
#include "raster/DataFileError.h"
#include "../support/SpecialFiles.h"
#include "ui/ColorEdit.h"

#include <QDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the curve-deformation dialog from its menu items while it is modal. Its results are
// compared with SampleDeformCurve, SmoothDeformPoints and DeformByCurve called on the original
// layer.
class DefCurveFormTest : public FilterDialogFixture {
protected:
  // Runs Steps while the dialog opened by the menu item is shown; the item's
  // command returns when the dialog is closed.
  void Run(const char* Item, const char* TopMenu, const std::function<void()>& Steps) {
    // The zero-delay timer fires inside the dialog's modal event loop, once trigger has shown it.
    // The captures by reference remain valid because trigger returns only after the dialog closes.
    // Closing the dialog when Steps left it open ends that loop; otherwise Run would not return.
    QTimer::singleShot(0, Form.get(), [&] {
      D = Form->findChild<TDefCurveForm*>();
      ASSERT_TRUE(D && D->isVisible());
      Steps();
      if (D->isVisible()) D->close();
    });
    // Emits the menu's aboutToShow before the item's enabled state is checked.
    emit Form->MenuNamed(QString::fromLatin1(TopMenu))->aboutToShow();
    QAction* A = Form->MenuItem(QString::fromLatin1(Item));
    ASSERT_TRUE(A && A->isEnabled()) << Item;
    A->trigger();
    EXPECT_FALSE(D && D->isVisible());
  }
  QPoint At(TPoint P) const {
    const TPoint C = D->Path->BmpToClient(P);
    return {C.X, C.Y};
  }
  // The midway move gives the overlay a motion event between the press and the end point.
  void Drag(TPoint From, TPoint To) {
    QTest::mousePress(D->Path, Qt::LeftButton, {}, At(From));
    QTest::mouseMove(D->Path, At({(From.X + To.X) / 2, (From.Y + To.Y) / 2}));
    QTest::mouseMove(D->Path, At(To));
    QTest::mouseRelease(D->Path, Qt::LeftButton, {}, At(To));
  }
  std::vector<TPoint> Anchors() const {
    std::vector<TPoint> R;
    for (const TPathVertexData& V : D->Curve().Vertices) R.push_back(V.PP);
    return R;
  }
  // The original layer deformed by the dialog's curve, straight through the
  // routines.
  std::unique_ptr<TBitmap> Deformed(bool Grow) const { return Deformed(Original, Grow); }
  // Works on a copy, so the caller's layer stays untouched. It reads the curve from D->Path, so it
  // has to run while the dialog is open. The selection rectangle bounds both the sampling and the
  // deformation.
  std::unique_ptr<TBitmap> Deformed(const TBitmap& Layer, bool Grow, TAntialiasMode Mode = amBicubic) const {
    auto E = std::make_unique<TBitmap>();
    TBitmap Src;
    Src.Assign(Layer);
    const TRect R = Form->LaSelection();
    const TDeformPoints P = SmoothDeformPoints(SampleDeformCurve(Src, R, *D->Path, true), 12);
    DeformByCurve(Src, *E, true, P, clWhite, R, Mode, Grow);
    return E;
  }
  TDefCurveForm* D = nullptr;
};

} // namespace

TEST_F(DefCurveFormTest, TheDefaultCurveChangesNothingButIsAnUndoStep) {
  Run("MenuFiltreCourbe", "MenuFiltre", [&] {
    EXPECT_EQ(D->ThumbBitmap().Width(), 40); // a small work area is not enlarged
    // The default curve is flat at mid-height 15 of the 30-pixel work area. Its ends are at 0 and
    // 39 (width - 1) and its middle anchor at 20.
    EXPECT_EQ(Anchors(), (std::vector<TPoint>{{0, 15}, {20, 15}, {39, 15}}));
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  });
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  // Even an unchanged curve leaves one undo step.
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(DefCurveFormTest, TheThumbnailShowsTheWorkAreaUnderAWhiteVeil) {
  Run("MenuFiltreCourbe", "MenuFiltre", [&] {
    TMyImageLayeredView* T = D->ImgThumb;
    EXPECT_EQ(T->OverlayFx(), ofxWhite);
    ASSERT_EQ(T->Zoom(), 1.0);
    // Paints the thumbnail before its buffer is read.
    T->PaintAll();
    const TBitmap& Thumb = D->ThumbBitmap();
    const TRect B = T->BmpRectToBuffer(TRect{0, 0, Thumb.Width(), Thumb.Height()});
    for (const TPoint P : {TPoint{0, 0}, TPoint{20, 15}, TPoint{Thumb.Width() - 1, Thumb.Height() - 1}}) {
      SCOPED_TRACE(::testing::Message() << P.X << ", " << P.Y);
      const TColor Under = Thumb.PixelColor(P.X, P.Y), Shown = T->PaintBuffer().PixelColor(B.Left + P.X, B.Top + P.Y);
      // Each channel 60 % of the way to white.
      for (const auto Channel : {GetRValue, GetGValue, GetBValue})
        EXPECT_NEAR(Channel(Shown), Channel(Under) + (255 - Channel(Under)) * 0.6, 1.0);
    }
  });
}

TEST_F(DefCurveFormTest, ARaisedCurveDeformsTheLayerAsTheRoutinesDo) {
  std::unique_ptr<TBitmap> Expected;
  Run("MenuFiltreCourbe", "MenuFiltre", [&] {
    Drag({20, 15}, {20, 5});
    EXPECT_EQ(Anchors()[1], (TPoint{20, 5}));
    EXPECT_EQ(D->FlagChanged(), true);
    // Computed before Ok, while the overlay still holds the dragged curve.
    Expected = Deformed(false);
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  });
  ASSERT_TRUE(Expected);
  EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), Original, 0));
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected);
  // Undo brings the layer back.
  Form->MenuItem(QStringLiteral("MenuEditionUndo"))->trigger();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
}

TEST_F(DefCurveFormTest, LayerModeGrowsTheLayerByTheCurvesSwing) {
  std::unique_ptr<TBitmap> Expected;
  Run("MenuImageCourbe", "MenuImage", [&] {
    EXPECT_TRUE(D->LayerMode);
    // A swing of 12 pixels above the middle, from 15 to 3.
    Drag({20, 15}, {20, 3});
    Expected = Deformed(true);
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  });
  ASSERT_TRUE(Expected);
  EXPECT_GT(Expected->Height(), 30);
  // The layer grows only in height; its width stays 40.
  EXPECT_EQ(Form->LeBitmap().Width(), 40);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected);
}

TEST_F(DefCurveFormTest, InLayerModeALayerGrowsAndStaysCentred) {
  TBitmap Layer(20, 16, pf24bit, clBlack);
  FillRandom(Layer, 11);
  Form->Image().AddLayer(&Layer, nullptr, {10, 8}, 100, "Calque");
  Form->Image().SetLayerIndex(1);
  std::unique_ptr<TBitmap> Expected;
  Run("MenuCalqueTransformCourbe", "MenuCalque", [&] {
    EXPECT_TRUE(D->LayerMode);
    // The layer is 20×16, so the curve lies at mid-height 8 with its ends at 0 and 19.
    EXPECT_EQ(Anchors(), (std::vector<TPoint>{{0, 8}, {10, 8}, {19, 8}}));
    Drag({10, 8}, {10, 1});
    Expected = Deformed(Layer, true);
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  });
  ASSERT_TRUE(Expected);
  ASSERT_GT(Expected->Height(), 16);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected);
  const TLayerItem* L = Form->Image().CurrentLayer();
  ASSERT_TRUE(L);
  // The layer's top moves up by half its growth. For example, a height of 30 would give Y = 8 - 7
  // = 1.
  EXPECT_EQ(L->Pos, (TPoint{10, 8 - (Expected->Height() - 16) / 2}));
}

TEST_F(DefCurveFormTest, ATransparentLayersMaskIsDeformedAndItsHiddenPixelsWhitened) {
  TBitmap Layer(24, 16, pf24bit, clBlack), Mask(24, 16, pf24bit, clBlack);
  FillRandom(Layer, 12);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 12; X < 24; ++X) SetPx(Mask, X, Y, Grey(255)); // the right half transparent
  Form->Image().AddLayer(&Layer, &Mask, {4, 4}, 100, "Calque");
  Form->Image().SetLayerIndex(1);
  ASSERT_TRUE(Form->HasAlpha());
  std::unique_ptr<TBitmap> ExpectedMask;
  Run("MenuFiltreCourbe", "MenuFiltre", [&] {
    EXPECT_FALSE(D->CEFond->isEnabled()); // no background colour for a transparent layer
    Drag({12, 8}, {12, 2});
    // The mask goes through the same curve with bilinear rather than bicubic sampling.
    ExpectedMask = Deformed(Mask, false, amBilinear);
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  });
  ASSERT_TRUE(ExpectedMask);
  EXPECT_IMAGES_MATCH(Form->LeMasque(), *ExpectedMask);
  EXPECT_FALSE(ImagesMatch(Form->LeMasque(), Mask, 0));
  // Wherever the deformed mask is fully transparent, the layer's pixel must be white.
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 24; ++X)
      if (Px(Form->LeMasque(), X, Y) == Grey(255)) ASSERT_EQ(Px(Form->LeBitmap(), X, Y), Grey(255)) << X << "," << Y;
}

TEST_F(DefCurveFormTest, EndsStayAndThreeVerticesRemain) {
  Run("MenuFiltreCourbe", "MenuFiltre", [&] {
    // With three vertices none can be deleted; the ends never.
    QTest::mouseClick(D->Buttons.SBDel, Qt::LeftButton);
    QTest::mouseClick(D->Path, Qt::LeftButton, {}, At({20, 15}));
    // Deleting the middle anchor is refused because three vertices are the minimum; the mode then
    // returns to moving.
    EXPECT_EQ(Anchors().size(), 3u);
    EXPECT_TRUE(D->Buttons.SBMove->isChecked());
    // A moved anchor stays 12 pixels from its neighbours.
    Drag({20, 15}, {36, 10});
    // The right end is at 39, so X stops at 39 - 12 = 27 while Y goes to 10.
    EXPECT_EQ(Anchors()[1], (TPoint{27, 10}));
  });
}

TEST_F(DefCurveFormTest, CurveFilesRoundTripAndABadOneChangesNothing) {
  QStringList Reports;
  const TFileErrorHandler Old = SetFileErrorHandler([&](const QString& M) { Reports << M; });
  const QString Name = QDir(Dir.path()).filePath(QStringLiteral("vague.lmd"));
  Run("MenuFiltreCourbe", "MenuFiltre", [&] {
    Drag({20, 15}, {20, 25});
    // Switches to line segments before saving, so that loading has to restore that segment kind.
    QTest::mouseClick(D->Buttons.SBLine, Qt::LeftButton);
    const std::vector<TPoint> Edited = Anchors();
    ASSERT_TRUE(D->SaveDeformFile(Name));
    // The title takes the file's name without its extension.
    EXPECT_TRUE(D->windowTitle().endsWith(QStringLiteral(" - vague")));
    QTest::mouseClick(D->Buttons.SBReset, Qt::LeftButton);
    EXPECT_EQ(Anchors()[1], (TPoint{20, 15}));
    // The buttons follow the loaded curve: its segment kind, the edit mode.
    QTest::mouseClick(D->Buttons.SBBezier, Qt::LeftButton);
    QTest::mouseClick(D->Buttons.SBAdd, Qt::LeftButton);
    ASSERT_TRUE(D->LoadDeformFile(Name));
    EXPECT_EQ(Anchors(), Edited);
    EXPECT_FALSE(D->Path->BezierMode());
    EXPECT_TRUE(D->Buttons.SBLine->isChecked());
    EXPECT_TRUE(D->Buttons.SBMove->isChecked());
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::ReadWrite));
    // 40 bytes keep the 32-byte header and cut off the first 14-byte vertex.
    ASSERT_TRUE(F.resize(40));
    F.close();
    QTest::mouseClick(D->Buttons.SBReset, Qt::LeftButton);
    EXPECT_FALSE(D->LoadDeformFile(Name));
    // The failed load leaves the reset curve in place.
    EXPECT_EQ(Anchors()[1], (TPoint{20, 15}));
  });
  // Only the cut-short load reports; the save and the good load report nothing.
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0], QStringLiteral("Erreur de lecture du flux\n") + Name);
  SetFileErrorHandler(Old);
}

// The save button onto a named pipe: refused with the reason, naming the
// file; the dialog's file stays what it was.
TEST_F(DefCurveFormTest, ACurveFileIsNeverWrittenIntoAPipe) {
  QStringList Reports;
  const TFileErrorHandler Old = SetFileErrorHandler([&](const QString& M) { Reports << M; });
  const QString Pipe = QDir(Dir.path()).filePath(QStringLiteral("tube.lmd"));
  MakePipe(Pipe);
  // The provider answers the save button's file dialog with the pipe's path.
  SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Pipe}; });
  Run("MenuFiltreCourbe", "MenuFiltre", [&] {
    const QString Title = D->windowTitle();
    QTest::mouseClick(D->Buttons.SBSave, Qt::LeftButton);
    // The refused save does not give the dialog the pipe's name.
    EXPECT_EQ(D->windowTitle(), Title);
  });
  SetFileDialogProvider(nullptr);
  EXPECT_EQ(Reports, QStringList{QString::fromUtf8("Impossible d'enregistrer le fichier \"%1\" !\rCe n'est pas un "
                                                   "fichier ordinaire : un tube nommé, un périphérique ou un dossier "
                                                   "n'est jamais remplacé par un enregistrement.")
                                     .arg(Pipe)});
  SetFileErrorHandler(Old);
}
