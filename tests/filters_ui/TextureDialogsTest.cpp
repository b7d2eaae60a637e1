// The texture, frame and distortion dialogs opened from their menu items on
// a 40 x 30 layer: Aperçu shows what the routines give when called directly
// in an undo step of the same window, Annuler gives back the exact pixels
// and no undo step, Ok keeps the result as one undo step.
#include "FilterDialogFixture.h"

#include "filters/Blur24.h"
#include "filters/Distortions24.h"
#include "filters/Filtres24.h"
#include "filters/MatrixConst.h"
#include "filters/Patterns24.h"
#include "filters/ui/FiltreDiv.h"
#include "platform/Canvas.h"
#include "raster/Bitmap24.h"
#include "raster/ColorFill.h"
#include "raster/GreyMasks.h"
#include "raster/LayerPaint.h"
#include "raster/RandomGen.h"
#include "tools/Gradient.h"
#include "ui/ColorEdit.h"
#include "ui/MsgDlg.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using TWork = std::function<void(TMainForm&, TBitmap&, const TRect&)>;

// Describes one parameter row: the menu action to trigger, the top menu whose aboutToShow is
// emitted first, and the object name used to find the open dialog.
struct TTextureCase {
  const char* Item;
  const char* TopMenu;
  const char* FormName;
  // Settings changed through the controls before Aperçu; may be empty.
  std::function<void(TFilterNForm*)> Change;
  // The routines the dialog's result must equal, run on the layer.
  TWork Reference;
};

// Downcasts to the dialog type a case knows. It returns null when the open dialog is of another
// type.
template <class T> T* As(TFilterNForm* D) { return dynamic_cast<T*>(D); }

