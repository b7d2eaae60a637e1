// The direct Filter and Adjust commands run from their menu items on a real
// frame: each gives the pixels of its routine sequence called directly, in
// an undo step of its kind and title; the automatic corrections measure the
// centre of the picture and leave no trace where there is nothing to do;
// the quick-adjust buttons take back the opposite step exactly; and no item
// of the Filter and Adjust menus that is enabled does nothing.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "../support/Pixels.h"
#include "app/ui/MainForm.h"
#include "document/Undo.h"
#include "filters/Blur24.h"
#include "filters/Distortions24.h"
#include "filters/Filtres24.h"
#include "filters/FiltresComposes.h"
#include "filters/MatrixConst.h"
#include "filters/Patterns24.h"
#include "filters/TexturePictures.h"
#include "raster/Bitmap24.h"
#include "raster/RandomGen.h"
#include "tools/ui/Outils.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// What a reference sequence gets: the layer bitmap, the untouched copy and
// the work rectangle.
using TReference = std::function<void(TBitmap&, const TBitmap&, const TRect&)>;

// One row of the table the first test walks: Item is the object name MenuItem looks the action up
// by, Kind is compared with flag 2 of the undo step the item leaves, Title with both the step's
// caption and the recorded last filter's caption (read as UTF-8, hence the accents), and Run
// rebuilds the expected pixels from the same starting picture.
struct TDirectCase {
  const char* Item;
  int Kind;
  const char* Title;
  TReference Run;
};

// Reference for both aging items: Sepia only inserts the warm gamma right after the grey
// conversion, and the remaining steps run in the same order either way. The noise step is why the
// test wraps both this reference and the menu command in the same TFixedRandomize seed.
void Aged(TBitmap& B, bool Sepia, const TRect& R) {
  Grayscale24(B, R);
  if (Sepia) GammaRGB24(B, 1.2, 1.0, 0.5, R);
  Contrast24(B, 20, R);
  MonoNoise24(B, 15, R);
  ConvolveMatrix3x3(B, MatReliefMild, 100, R);
  Contrast24(B, -10, R);
}

// Grey first, so the three brightness offsets tint an image without colour of its own; for example
// the yellow item passes 10, 10 and -88.
void Colorize(TBitmap& B, int PR, int PG, int PB, const TRect& R) {
  Grayscale24(B, R);
  BrightnessRGB24(B, PR, PG, PB, R);
}

// The whole bitmap as a work rectangle, e.g. {0, 0, 40, 30} for the default 40 x 30 picture that
// Open makes.
TRect WholeOf(const TBitmap& B) { return {0, 0, B.Width(), B.Height()}; }

// The texture laid over the picture: tiled at Amount with red skipped, or
// as a tone.
void Texture(TBitmap& B, const char* Name, int Amount, bool Tiled, const TRect& R) {
  // ASSERT_TRUE in a void helper returns at once on failure, so an unknown texture name leaves B
  // as it was and the case's comparison then reports the mismatch too.
  TBitmap T;
  ASSERT_TRUE(TexturePicture(Name, T));
  // The texture pictures come as 1- or 4-bit bitmaps, as the size test checks, and are widened to
  // 24 bits here before the 24-bit routines read them.
  T.SetPixelFormat(pf24bit);
  // Tiled repeats the texture over R from the origin with red as the colour key; otherwise the
  // tone routine blends it at Amount.
  if (Tiled)
    TileBitmap24ColorKey(T, B, 0, 0, R, Amount, clRed, 7);
  else
    ApplyTextureTone24(T, B, R, Amount);
}

// Lambdas that read the untouched copy U are the ones whose routines need the picture as it was
// while they write into B; the others work in place and ignore it.
const std::vector<TDirectCase>& DirectCases() {
  using B_ = TBitmap;
  // Built once on the first call and shared by every later call; the lambdas capture nothing, so
  // the table holds no state between cases.
  static const std::vector<TDirectCase> Cases = {
      {"MenuFiltreAdoucir", miFiltre, "Adoucir",
       [](B_& B, const B_&, const TRect& R) { ConvolveMatrix3x3(B, MatSoftenMild, 100, R); }},
      {"MenuFiltreFlou", miFiltre, "Flou", [](B_& B, const B_&, const TRect& R) { BoxBlur3x3(B, R); }},
      {"MenuFiltreLisser", miFiltre, "Lisser", [](B_& B, const B_&, const TRect& R) { Smooth24(B, 100, R); }},
      {"MenuFiltreContoursNet", miFiltre, "Contours plus nets",
       [](B_& B, const B_& U, const TRect& R) { SharperContours24(B, U, R); }},
      {"MenuFiltreDurcir", miFiltre, "Plus net",
       [](B_& B, const B_&, const TRect& R) { ConvolveMatrix3x3(B, MatSharpen, 100, R); }},
      {"MenuFiltreFlouInt", miFiltre, "Flou intérieur",
       [](B_& B, const B_& U, const TRect& R) { InnerBlur24(B, U, R); }},
      {"MenuFiltreRelief1", miFiltre, "Relief adouci",
       [](B_& B, const B_&, const TRect& R) { ConvolveMatrix3x3(B, MatReliefMild, 100, R); }},
      {"MenuFiltreRelief2", miFiltre, "Relief",
       [](B_& B, const B_&, const TRect& R) { ConvolveMatrix3x3(B, MatRelief, 100, R); }},
      {"MenuFiltreContoursEncres", miFiltre, "Contours encrés",
       [](B_& B, const B_&, const TRect& R) { InkedContours24(B, R); }},
      // Without a mask the bitmap-and-mask kinds record the bitmap only.
      {"MenuFiltreBrume2", miFiltre, "Brume",
       [](B_& B, const B_&, const TRect& R) { Fog24(B, nullptr, clWhite, 50, R); }},
      {"MenuFiltreBrume1", miFiltre, "Brume",
       [](B_& B, const B_&, const TRect& R) { Fog24(B, nullptr, clBlack, 50, R); }},
      {"MenuFiltreFlouArt", miFiltre, "Flou artistique",
       [](B_& B, const B_& U, const TRect& R) {
         // A radius-12 blur, then the untouched copy laid back over it at opacity 33, so part of
         // the sharp picture shows through the blur.
         GaussianBlurRadius(B, 12, R);
         CopyRect24Opacity(U, WholeOf(U), B, 0, 0, R, 33);
       }},
      {"MenuFiltreFragmenter", miFiltre, "Fragmentation",
       [](B_& B, const B_& U, const TRect& R) { Fragment24(B, U, R); }},
      {"MenuFiltreVerre", miFiltre, "Verre", [](B_& B, const B_& U, const TRect& R) { Glass24(B, U, 7, R); }},
      {"MenuFiltreReflet", miFiltre, "Reflet dans l'eau",
       [](B_& B, const B_& U, const TRect& R) { WaterReflection24(U, B, 6, 10, clWhite, R); }},
      {"MenuFiltreDiffusion", miFiltre, "Diffusion", [](B_& B, const B_&, const TRect& R) { Diffuse24(B, 1, 0, R); }},
      {"MenuFiltreVieillir1", miFiltre, "Vieillir Noir et blanc",
       [](B_& B, const B_&, const TRect& R) { Aged(B, false, R); }},
      {"MenuFiltreVieillir2", miFiltre, "Vieillir Sépia", [](B_& B, const B_&, const TRect& R) { Aged(B, true, R); }},
      {"MenuFiltreVieillir3", miFiltre, "Photo ancienne", [](B_& B, const B_&, const TRect& R) { OldPhoto24(B, R); }},
      {"MenuFiltrePapier", miFiltre, "Papier gaufré",
       [](B_& B, const B_&, const TRect& R) { EmbossedPaper24(B, R); }},
      {"MenuFiltrePhotocopie", miFiltre, "Photocopie", [](B_& B, const B_&, const TRect& R) { Photocopy24(B, R); }},
      {"MenuFiltrePlatre", miFiltre, "Plâtre",
       [](B_& B, const B_&, const TRect& R) {
         // Order matters: the plaster matrix, then inversion, then grey, so the result is a grey
         // negative of the convolved picture.
         ConvolveMatrix3x3(B, MatPlaster, 100, R);
         Negative24(B, R);
         Grayscale24(B, R);
       }},
      {"MenuFiltreContoursCouleurs", miFiltre, "Contours en couleur",
       [](B_& B, const B_& U, const TRect& R) { ColorContours24(B, U, R); }},
      {"MenuFiltreContours", miFiltre, "Contours noirs",
       [](B_& B, const B_&, const TRect& R) { BlackContours24(B, 7, true, R); }},
      {"MenuFiltreCraie", miFiltre, "Craie blanche", [](B_& B, const B_&, const TRect& R) { WhiteChalk24(B, R); }},
      {"MenuFiltreTeinteSepia", miFiltre, "Sépia",
       [](B_& B, const B_&, const TRect& R) {
         // The same two steps that open the sepia aging sequence, without the contrast, noise and
         // relief that follow there.
         Grayscale24(B, R);
         GammaRGB24(B, 1.2, 1.0, 0.5, R);
       }},
      {"MenuFiltreSaturer", miFiltre, "Raviver les couleurs", [](B_& B, const B_&, const TRect& R) { Saturation24(B, 50, R); }},
      {"MenuFiltreDesaturer", miFiltre, "Ternir les couleurs",
       [](B_& B, const B_&, const TRect& R) { Saturation24(B, -70, R); }},
      {"MenuFiltreNuit", miFiltre, "Effet nuit",
       [](B_& B, const B_&, const TRect& R) {
         // Both night and sunset darken with the same overall gamma of 0.5 first; only the
         // per-channel gammas after it differ, blue lifted here, red strongly in the sunset case.
         Gamma24(B, 0.5, R);
         GammaRGB24(B, 0.6, 0.6, 1.1, R);
       }},
      {"MenuFiltreSoleil", miFiltre, "Effet coucher de soleil",
       [](B_& B, const B_&, const TRect& R) {
         Gamma24(B, 0.5, R);
         GammaRGB24(B, 3.0, 0.9, 0.9, R);
       }},
      {"MenuFiltreTeinteBleu", miFiltre, "Coloriser Bleu",
       [](B_& B, const B_&, const TRect& R) { Colorize(B, -5, -5, 30, R); }},
      {"MenuFiltreTeinteVert", miFiltre, "Coloriser Vert",
       [](B_& B, const B_&, const TRect& R) { Colorize(B, -5, 20, -5, R); }},
      {"MenuFiltreTeinteRouge", miFiltre, "Coloriser Rouge",
       [](B_& B, const B_&, const TRect& R) { Colorize(B, 30, -5, -5, R); }},
      {"MenuFiltreTeinteViolet", miFiltre, "Coloriser Violet",
       [](B_& B, const B_&, const TRect& R) { Colorize(B, 20, -5, 20, R); }},
      {"MenuFiltreTeinteJaune", miFiltre, "Coloriser Jaune",
       [](B_& B, const B_&, const TRect& R) { Colorize(B, 10, 10, -88, R); }},
      {"MenuLignes1", miFiltre, "Lignes de balayage",
       [](B_& B, const B_&, const TRect& R) { HorizontalStripes24(B, 1, 1, clBlack, 40, R); }},
      {"MenuLignes2", miFiltre, "Lignes de balayage",
       [](B_& B, const B_&, const TRect& R) { HorizontalStripes24(B, 1, 1, clWhite, 40, R); }},
      {"MenuTextureCraquelure", miFiltre, "Craquelure",
       [](B_& B, const B_&, const TRect& R) {
         // The crackle texture as a tone at 12, then the relief matrix at 77 rather than the 100
         // the other relief steps use.
         Texture(B, "TXT3", 12, false, R);
         ConvolveMatrix3x3(B, MatRelief, 77, R);
       }},
      {"MenuTextureMaillageFin", miFiltre, "Maillage fin",
       [](B_& B, const B_&, const TRect& R) { Texture(B, "TXT5", 22, true, R); }},
      {"MenuTextureMailleLarge", miFiltre, "Maillage large",
       [](B_& B, const B_&, const TRect& R) { Texture(B, "TXT6", 22, true, R); }},
      {"MenuTextureToile", miFiltre, "Vieille toile",
       [](B_& B, const B_&, const TRect& R) {
         // Two textures stacked, the fine mesh tiled and TXT8 as a tone, before the relief at 77.
         Texture(B, "TXT5", 17, true, R);
         Texture(B, "TXT8", 15, false, R);
         ConvolveMatrix3x3(B, MatRelief, 77, R);
       }},
      {"MenuTextureGres", miFiltre, "Grès",
       [](B_& B, const B_&, const TRect& R) {
         // Sandstone and grained paper share these first two steps; the paper case then blends the
         // untouched copy back at 77.
         Texture(B, "TXT1", 10, false, R);
         ConvolveMatrix3x3(B, MatRelief, 100, R);
       }},
      {"MenuTexturePapier", miFiltre, "Papier à grain",
       [](B_& B, const B_& U, const TRect& R) {
         Texture(B, "TXT1", 10, false, R);
         ConvolveMatrix3x3(B, MatRelief, 100, R);
         CopyRect24Opacity(U, WholeOf(U), B, 0, 0, R, 77);
       }},
      {"MenuTextureZebre", miFiltre, "Peau de zèbre", [](B_& B, const B_&, const TRect& R) { Texture(B, "TXT2", 12, false, R); }},
      {"MenuTextureGrille", miFiltre, "Grille",
       [](B_& B, const B_&, const TRect& R) { Texture(B, "TXT7", 33, false, R); }},
      {"MenuTextureZigzag", miFiltre, "Zigzag",
       [](B_& B, const B_&, const TRect& R) { Texture(B, "TXT4", 33, false, R); }},
      {"MenuReglageTonsSombres", miFiltre, "Renforcer les tons sombres",
       [](B_& B, const B_&, const TRect& R) { BandContrast24(B, 33, 0, 100, 100, R); }},
      {"MenuReglageTonsClairs", miFiltre, "Renforcer les tons clairs",
       [](B_& B, const B_&, const TRect& R) { BandContrast24(B, 33, 150, 255, 150, R); }},
      {"MenuReglageNegatif", miFiltre, "Négatif", [](B_& B, const B_&, const TRect& R) { Negative24(B, R); }},
      {"MenuReglageTramage", miFiltre, "Tramage",
       [](B_& B, const B_&, const TRect& R) { DitherFloydSteinberg24(B, R); }},
  };
  return Cases;
}