// Each row's Reference is run once. Both the Aperçu result and the Ok result are compared with it,
// and FormName plus the row's index names the instance.
const TTextureCase Cases[] = {
    {"MenuFiltreCarreaux", "MenuFiltre", "TilesForm", nullptr,
     [](TMainForm& F, TBitmap& B, const TRect& R) {
       // Tiles read the unfiltered copy F.BmpUndo and write to the layer B, and then the outline
       // is drawn.
       Tiles24(F.BmpUndo, B, 50, 7, clBlack, true, R);
       F.DessinerContour(clBlack, 1, true, QString());
     }},
    {"MenuFiltreMosaique", "MenuFiltre", "MosaicForm", nullptr,
     [](TMainForm& F, TBitmap& B, const TRect& R) {
       // Mosaic cells and grid lines share the size 10, so each line falls on a cell border.
       Mosaic24(B, 10, R);
       Grid24(B, 10, clBlack, 1, false, true, true, false, R);
       F.DessinerContour(clBlack, 1, true, QString());
     }},
    // Without relief, opacity 70: the unfiltered image shows through at 30 %.
    {"MenuFiltrePuzzle", "MenuFiltre", "PuzzleForm",
     [](TFilterNForm* D) {
       // The slider at 10 gives the piece size passed to Puzzle24 below.
       D->TBN->SetPosition(10);
       As<TPuzzleForm>(D)->CBRelief->setChecked(false);
       As<TPuzzleForm>(D)->ColorEdit->SetColor(0x0000FF);
     },
     [](TMainForm& F, TBitmap& B, const TRect& R) {
       // The puzzle is drawn in a white bitmap the size of R, in that bitmap's own coordinates. It
       // is feathered into a mask that places the colour chosen in Change onto the layer at R's
       // corner.
       TBitmap Work(R.Width(), R.Height(), pf24bit, clWhite);
       const TRect All{0, 0, Work.Width(), Work.Height()};
       Puzzle24(Work, 10, clBlack, 2, All);
       FeatherMask(Work, All, 777);
       FillColorMask24(Work, All, B, R.Left, R.Top, R, 0x0000FF, 100);
       F.DessinerContour(0x0000FF, 2, true, QString());
       // Copying the unfiltered pixels back at 30 % opacity gives the 70 % opacity set by default.
       CopyRect24Opacity(F.BmpUndo, R, B, R.Left, R.Top, R, 30);
     }},
    // With relief (the default): the embossed edges, a black outline.
    {"MenuFiltrePuzzle", "MenuFiltre", "PuzzleForm", [](TFilterNForm* D) { D->TBN->SetPosition(10); },
     [](TMainForm& F, TBitmap& B, const TRect& R) {
       // The relief bitmap is 3 pixels larger on each side and is applied at -3, -3. This places
       // its margin outside R, so the embossed edges reach the layer's border.
       TBitmap Work(R.Width() + 6, R.Height() + 6, pf24bit, clWhite);
       DrawPuzzleRelief(Work, 10, 2, 3, 2);
       ApplyTextureRelief24(Work, B, -3, -3, R, 100);
       F.DessinerContour(clBlack, 1, true, QString());
       CopyRect24Opacity(F.BmpUndo, R, B, R.Left, R.Top, R, 30);
     }},
    {"MenuFiltreQuadrillage", "MenuFiltre", "GridForm",
     [](TFilterNForm* D) {
       D->TBN->SetPosition(10);
       // With the horizontal box off, the seventh argument of Grid24 is false, unlike the mosaic's
       // grid. The relief box adds the mild 3 x 3 emboss.
       As<TGridForm>(D)->CBHorz->setChecked(false);
       As<TGridForm>(D)->CBRelief->setChecked(true);
     },
     [](TMainForm& F, TBitmap& B, const TRect& R) {
       Grid24(B, 10, clBlack, 1, false, true, false, false, R);
       ConvolveMatrix3x3(B, MatReliefMild, 100, R);
       F.DessinerContour(clBlack, 1, true, QString());
     }},
    // The rising diagonal only, without the grid.
    {"MenuFiltreCroix", "MenuFiltre", "CrossPointForm",
     [](TFilterNForm* D) {
       // Style 1 is the rising diagonal. The two final flags of CrossHatch24 select it, and the
       // grid is switched off.
       As<TCrossPointForm>(D)->CmbStyle->setCurrentIndex(1);
       As<TCrossPointForm>(D)->CBGrid->setChecked(false);
     },
     [](TMainForm& F, TBitmap& B, const TRect& R) { CrossHatch24(F.BmpUndo, B, clWhite, 11, 2, false, true, R); }},
    {"MenuFiltreCroix", "MenuFiltre", "CrossPointForm",
     [](TFilterNForm* D) { As<TCrossPointForm>(D)->CmbStyle->setCurrentIndex(3); },
     [](TMainForm& F, TBitmap& B, const TRect& R) {
       Triangles24(F.BmpUndo, B, clWhite, 11, false, true, R);
       Grid24(B, 11, clBlack, 1, false, true, true, false, R);
       F.DessinerContour(clBlack, 1, true, QString());
     }},
    {"MenuEncadrementEncadrer", "MenuFiltre", "FrameForm",
     [](TFilterNForm* D) { As<TFrameForm>(D)->SEWidth->SetValue(5); },
     [](TMainForm&, TBitmap& B, const TRect& R) {
       // A width of 5 on the 40 x 30 layer gives four bands that do not overlap. The top and
       // bottom bands span the full width, and the sides cover only rows 5 to 24. As a result, no
       // pixel is blended twice at opacity 60.
       for (const TRect Band : {TRect{0, 0, 40, 5}, TRect{0, 25, 40, 30}, TRect{0, 5, 5, 25}, TRect{35, 5, 40, 25}})
         FillColorOnLayer(clWhite, B, nullptr, Band, 60);
       (void)R;
     }},
    // Rounded "Elevé": corners of 60, the mask blurred by 2.
    {"MenuEncadrementDiapositive", "MenuFiltre", "SlideForm",
     [](TFilterNForm* D) { As<TSlideForm>(D)->RGRound->SetItemIndex(1); },
     [](TMainForm&, TBitmap& B, const TRect& R) {
       // The mask is drawn at fixed layer coordinates. The rounded rectangle lies 10 in from each
       // side, and its corner size of 60 exceeds the rectangle itself.
       TBitmap Mask(40, 30, pf24bit, clBlack);
       TCanvas Canvas(&Mask);
       Canvas.Pen.Color = clWhite;
       Canvas.Brush.Color = clWhite;
       Canvas.RoundRect(10, 10, 30, 20, 60, 60);
       GaussianBlurRadius(Mask, 2, R);
       FillColorMask24(Mask, R, B, 0, 0, R, clBlack, 100);
     }},
    {"MenuEncadrementBouton3D", "MenuFiltre", "Button3DForm",
     [](TFilterNForm* D) {
       As<TButton3DForm>(D)->SEWidth->SetValue(5);
       As<TButton3DForm>(D)->RBDouble->setChecked(true);
     },
     [](TMainForm&, TBitmap& B, const TRect&) {
       // The double button draws an outer bevel of width 5 inset by 5. It then draws an inner
       // bevel of width 2 on the rectangle 5 further in, with the last flag flipped.
       Bevel3D24(B, {5, 5, 35, 25}, 5, 70, false);
       Bevel3D24(B, {10, 10, 30, 20}, 2, 70, true);
     }},
    {"MenuEncadrementRelief", "MenuFiltre", "Frame3DForm", nullptr,
     [](TMainForm& F, TBitmap& B, const TRect& R) {
       // In the default relief, two bevels of 4 are drawn and then blurred by 1. The inner
       // rectangle is then restored from BmpUndo, so the middle keeps its unfiltered pixels.
       Bevel3D24(B, {4, 4, 36, 26}, 4, 60, false);
       Bevel3D24(B, {12, 12, 28, 18}, 4, 60, true);
       GaussianBlurRadius(B, 1, R);
       CopyRect24(F.BmpUndo, {12, 12, 28, 18}, B, 12, 12, {12, 12, 28, 18});
     }},
    // A frame too wide for an inner part: both bevels' band blurred whole,
    // nothing of the unfiltered middle copied back.
    {"MenuEncadrementRelief", "MenuFiltre", "Frame3DForm",
     [](TFilterNForm* D) { D->TBN->SetPosition(9); },
     [](TMainForm&, TBitmap& B, const TRect& R) {
       // An inset of 9 leaves a rectangle 12 high, which is less than two widths of 9. With no
       // inner part left, a single bevel is blurred by 3 and nothing is copied back.
       Bevel3D24(B, {9, 9, 31, 21}, 9, 60, false);
       GaussianBlurRadius(B, 3, R);
     }},
    {"MenuFiltreOnde", "MenuFiltre", "RippleForm",
     [](TFilterNForm* D) {
       // The second slider at 14 and the second axis appear as the 14 and the false passed to
       // WavesFromSource.
       As<TRippleForm>(D)->TB2->SetPosition(14);
       As<TRippleForm>(D)->RBAxe2->setChecked(true);
     },
     [](TMainForm& F, TBitmap& B, const TRect& R) { WavesFromSource(F.BmpUndo, B, 20, 14, false, R); }},
    {"MenuFiltreMasqueRadial", "MenuFiltre", "RadialMaskForm",
     [](TFilterNForm* D) { As<TRadialMaskForm>(D)->CBMax->setChecked(true); },
     [](TMainForm&, TBitmap& B, const TRect& R) {
       // The layer is filled white, and then a black radial gradient is drawn centred on 20, 15,
       // the middle of the 40 x 30 layer, and blurred by 3.
       FillColor24(B, clWhite, 100, R);
       RadialGradient24(B, clBlack, 20, 15, 15, 30, 2.0, R);
       GaussianBlurRadius(B, 3, R);
     }},
};