// Each test gets a started, shown main window; TearDown destroys it before the base fixture
// restores the file error handler, file dialog provider and locale that its SetUp replaced.
class MainFormFiltersTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  // A random picture whose values stay within Lo..Hi.
  TNewImgForm* Open(int W = 40, int H = 30, int Lo = 0, int Hi = 255) {
    // FillRandom with the fixed seed 7 makes every call with the same size give the same picture,
    // so reference and menu results start from identical pixels.
    TBitmap B(W, H);
    FillRandom(B, 7);
    for (int Y = 0; Y < H; ++Y)
      for (uint8_t *P = B.ScanLine(Y), *End = P + 3 * W; P < End; ++P) *P = uint8_t(Lo + *P * (Hi - Lo) / 255);
    return OpenBitmap(B);
  }
  TNewImgForm* OpenBitmap(const TBitmap& B) {
    // The pending events are processed right after opening so the new image window is set up
    // before the test reads LeFond or triggers items.
    TNewImgForm* W = Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
    QCoreApplication::processEvents();
    return W;
  }
  // The quick-adjust and filter buttons are actions on the fourth toolbar, found by object name; a
  // wrong name yields nullptr.
  QAction* Button(const char* Name) { return Form->ToolBar(3)->findChild<QAction*>(Name); }
  // The current undo item, or nullptr when nothing is in the history, which is why the first test
  // asserts it before reading flags.
  const TUndoItem* Step() { return Form->ListeUndo().CurrentUndo(); }
  std::unique_ptr<TMainForm> Form;
};

} // namespace

// Every case runs on the same opened picture: the reference is computed on a copy, the item is
// triggered, and Undo restores the picture before the next case.
TEST_F(MainFormFiltersTest, EachDirectFilterRunsItsSequenceInAStepOfItsKind) {
  Open();
  for (const TDirectCase& C : DirectCases()) {
    SCOPED_TRACE(C.Item);
    TBitmap Original, Expected;
    Original.Assign(Form->LeFond());
    Expected.Assign(Original);
    {
      // The seed lives only for this block, and the trigger below gets a fresh one with the same
      // value, so both runs draw the same random sequence.
      TFixedRandomize Fixed(11);
      C.Run(Expected, Original, WholeOf(Original));
    }
    QAction* Item = Form->MenuItem(C.Item);
    // Emitting aboutToShow runs the menus' enabling rules without opening them; without it,
    // isEnabled could reflect a state from before the picture or the last undo.
    Form->MenuNamed("MenuFiltre")->aboutToShow();
    Form->MenuNamed("MenuReglage")->aboutToShow();
    ASSERT_TRUE(Item->isEnabled());
    {
      TFixedRandomize Fixed(11);
      Item->trigger();
    }
    EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
    ASSERT_NE(Step(), nullptr);
    EXPECT_EQ(Form->ListeUndo().Count(), 1);
    EXPECT_EQ(Step()->GetFlag(2), C.Kind);
    EXPECT_EQ(Step()->Caption, QString::fromUtf8(C.Title));
    // The last filter keeps the triggering action and its title; Edit > Repeat reads these, as the
    // next test shows.
    EXPECT_EQ(Form->LastFilter().Sender, Item);
    EXPECT_EQ(Form->LastFilter().Caption, QString::fromUtf8(C.Title));
    // Undo gives the fixture back for the next item.
    Form->MenuItem("MenuEditionUndo")->trigger();
    // An ASSERT rather than an EXPECT, because a failed undo would leave every later case starting
    // from the wrong picture.
    ASSERT_TRUE(ImagesMatch(Form->LeFond(), Original));
  }
}

// The button runs the same command as the menu item and records the menu item as the sender, so
// Repeat applies the mild relief a second time; the expected picture is convolved twice and the
// history then holds two steps.
TEST_F(MainFormFiltersTest, TheButtonOfAFilterRunsItAsItsMenuItem) {
  Open();
  TBitmap Expected;
  Expected.Assign(Form->LeFond());
  ConvolveMatrix3x3(Expected, MatReliefMild, 100, WholeOf(Expected));
  Button("BtnRelief")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
  EXPECT_EQ(Step()->Caption, "Relief adouci");
  EXPECT_EQ(Form->LastFilter().Sender, Form->MenuItem("MenuFiltreRelief1"));
  Form->MenuNamed("MenuEdition")->aboutToShow();
  Form->MenuItem("MenuEditionRepeter")->trigger();
  ConvolveMatrix3x3(Expected, MatReliefMild, 100, WholeOf(Expected));
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
  EXPECT_EQ(Form->ListeUndo().Count(), 2);
}

// The Repeat item's text joins "Répéter" with the title stored by the last filter.
TEST_F(MainFormFiltersTest, ColorizeRepeatsUnderItsJoinedTitle) {
  Open();
  Form->MenuItem("MenuFiltreTeinteJaune")->trigger();
  Form->MenuNamed("MenuEdition")->aboutToShow();
  EXPECT_EQ(Form->MenuItem("MenuEditionRepeter")->text(), "Répéter Coloriser Jaune");
}