class TextureDialogsTest : public FilterDialogFixture, public ::testing::WithParamInterface<TTextureCase> {
protected:
  // Emits the top menu's aboutToShow as opening that menu would, then triggers the action. It
  // returns null when the action is missing or disabled, or when no visible dialog of that name
  // follows, so the caller's ASSERT names the item.
  TFilterNForm* OpenCase(const TTextureCase& C) {
    emit Form->MenuNamed(QString::fromLatin1(C.TopMenu))->aboutToShow();
    QAction* A = Form->MenuItem(QString::fromLatin1(C.Item));
    if (!A || !A->isEnabled()) return nullptr;
    A->trigger();
    auto* D = Form->findChild<TFilterNForm*>(QString::fromLatin1(C.FormName));
    return D && D->isVisible() ? D : nullptr;
  }
  // The reference run inside an undo step of the window, then cancelled.
  std::unique_ptr<TBitmap> Reference(const TWork& Work, TModifInfo Info = miFiltre) {
    // Runs the work inside an undo step and copies the result. AnnulerFiltre(true) then rolls the
    // step back, and the test checks right after that the image is Original and no undo step is
    // left.
    Form->PreparerUndo(Info, "Reference");
    Work(*Form, Form->LeBitmap(), Form->LaSelection());
    auto E = std::make_unique<TBitmap>();
    E->Assign(Form->LeBitmap());
    Form->AnnulerFiltre(true);
    return E;
  }
};