// The 20 x 16 layer is added at (4, 4) with a black mask lit only along its diagonal, then made
// current. Synchronize lets the form see it, and painting on alpha must be active for the fog to
// reach the mask as well.
TEST_F(MainFormFiltersTest, FogOnAMaskWhilePaintingOnAlphaFogsTheMaskAndUndoesBoth) {
  Open();
  TMyImageLayered& Img = Form->Image();
  TBitmap Layer(20, 16), Mask(20, 16, pf24bit, clBlack);
  FillRandom(Layer, 3);
  for (int Y = 0; Y < 16; ++Y) SetPx(Mask, Y, Y, Grey(200));
  Img.SetLayerIndex(Img.AddLayer(&Layer, &Mask, {4, 4}, 100, "Calque"));
  Form->LayerNav()->Synchronize(true);
  ASSERT_TRUE(Form->DessinerSurAlpha());
  TBitmap Bmp, Msk, ExpectedBmp, ExpectedMask;
  Bmp.Assign(Form->LeBitmap());
  Msk.Assign(Form->LeMasque());
  ExpectedBmp.Assign(Bmp);
  ExpectedMask.Assign(Msk);
  {
    // A single seeded block covers both the reference Fog24 on the bitmap and mask copies and the
    // menu item.
    TFixedRandomize Fixed(5);
    Fog24(ExpectedBmp, &ExpectedMask, clBlack, 50, WholeOf(Bmp));
    Form->MenuItem("MenuFiltreBrume1")->trigger();
  }
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), ExpectedBmp);
  EXPECT_IMAGES_MATCH(Form->LeMasque(), ExpectedMask);
  // With a mask being painted the step kind is miFiltreBM_D instead of the plain miFiltre the
  // bitmap-only fog records, and one Undo restores both bitmaps.
  EXPECT_EQ(Step()->GetFlag(2), miFiltreBM_D);
  Form->MenuItem("MenuEditionUndo")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Bmp);
  EXPECT_IMAGES_MATCH(Form->LeMasque(), Msk);
}

TEST_F(MainFormFiltersTest, EllipseKeepsTransparencyOutsideAndCannotBeFaded) {
  // On an opaque picture the corners take the palette's background colour.
  Open();
  ASSERT_NE(Form->Palette(), nullptr);
  // TColor keeps red in its low byte, so 0x20A040 reads back as red 0x40, green 0xA0 and blue 0x20
  // in the corner check below.
  Form->Palette()->SetColor(0x20A040, true);
  TBitmap Original, Expected;
  Original.Assign(Form->LeFond());
  Expected.Assign(Original);
  EllipseDistort24(Original, Expected, 0x20A040, WholeOf(Original), amBicubic);
  Form->MenuItem("MenuFiltreEllipse")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
  EXPECT_EQ(Px(Form->LeFond(), 0, 0), Rgb(0x40, 0xA0, 0x20));
  // The test expects flag 8 of the ellipse step to be 1, together with the fade item being
  // disabled once the Edit menu's rules have run.
  EXPECT_EQ(Step()->GetFlag(8), 1);
  Form->MenuNamed("MenuEdition")->aboutToShow();
  EXPECT_FALSE(Form->MenuItem("MenuAttenuer")->isEnabled());

  // On a layer with transparency the corners stay transparent and white.
  TMyImageLayered& Img = Form->Image();
  TBitmap Layer(30, 24), Mask(30, 24, pf24bit, clBlack);
  FillRandom(Layer, 4);
  // A 30 x 24 layer at (2, 2) whose mask is black except the single pixel at (15, 12) set to 255
  // before the filter; on such a layer the step records bitmap and mask (miFiltreBM).
  Img.SetLayerIndex(Img.AddLayer(&Layer, &Mask, {2, 2}, 100, "Calque"));
  Form->LayerNav()->Synchronize(true);
  SetPx(Form->LeMasque(), 15, 12, Grey(255));
  Form->MenuItem("MenuFiltreEllipse")->trigger();
  EXPECT_EQ(Step()->GetFlag(2), miFiltreBM);
  EXPECT_EQ(Px(Form->LeMasque(), 0, 0), Grey(255));
  EXPECT_EQ(Px(Form->LeBitmap(), 0, 0), Grey(255));
  EXPECT_EQ(Px(Form->LeMasque(), 15, 5), Grey(0));
}

// A flat 6 x 4 grey picture makes the pattern easy to read: the darkened texels are those with X +
// Y even, so (0, 0) is always among them.
TEST_F(MainFormFiltersTest, OnePixelInTwoDarkensACheckerboardAnchoredAtTheOrigin) {
  TBitmap Grey128(6, 4, pf24bit, 0x808080);
  OpenBitmap(Grey128);
  Form->MenuItem("MenuTexture12")->trigger();
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 6; ++X) {
      SCOPED_TRACE(testing::Message() << X << "," << Y);
      // 128 mixed 55 % towards black.
      EXPECT_EQ(Px(Form->LeFond(), X, Y), (X + Y) % 2 == 0 ? Grey(58) : Grey(128));
    }
}

TEST_F(MainFormFiltersTest, TexturePicturesHaveTheirSizesAndDepths) {
  struct TCase {
    const char* Name;
    int W, H;
    TPixelFormat Format;
  };
  // Checks each built-in texture's size and stored depth, and that after widening to 24 bits it is
  // neither empty of dark texels nor entirely dark.
  for (const TCase& C : {TCase{"TXT1", 32, 32, pf1bit},
                         {"TXT2", 96, 96, pf1bit},
                         {"TXT3", 96, 96, pf1bit},
                         {"TXT4", 8, 9, pf4bit},
                         {"TXT5", 6, 6, pf4bit},
                         {"TXT6", 20, 18, pf4bit},
                         {"TXT7", 9, 9, pf4bit},
                         {"TXT8", 135, 71, pf1bit}}) {
    SCOPED_TRACE(C.Name);
    TBitmap T;
    ASSERT_TRUE(TexturePicture(C.Name, T));
    EXPECT_EQ(T.Width(), C.W);
    EXPECT_EQ(T.Height(), C.H);
    EXPECT_EQ(T.PixelFormat(), C.Format);
    // Each draws something: black texels and others.
    T.SetPixelFormat(pf24bit);
    int Black = 0;
    for (int Y = 0; Y < C.H; ++Y)
      for (int X = 0; X < C.W; ++X) Black += Px(T, X, Y) == Grey(0) || Px(T, X, Y) == Grey(0x40);
    EXPECT_GT(Black, 0);
    EXPECT_LT(Black, C.W * C.H);
  }
  TBitmap None;
  // An unknown name returns false and leaves the bitmap empty.
  EXPECT_FALSE(TexturePicture("TXT9", None));
  EXPECT_TRUE(None.Empty());
}

// ---- Automatic corrections ---------------------------------------------------------------------------------------

namespace {

// A black border of one fifth around a centre of greys Lo..Hi.
TBitmap* FramedGreys(TBitmap& B, int Lo, int Hi) {
  // A 50 x 50 picture: the 30 x 30 centre spans 10..39 on both axes, so the border is 10 pixels on
  // each side.
  B.SetSize(50, 50);
  for (int Y = 0; Y < 50; ++Y)
    for (int X = 0; X < 50; ++X) {
      const bool Centre = X >= 10 && X < 40 && Y >= 10 && Y < 40;
      // The centre is a ramp over index (X - 10) + (Y - 10) * 30, from 0 at (10, 10) to 899 at
      // (39, 39); with Lo 40 and Hi 200, index 899 gives 200 and index 450 gives 40 + 72000 / 899
      // = 120.
      SetPx(B, X, Y, Centre ? Grey(Lo + (X - 10 + (Y - 10) * 30) * (Hi - Lo) / 899) : Grey(0));
    }
  // Returns its argument so a call can be passed straight to OpenBitmap.
  return &B;
}

} // namespace

// The range is measured only in the centre, {10, 10, 40, 40}, so the black border does not count:
// 40..200 is stretched to 0..255 over the whole image, and the centre's last pixel, 200, reaches
// 255.
TEST_F(MainFormFiltersTest, EqualizeStretchesTheCentresRangeOverTheWholeImage) {
  TBitmap B(50, 50);
  OpenBitmap(*FramedGreys(B, 40, 200));
  TBitmap Expected;
  Expected.Assign(Form->LeFond());
  uint8_t Min = 0, Max = 0;
  LuminanceMinMax24(Expected, {10, 10, 40, 40}, Min, Max);
  Levels24(Expected, 1.0, Min, Max, 0, 255, WholeOf(Expected));
  Form->MenuItem("MenuReglageEgalisation")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
  EXPECT_EQ(Px(Form->LeFond(), 39, 39), Grey(255));
  EXPECT_EQ(Step()->Caption, "Egalisation automatique");
}

// For each picture the command must leave the pixels, the history and the last filter untouched,
// and the window is closed before the next one opens.
TEST_F(MainFormFiltersTest, EqualizeLeavesNoTraceWhenThereIsNothingToStretch) {
  // The full range already, a flat picture, a selection beside a small layer.
  TBitmap Full(50, 50);
  FramedGreys(Full, 0, 255);
  TBitmap Flat(50, 50, pf24bit, 0x646464);
  for (TBitmap* B : {&Full, &Flat}) {
    TNewImgForm* W = OpenBitmap(*B);
    Form->MenuItem("MenuReglageEgalisation")->trigger();
    EXPECT_IMAGES_MATCH(Form->LeFond(), *B);
    EXPECT_EQ(Form->ListeUndo().Count(), 0);
    EXPECT_FALSE(Form->LastFilter().Event);
    Form->FermerImage(W, true);
  }
  Open(50, 50, 40, 200);
  TBitmap Small(5, 5);
  FillRandom(Small, 9);
  // A 5 x 5 layer at the origin without a mask becomes current, and the selection then set at
  // 20..40 lies wholly outside it, so neither equalize nor auto contrast has anything to work on.
  Form->Image().SetLayerIndex(Form->Image().AddLayer(&Small, nullptr, {0, 0}, 100, "Calque"));
  Form->LayerNav()->Synchronize(true);
  Form->MenuSelToutClick();
  Form->Sel()->SetBmpSelRect({20, 20, 40, 40});
  for (const char* Item : {"MenuReglageEgalisation", "MenuReglageCtrAuto"}) {
    Form->MenuItem(Item)->trigger();
    EXPECT_EQ(Form->ListeUndo().Count(), 0) << Item;
  }
}