TEST_P(TextureDialogsTest, PreviewMatchesTheRoutinesCancelRestoresOkKeepsOneStep) {
  const TTextureCase& C = GetParam();
  // Fixing the random seed for the whole test gives the reference and both dialog runs the same
  // random sequence.
  const TFixedRandomize Seed(11);
  const auto Expected = Reference(C.Reference);
  ASSERT_TRUE(ImagesMatch(Form->LeBitmap(), Original));
  ASSERT_EQ(UndoSteps(), 0);

  TFilterNForm* D = OpenCase(C);
  ASSERT_TRUE(D) << C.Item;
  EXPECT_FALSE(D->windowTitle().isEmpty());
  if (C.Change) C.Change(D);
  Click(D->BApercu);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected);
  Click(D->BAnnuler);
  EXPECT_FALSE(D->isVisible());
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  EXPECT_EQ(UndoSteps(), 0);

  D = OpenCase(C);
  ASSERT_TRUE(D) << C.Item;
  // The settings are applied again on the reopened dialog, so Ok runs with the same values as the
  // preview.
  if (C.Change) C.Change(D);
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected);
  EXPECT_EQ(UndoSteps(), 1);
  // Undo goes through the Edition menu as a user would, emitting aboutToShow first.
  emit Form->MenuNamed("MenuEdition")->aboutToShow();
  Form->MenuItem("MenuEditionUndo")->trigger();
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TextureDialogsTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TTextureCase>& I) {
                           // FormName alone repeats across rows, for example two PuzzleForm and
                           // two Frame3DForm rows. The index keeps each instance name unique.
                           return std::string(I.param.FormName) + std::to_string(I.index);
                         });

// The wide-angle correction previews with nearest sampling and keeps the
// bilinear result on Ok, on the background, as one step.
TEST_F(FilterDialogFixture, FisheyePreviewsNearestAndKeepsBilinear) {
  const auto Corrected = [this](bool Bilinear) {
    auto B = std::make_unique<TBitmap>();
    B->Assign(Original);
    (Bilinear ? FisheyeBilinear24 : FisheyeNearest24)(Original, *B, 2.5, -20);
    return B;
  };
  auto* D = Open<TFisheyeForm>("MenuImageFisheye", "MenuImage");
  ASSERT_TRUE(D);
  // This dialog has no slider, so TBN is null.
  EXPECT_FALSE(D->TBN);
  D->SEHeight->SetValue(-20.0);
  Click(D->BApercu);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Corrected(false));
  Click(D->BOk);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Corrected(true));
  EXPECT_EQ(UndoSteps(), 1);
  emit Form->MenuNamed("MenuEdition")->aboutToShow();
  Form->MenuItem("MenuEditionUndo")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
}

// The size checks: too small a work rect for the settings warns once and
// leaves the image as it was; one pixel more is accepted.
TEST_F(FilterDialogFixture, TooSmallAWorkRectIsRefusedWithAWarning) {
  QStringList Warnings;
  // Every message dialog is intercepted: its text is recorded and Ok is answered, so no modal box
  // blocks the test and each warning can be counted.
  TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Warnings << R.Msg;
    return TMsgDlgAnswer{mrOk, {}};
  });
  struct TSizeCase {
    const char* Item;
    std::function<void(TFilterNForm*, bool)> Set; // Fits: the largest refused + 1
  };
  // The values sit on each limit of the 30-high layer. Mosaic cells of 15 fit twice but 16 do not.
  // A frame of 15 needs 2 x 15 + 1 = 31 pixels, so 14 is the largest accepted. A double button is
  // refused at 8 and accepted at 7.
  const TSizeCase SizeCases[] = {
      // Cells of 15 need 30 pixels: the layer is 30 high.
      {"MenuFiltreMosaique", [](TFilterNForm* D, bool Fits) { D->TBN->SetPosition(Fits ? 15 : 16); }},
      // A frame of 15 needs 31.
      {"MenuEncadrementEncadrer",
       [](TFilterNForm* D, bool Fits) { dynamic_cast<TFrameForm*>(D)->SEWidth->SetValue(Fits ? 14 : 15); }},
      // A double 3D button of 7 needs 30.
      {"MenuEncadrementBouton3D",
       [](TFilterNForm* D, bool Fits) {
         dynamic_cast<TButton3DForm*>(D)->RBDouble->setChecked(true);
         dynamic_cast<TButton3DForm*>(D)->SEWidth->SetValue(Fits ? 7 : 8);
       }},
  };
  for (const TSizeCase& S : SizeCases) {
    emit Form->MenuNamed("MenuFiltre")->aboutToShow();
    Form->MenuItem(S.Item)->trigger();
    TFilterNForm* D = nullptr;
    // No form name is given here, so the last visible filter dialog among the window's children is
    // taken as the one just opened.
    for (TFilterNForm* F : Form->findChildren<TFilterNForm*>())
      if (F->isVisible()) D = F;
    ASSERT_TRUE(D && D->isVisible()) << S.Item;
    Warnings.clear();
    S.Set(D, false);
    Click(D->BApercu);
    EXPECT_EQ(Warnings.size(), 1) << S.Item;
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
    S.Set(D, true);
    Click(D->BApercu);
    // The count staying at 1 shows that the accepted value raises no new warning. The changed
    // image shows it was applied.
    EXPECT_EQ(Warnings.size(), 1) << S.Item;
    EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), Original)) << S.Item;
    Click(D->BAnnuler);
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  }
}

// The simple frame's bands: every pixel within Width of the rect's edges,
// on the layer and on the mask when one is given, and nothing else.
TEST(FillFrameBands, PaintsExactlyTheFourBandsOnTheLayerAndItsMask) {
  const struct {
    TRect Rect;
    int Width;
  } Cases[] = {{{0, 0, 12, 10}, 1}, {{2, 1, 11, 9}, 2}, {{3, 2, 10, 9}, 3}, {{-2, -1, 8, 6}, 2}};
  for (const auto& C : Cases) {
    for (bool WithMask : {false, true}) {
      TBitmap Layer(12, 10, pf24bit, clBlack);
      TBitmap Mask(12, 10, pf24bit, clWhite);
      FillFrameBands(clWhite, Layer, WithMask ? &Mask : nullptr, C.Rect, C.Width, 100);
      const TRect& R = C.Rect;
      for (int Y = 0; Y < 10; ++Y)
        for (int X = 0; X < 12; ++X) {
          const bool Inside = X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
          // For example, the rectangle 2, 1, 11, 9 with width 2 gives columns 2, 3, 9 and 10 and
          // rows 1, 2, 7 and 8, each taken only within the rectangle.
          const bool Band = Inside && (X < R.Left + C.Width || X >= R.Right - C.Width || Y < R.Top + C.Width ||
                                       Y >= R.Bottom - C.Width);
          ASSERT_EQ(Px(Layer, X, Y), Grey(Band ? 255 : 0)) << X << "," << Y << " width " << C.Width;
          // When a mask is given, its band pixels are set to black, and every other mask pixel
          // stays white.
          ASSERT_EQ(Px(Mask, X, Y), Grey(Band && WithMask ? 0 : 255)) << X << "," << Y << " width " << C.Width;
        }
    }
  }
}

} // namespace