// Alternating pixels make each channel's mean plain: red (123 + 143) / 2 = 133, green (90 + 110) /
// 2 = 100 and blue (140 + 160) / 2 = 150, so the expected gammas are 1.0, 1.33 and about 0.887,
// and red at (0, 0) stays 143.
TEST_F(MainFormFiltersTest, AutoLevelsMovesEachMidToneMeanTowards133) {
  // Red's mid-tones average 133 already, green's 100, blue's 150.
  TBitmap B(20, 20);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) SetPx(B, X, Y, X % 2 ? Rgb(123, 90, 140) : Rgb(143, 110, 160));
  OpenBitmap(B);
  TBitmap Expected;
  Expected.Assign(B);
  GammaRGB24(Expected, 1.0, 133.0 / 100, 133.0 / 150, WholeOf(B));
  Button("BtnAutoNiv")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
  EXPECT_EQ(Px(Form->LeFond(), 0, 0).Red, 143);
  EXPECT_EQ(Form->LastFilter().Sender, Form->MenuItem("MenuReglageNivAuto"));
}

// Here the command records one step even though nothing changes, yet leaves no event to repeat.
TEST_F(MainFormFiltersTest, AutoLevelsWithoutMidTonesKeepsAnEmptyStepAndNoRepeat) {
  TBitmap B(20, 20, pf24bit, 0x10C080); // blue 16: no mid-tone in blue
  OpenBitmap(B);
  Form->MenuItem("MenuReglageNivAuto")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeFond(), B);
  EXPECT_EQ(Form->ListeUndo().Count(), 1);
  EXPECT_FALSE(Form->LastFilter().Event);
}

TEST_F(MainFormFiltersTest, AutoContrastSharesTheBandsByTheirTones) {
  // As many dark as mid pixels and no light one: the dark band keeps its
  // contrast, the light band gains (50 - 0) / 2.
  TBitmap B(20, 20);
  // Odd X + Y gives grey 40, the others 120 + Y, that is 120..139.
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) SetPx(B, X, Y, (X + Y) % 2 ? Grey(40) : Grey(120 + Y));
  OpenBitmap(B);
  TBitmap Expected;
  Expected.Assign(B);
  BandContrast24(Expected, 25, 128, 255, 128, WholeOf(B));
  Form->MenuItem("MenuReglageCtrAuto")->trigger();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
  // (1, 0) is one of the dark pixels; only the light band's contrast rises.
  EXPECT_EQ(Px(Form->LeFond(), 1, 0), Grey(40));
  EXPECT_EQ(Form->ListeUndo().Count(), 1);
}

// ---- Quick-adjust buttons -------------------------------------------------------------------------------------------

TEST_F(MainFormFiltersTest, QuickPlusThenMinusGivesBackTheImageAndTheHistory) {
  // Each pass opens a fresh picture and blurs it first, so the history holds one known step
  // ("Flou") that the cancelled quick steps must fall back to.
  for (const auto& [Minus, Plus] : {std::pair{"BtnLumMoins", "BtnLumPlus"}, std::pair{"BtnColMoins", "BtnColPlus"},
                                    std::pair{"BtnCtrMoins", "BtnCtrPlus"}, std::pair{"BtnGamMoins", "BtnGamPlus"}}) {
    SCOPED_TRACE(Plus);
    TNewImgForm* W = Open();
    Form->MenuItem("MenuFiltreFlou")->trigger();
    TBitmap Before;
    Before.Assign(Form->LeFond());
    Button(Plus)->trigger();
    EXPECT_EQ(Form->ListeUndo().Count(), 2);
    EXPECT_EQ(Step()->Caption, Button(Plus)->text());
    EXPECT_FALSE(ImagesMatch(Form->LeFond(), Before));
    // Two presses of plus and two of minus: each minus removes the latest plus step rather than
    // adding one, leaving the blurred picture and nothing to redo.
    Button(Plus)->trigger();
    Button(Minus)->trigger();
    Button(Minus)->trigger();
    EXPECT_IMAGES_MATCH(Form->LeFond(), Before);
    EXPECT_EQ(Form->ListeUndo().Count(), 1);
    EXPECT_EQ(Step()->Caption, "Flou");
    EXPECT_EQ(Form->ListeUndo().NextUndo(), nullptr);
    // No more steps of the other button: the minus step applies.
    Button(Minus)->trigger();
    EXPECT_EQ(Form->ListeUndo().Count(), 2);
    EXPECT_EQ(Step()->Caption, Button(Minus)->text());
    Form->FermerImage(W, true);
  }
}

// Contrast plus removes the contrast minus step just before it; after select-all and hiding the
// selection, colour minus no longer removes colour plus and adds its own step.
TEST_F(MainFormFiltersTest, AQuickStepIsNotCancelledByAnotherPairOrAfterTheSelectionChanged) {
  Open();
  Button("BtnColPlus")->trigger();
  Button("BtnCtrMoins")->trigger();
  EXPECT_EQ(Form->ListeUndo().Count(), 2);

  Button("BtnCtrPlus")->trigger(); // cancels the contrast step
  EXPECT_EQ(Form->ListeUndo().Count(), 1);
  Form->MenuSelToutClick();
  Form->MasquerSelection();
  Button("BtnColMoins")->trigger();
  EXPECT_EQ(Form->ListeUndo().Count(), 2);
  EXPECT_EQ(Step()->Caption, Button("BtnColMoins")->text());
}

TEST_F(MainFormFiltersTest, AfterTheSelectionMovesTheOppositeQuickButtonAdjustsTheNewArea) {
  TNewImgForm* W = Open();
  W->Sel->SetBmpSelRect({4, 4, 14, 14});
  Form->AfficherSelection();
  Button("BtnLumPlus")->trigger();
  // The selection nudged with the arrow keys, as a person does it.
  QWidget* View = W->Image;
  View->setFocus();
  // Twenty right-arrow presses move the selection's left edge from 4 to 24, one pixel per press.
  for (int I = 0; I < 20; ++I) QTest::keyClick(View, Qt::Key_Right);
  ASSERT_EQ(W->Sel->BmpSelRect().Left, 24);
  TBitmap Before;
  Before.Assign(Form->LeFond());
  // Since the selection moved, minus adds its own step on the new area instead of taking back the
  // earlier plus step.
  Button("BtnLumMoins")->trigger();
  EXPECT_EQ(Form->ListeUndo().Count(), 2);
  EXPECT_EQ(Step()->Caption, Button("BtnLumMoins")->text());
  // The first area keeps its brighter pixels; the new one is darker.
  EXPECT_EQ(Px(Form->LeFond(), 5, 5), Px(Before, 5, 5));
  EXPECT_NE(Px(Form->LeFond(), 25, 5), Px(Before, 25, 5));
}

// ---- Every enabled item does something ----------------------------------------------------------------------------

namespace {

// Recursive, so Items holds only leaf actions of every visible submenu; separators and hidden
// items are left out.
void CollectItems(QMenu* Menu, QList<QAction*>& Items) {
  for (QAction* Item : Menu->actions()) {
    if (Item->isSeparator() || !Item->isVisible()) continue;
    if (Item->menu())
      CollectItems(Item->menu(), Items);
    else
      Items << Item;
  }
}

// The visible top-level windows, a snapshot the test subtracts from a later one to find dialogs an
// item opened.
QSet<QWidget*> ShownWindows() {
  QSet<QWidget*> Shown;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible()) Shown.insert(W);
  return Shown;
}

} // namespace

TEST_F(MainFormFiltersTest, NoEnabledItemOfTheFilterAndAdjustMenusDoesNothing) {
  // Message boxes raised by the items are answered from the fixture's queue instead of waiting.
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  int Tried = 0;
  Open(48, 40, 30, 220);
  TBitmap Fixture;
  Fixture.Assign(Form->LeFond());
  for (const char* Top : {"MenuFiltre", "MenuReglage"}) {
    QList<QAction*> Items;
    CollectItems(Form->MenuNamed(Top), Items);
    for (QAction* Item : Items) {
      SCOPED_TRACE(Item->objectName().toStdString());
      // The fixture as it was, without history or selection.
      Form->LeFond().Assign(Fixture);
      Form->ListeUndo().Clear();
      Form->MasquerSelection();
      Form->RefreshBitmap();
      Form->MenuNamed(Top)->aboutToShow();
      if (!Item->isEnabled()) continue;
      ++Tried;
      TBitmap Before;
      Before.Assign(Form->LeFond());
      const QSet<QWidget*> Shown = ShownWindows();
      const int Steps = Form->ListeUndo().Count();
      // A dialog that waits for its answer is closed as soon as it shows.
      QSet<QWidget*> Opened;
      // Collects and closes any window shown since the snapshot; an item that opens a modal dialog
      // runs its own event loop, where the timer below still fires every 10 ms.
      const auto CloseNew = [&] {
        for (QWidget* Dialog : ShownWindows() - Shown) {
          Opened.insert(Dialog);
          Dialog->close();
        }
      };
      QTimer Closer;
      QObject::connect(&Closer, &QTimer::timeout, CloseNew);
      Closer.start(10);
      Item->trigger();
      QCoreApplication::processEvents();
      Closer.stop();
      // Measured before the final CloseNew, so closing a dialog cannot count as a change; an item
      // passes when it changes pixels or the step count, or opens a window.
      const bool Changed = !ImagesMatch(Form->LeFond(), Before) || Form->ListeUndo().Count() != Steps;
      CloseNew();
      EXPECT_TRUE(Changed || !Opened.isEmpty());
      QCoreApplication::processEvents();
      // The form's dialogue pointer is cleared so the next item does not see the dialog just
      // closed.
      Form->SetDialogueForm(nullptr);
    }
  }
  // Guards against the rules disabling most items, which would let the loop pass while trying
  // almost nothing.
  EXPECT_GT(Tried, 100);
}
