// The Image menu's direct commands through their items on a real image
// window: the colour modes, the flips and turns of the background or of
// every layer, the two crops, the automatic transparency and the duplicate.
// Each change is undone back to the exact original and redone to the exact
// result through the Edit menu.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "../support/Pixels.h"
#include "../support/WaitFor.h"
#include "document/MyImageLayered.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/SelectionControl.h"
#include "filters/ui/IndexForm.h"
#include "i18n/LibLang.h"
#include "ui/DlgMain.h"
#include "ui/SpinEdit.h"

#include <QAction>
#include <QPushButton>

#include <cctype>
#include <functional>
#include <vector>

namespace {

// The image is 40 x 30. Inner's Right and Bottom lie just outside it: the transparency case
// expects the pixel at Inner.Right to be outside the selection. So Inner covers columns 6 to 29
// and rows 5 to 21, a 24 x 17 area.
constexpr int W = 40, H = 30;
constexpr TRect Inner{6, 5, 30, 22};
constexpr TColor Key = 0xDCEDCE;      // the automatic transparency's key
constexpr TColor KeyMoved = 0xDCEACE; // pixels of that colour that stay opaque

// TColor keeps red in its low byte, green in the next and blue in the third. For example, 0x123456
// gives red 0x56, green 0x34 and blue 0x12.
TRGB FromColor(TColor C) { return Rgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// Builds a new 24-bit bitmap filled by FillRandom from Seed. The background, the added layer, the
// border noise and the text layer use seeds 3, 9, 5 and 2.
PBitmap Random(int Width, int Height, unsigned Seed) {
  auto B = std::make_unique<TBitmap>(Width, Height, pf24bit);
  FillRandom(*B, Seed);
  return B;
}

// A grey mask: Outside everywhere, Within inside R.
PBitmap MaskOf(int Width, int Height, const TRect& R, int Outside, int Within) {
  // In these masks 255 marks the transparent part. AddLayer's mask makes rows 0 to 2 of the layer
  // transparent, and the checks after a flip look for those rows.
  auto M = std::make_unique<TBitmap>(Width, Height, pf24bit);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) SetPx(*M, X, Y, Grey(PtInRect(R, {X, Y}) ? Within : Outside));
  return M;
}

// What a command may change of one layer, and of the image.
struct TLayerState {
  // Owned copies made by StateOf, so a later command can't change a snapshot already taken.
  PBitmap Bitmap, Mask;
  TPoint Pos;
  bool Visible;
  int Opacity;
  bool Transparent;
  TColor TransparentColor;
};
// Colors holds NbCouleurs, so a change of colour mode shows up when two states are compared.
struct TImageState {
  std::vector<TLayerState> Layers;
  int Colors;
};

// The fixture's members are open to the table of cases below.
class MainFormImageTest : public MainFormFixture {
public:
  using MainFormFixture::Copy;
  // Each test starts on one 40 x 30 image window opened in 256 colours. The ASSERT stops the test
  // before any item is triggered on a frame without an image.
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    Window = Form->NouvelleImage(nullptr, Random(W, H, 3).get(), QString(), srcNew, 256);
    ASSERT_TRUE(Form->UneImage());
  }
  // The form is released before the fixture's own teardown runs, so the main window and its image
  // windows are gone by then.
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  // Fires the item with that object name through the fixture's TriggerItem, the same path a click
  // on the menu takes.
  void Trigger(const QString& Name) { TriggerItem(*Form, Form->MenuItem(Name), Name); }
  TMyImageLayered& Img() { return Form->Image(); }
  // Layer 0 is the background in every case below. LeFond() is read as its bitmap.
  TLayerItem& Bkg() { return Img().Layers()[0]; }
  // The number of steps in the active window's undo list. The tests compare it before and after a
  // command to see whether a step was recorded.
  int UndoCount() const { return Form->ListeUndo().Count(); }
  // A second layer of 5 x 7 at (5, 6), half of it transparent.
  void AddLayer() {
    // The layer covers columns 5 to 9 and rows 6 to 12 at opacity 100. Synchronize lets the layer
    // navigator see it before any command reads the current layer.
    Img().AddLayer(Random(5, 7, 9).get(), MaskOf(5, 7, {0, 0, 5, 3}, 0, 255).get(), {5, 6}, 100, "#1");
    Form->LayerNav()->Synchronize(true);
  }
  // The rectangle is in bitmap coordinates. AfficherSelection makes it the visible selection that
  // the crop and transparency commands use.
  void SelectRect(const TRect& R) {
    Form->Sel()->SetBmpSelRect(R);
    Form->AfficherSelection();
  }
  std::unique_ptr<TMainForm> Form;
  TNewImgForm* Window = nullptr;
};

TImageState StateOf(TMainForm& F) {
  TImageState S{{}, F.NbCouleurs()};
  const TLayerList& Layers = F.Image().Layers();
  for (int I = 0; I < Layers.Count(); ++I) {
    const TLayerItem& L = Layers[I];
    S.Layers.push_back({MainFormImageTest::Copy(L.Bitmap()), MainFormImageTest::Copy(L.Mask()), L.Pos, L.Visible,
                        L.Opacity, L.Bitmap().Transparent, L.Bitmap().TransparentColor()});
  }
  return S;
}

// SCOPED_TRACE tags every failure with the stage ("undone", "redone") and the layer index.
void ExpectSameState(const TImageState& Actual, const TImageState& Expected, const std::string& When) {
  SCOPED_TRACE(When);
  EXPECT_EQ(Actual.Colors, Expected.Colors);
  ASSERT_EQ(Actual.Layers.size(), Expected.Layers.size());
  for (size_t I = 0; I < Actual.Layers.size(); ++I) {
    const TLayerState &A = Actual.Layers[I], &E = Expected.Layers[I];
    SCOPED_TRACE("layer " + std::to_string(I));
    EXPECT_IMAGES_MATCH(*A.Bitmap, *E.Bitmap);
    // Masks are compared only when the expected one has content. The transparent colour is
    // compared only when transparency is on, since it is not meaningful otherwise.
    ASSERT_EQ(A.Mask->Empty(), E.Mask->Empty());
    if (!E.Mask->Empty()) EXPECT_IMAGES_MATCH(*A.Mask, *E.Mask);
    EXPECT_EQ(A.Pos, E.Pos);
    EXPECT_EQ(A.Visible, E.Visible);
    EXPECT_EQ(A.Opacity, E.Opacity);
    EXPECT_EQ(A.Transparent, E.Transparent);
    if (E.Transparent) EXPECT_EQ(A.TransparentColor, E.TransparentColor);
  }
}

// One command: how the image is prepared, and what must hold afterwards
// (Before is the image as it was).
struct TImageCase {
  // Name gives the readable test name. Item is the object name of the menu item to trigger.
  // Prepare may be null.
  const char* Name;
  const char* Item;
  std::function<void(MainFormImageTest&)> Prepare;
  std::function<void(MainFormImageTest&, const TImageState& Before)> Check;
};

// Lets gtest print a failing parameter as its item and name instead of raw bytes.
void PrintTo(const TImageCase& C, std::ostream* Out) { *Out << C.Item << ": " << C.Name; }

const TLayerState& BkgOf(const TImageState& S) { return S.Layers[0]; }

// The expected background after a flip or a turn: pixel (X, Y) of the
// result comes from Source(X, Y) of the background before.
void ExpectBackgroundMapped(TMainForm& F, const TImageState& Before, int RW, int RH,
                            const std::function<TPoint(int, int)>& Source) {
  // ASSERT stops at the first wrong pixel rather than reporting the rest of the image.
  const TBitmap& B = F.LeFond();
  ASSERT_EQ(B.Width(), RW);
  ASSERT_EQ(B.Height(), RH);
  for (int Y = 0; Y < RH; ++Y)
    for (int X = 0; X < RW; ++X) {
      const TPoint P = Source(X, Y);
      ASSERT_EQ(Px(B, X, Y), Px(*BkgOf(Before).Bitmap, P.X, P.Y)) << X << "," << Y;
    }
}

// The background with a white border around random pixels in Inner.
void WhiteBorder(MainFormImageTest& T) {
  // Columns 0 to 5 and 30 to 39, and rows 0 to 4 and 22 to 29, become white. Only Inner keeps
  // noise, so the automatic crop has exactly Inner to find.
  TBitmap& B = T.Form->LeFond();
  const PBitmap Noise = Random(W, H, 5);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) SetPx(B, X, Y, PtInRect(Inner, {X, Y}) ? Px(*Noise, X, Y) : Grey(255));
}

// Result pixel (X, Y) must equal source pixel (X + Left, Y + Top). For Inner, result (0, 0) comes
// from (6, 5) of the background before.
void ExpectCroppedTo(MainFormImageTest& T, const TImageState& Before, const TRect& R) {
  const TBitmap& B = T.Form->LeFond();
  ASSERT_EQ(B.Width(), R.Width());
  ASSERT_EQ(B.Height(), R.Height());
  for (int Y = 0; Y < R.Height(); ++Y)
    for (int X = 0; X < R.Width(); ++X)
      ASSERT_EQ(Px(B, X, Y), Px(*BkgOf(Before).Bitmap, X + R.Left, Y + R.Top)) << X << "," << Y;
}

// Each entry is run by the parameterised test below, which also checks undo and redo. The checks
// here cover only the changed image.
const TImageCase ImageCases[] = {
    {"vertical symmetry of the background reverses its rows", "MenuImageSymHoriz1", nullptr,
     [](MainFormImageTest& T, const TImageState& B) {
       // Row Y takes row H - 1 - Y, so row 0 of the result is row 29 of the original.
       ExpectBackgroundMapped(*T.Form, B, W, H, [](int X, int Y) { return TPoint{X, H - 1 - Y}; });
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->Caption, "Symétrie verticale");
     }},
    {"horizontal symmetry of the background reverses its columns", "MenuImageSymVerti1", nullptr,
     [](MainFormImageTest& T, const TImageState& B) {
       ExpectBackgroundMapped(*T.Form, B, W, H, [](int X, int Y) { return TPoint{W - 1 - X, Y}; });
     }},
    {"a clockwise quarter turn of the background", "MenuImageRot90_1", nullptr,
     [](MainFormImageTest& T, const TImageState& B) {
       // The result is 30 wide and 40 tall. Pixel (X, Y) comes from (Y, 29 - X), so the result's
       // top-left is the old bottom-left (0, 29).
       ExpectBackgroundMapped(*T.Form, B, H, W, [](int X, int Y) { return TPoint{Y, H - 1 - X}; });
     }},
    {"an anticlockwise quarter turn of the background", "MenuImageRot270_1", nullptr,
     [](MainFormImageTest& T, const TImageState& B) {
       // The result's top-left comes from the old top-right (39, 0).
       ExpectBackgroundMapped(*T.Form, B, H, W, [](int X, int Y) { return TPoint{W - 1 - Y, X}; });
     }},
    {"a half turn of the background", "MenuImageRot180_1", nullptr,
     [](MainFormImageTest& T, const TImageState& B) {
       ExpectBackgroundMapped(*T.Form, B, W, H, [](int X, int Y) { return TPoint{W - 1 - X, H - 1 - Y}; });
     }},
    {"a vertical symmetry of every layer keeps the layer in its place", "MenuImageSymHoriz2",
     [](MainFormImageTest& T) { T.AddLayer(); },
     [](MainFormImageTest& T, const TImageState&) {
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->GetFlag(7), 1);
       // The layer filled rows 6 to 12. Mirrored in a 30-row image, it fills rows 17 to 23, so its
       // top becomes 30 - 6 - 7 = 17 while X stays 5.
       EXPECT_EQ(T.Img().Layers()[1].Pos, (TPoint{5, H - 6 - 7}));
       // The transparent top rows are now at the bottom.
       EXPECT_EQ(Px(T.Img().Layers()[1].Mask(), 0, 6), Grey(255));
       EXPECT_EQ(Px(T.Img().Layers()[1].Mask(), 0, 0), Grey(0));
     }},
    // A turn's step keeps the layer above in a record of its own.
    {"a clockwise quarter turn of every layer keeps each layer", "MenuImageRot90_2",
     [](MainFormImageTest& T) { T.AddLayer(); },
     [](MainFormImageTest& T, const TImageState& B) {
       // One entry for the single layer above the background.
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->UndoList().Count(), 1);
       ExpectBackgroundMapped(*T.Form, B, H, W, [](int X, int Y) { return TPoint{Y, H - 1 - X}; });
       const TLayerItem& L = T.Img().Layers()[1];
       // The 5 x 7 layer becomes 7 x 5. Its new X is 30 - (6 + 7) = 17, the distance from its
       // bottom edge to the image's bottom, and its new Y is its old X, 5.
       EXPECT_EQ(L.Pos, (TPoint{H - (6 + 7), 5}));
       EXPECT_EQ(L.Bitmap().Width(), 7);
       EXPECT_EQ(L.Bitmap().Height(), 5);
     }},
    {"an anticlockwise quarter turn of every layer keeps each layer", "MenuImageRot270_2",
     [](MainFormImageTest& T) { T.AddLayer(); },
     [](MainFormImageTest& T, const TImageState&) {
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->UndoList().Count(), 1);
       // Turned the other way, the new X is the old top, 6. The new Y is 40 - (5 + 5) = 30, the
       // distance from the layer's right edge to the image's right edge.
       EXPECT_EQ(T.Img().Layers()[1].Pos, (TPoint{6, W - (5 + 5)}));
     }},
    {"a half turn of every layer", "MenuImageRot180_2", [](MainFormImageTest& T) { T.AddLayer(); },
     [](MainFormImageTest& T, const TImageState&) {
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->UndoList().Count(), 1);
       // The half turn mirrors both axes: (40 - 10, 30 - 13) = (30, 17).
       EXPECT_EQ(T.Img().Layers()[1].Pos, (TPoint{W - 10, H - 13}));
     }},
    {"16 million colours drop the background's alpha, opacity and hiding", "MenuModeRGB",
     [](MainFormImageTest& T) {
       // The background gets a transparent border, opacity 40 and is hidden. Three changes that
       // RGB must each undo, and the undo must bring each one back.
       T.Bkg().Mask().Assign(*MaskOf(W, H, Inner, 255, 0));
       T.Bkg().Opacity = 40;
       T.AddLayer(); // something must show while the background is hidden
       T.Bkg().Visible = false;
     },
     [](MainFormImageTest& T, const TImageState& B) {
       EXPECT_TRUE(T.Bkg().Mask().Empty());
       EXPECT_EQ(T.Bkg().Opacity, 100);
       EXPECT_TRUE(T.Bkg().Visible);
       EXPECT_EQ(T.Form->NbCouleurs(), 16777216);
       // Only the layer settings change; the background's pixels stay as they were.
       EXPECT_IMAGES_MATCH(T.Bkg().Bitmap(), *BkgOf(B).Bitmap);
     }},
    {"RGB + alpha makes the transparent colour a mask", "MenuModeRGBA",
     [](MainFormImageTest& T) {
       // Row 2 is painted in the transparent colour. After the change its pixels must be
       // transparent in the mask (255) while row 3 stays opaque (0).
       for (int X = 0; X < W; ++X) SetPx(T.Form->LeFond(), X, 2, FromColor(0x123456));
       T.Form->LeFond().SetTransparentColor(0x123456);
       T.Form->LeFond().Transparent = true;
     },
     [](MainFormImageTest& T, const TImageState&) {
       EXPECT_FALSE(T.Form->LeFond().Transparent);
       ASSERT_FALSE(T.Bkg().Mask().Empty());
       EXPECT_EQ(Px(T.Bkg().Mask(), 7, 2), Grey(255));
       EXPECT_EQ(Px(T.Bkg().Mask(), 7, 3), Grey(0));
       EXPECT_EQ(T.Form->NbCouleurs(), 16777216);
     }},
    {"crop to the visible selection shifts the other layers", "MenuImageRecadrer",
     [](MainFormImageTest& T) {
       // The layer starts at (5, 6). Cropping to Inner moves it by (-6, -5) to (-1, 1).
       T.AddLayer();
       T.SelectRect(Inner);
     },
     [](MainFormImageTest& T, const TImageState& B) {
       ExpectCroppedTo(T, B, Inner);
       EXPECT_EQ(T.Img().Layers()[1].Pos, (TPoint{5 - Inner.Left, 6 - Inner.Top}));
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->Caption, "Recadrer l'image");
     }},
    {"crop from the selection's popup on a layer crops only the layer", "PopSelRecadrer",
     [](MainFormImageTest& T) {
       // Layer 1 is made current both in the image and in the navigator before the popup's crop,
       // so the crop applies to it.
       T.AddLayer();
       T.Img().SetLayerIndex(1);
       T.Form->LayerNav()->ResetLayerIndex();
       T.SelectRect({6, 8, 20, 20});
     },
     [](MainFormImageTest& T, const TImageState& B) {
       const TLayerItem& L = T.Img().Layers()[1];
       EXPECT_EQ(L.Pos, (TPoint{6, 8}));
       EXPECT_EQ(L.Bitmap().Width(), 4);
       EXPECT_EQ(L.Bitmap().Height(), 5);
       EXPECT_EQ(Px(L.Bitmap(), 0, 0), Px(*B.Layers[1].Bitmap, 1, 2));
       EXPECT_EQ(T.Form->LeFond().Width(), W);
       EXPECT_FALSE(T.Form->Sel()->Visible());
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->Caption, "Recadrer le calque");
     }},
    {"automatic crop takes the uniform border off", "MenuImageRecadrerAuto",
     [](MainFormImageTest& T) {
       // The border is made before the layer is added, so only the background's pixels decide the
       // crop.
       WhiteBorder(T);
       T.AddLayer();
     },
     [](MainFormImageTest& T, const TImageState& B) {
       ExpectCroppedTo(T, B, Inner);
       EXPECT_EQ(T.Img().Layers()[1].Pos, (TPoint{5 - Inner.Left, 6 - Inner.Top}));
     }},
    // The background's mask decides, not the current layer's.
    {"automatic crop of an image with alpha takes the transparent border off", "MenuImageRecadrerAuto",
     [](MainFormImageTest& T) {
       // An empty rectangle gives an all-zero mask, so the current layer itself has no transparent
       // border to find.
       T.Bkg().Mask().Assign(*MaskOf(W, H, Inner, 255, 0));
       T.AddLayer();
       T.Img().Layers()[1].Mask().Assign(*MaskOf(5, 7, {}, 0, 0));
       T.Img().SetLayerIndex(1);
       T.Form->LayerNav()->ResetLayerIndex();
     },
     [](MainFormImageTest& T, const TImageState& B) {
       ExpectCroppedTo(T, B, Inner);
       // The mask is cropped along with the pixels. Its new corner is Inner's old corner, which
       // was opaque (0).
       EXPECT_EQ(T.Bkg().Mask().Width(), Inner.Width());
       EXPECT_EQ(Px(T.Bkg().Mask(), 0, 0), Grey(0));
     }},
    {"automatic transparency outside the selection", "MenuImageTransAutoExt",
     [](MainFormImageTest& T) {
       // One pixel inside the selection already has the key's colour, to see how the command
       // treats it.
       SetPx(T.Form->LeFond(), 10, 10, FromColor(Key));
       T.SelectRect(Inner);
     },
     [](MainFormImageTest& T, const TImageState& B) {
       // Every pixel outside the selection takes the key: (0, 0) and (30, 12), which lies just
       // right of Inner. Pixel (20, 12), inside, keeps its old value.
       const TBitmap& Bmp = T.Form->LeFond();
       EXPECT_TRUE(Bmp.Transparent);
       EXPECT_EQ(Bmp.TransparentColor(), Key);
       EXPECT_EQ(Px(Bmp, 0, 0), FromColor(Key));
       EXPECT_EQ(Px(Bmp, Inner.Right, 12), FromColor(Key));
       // A pixel of the key's colour inside stays opaque, moved off the key.
       EXPECT_EQ(Px(Bmp, 10, 10), FromColor(KeyMoved));
       EXPECT_EQ(Px(Bmp, 20, 12), Px(*BkgOf(B).Bitmap, 20, 12));
       EXPECT_EQ(T.Form->ListeUndo().CurrentUndo()->Caption, "Transparence automatique");
     }},
    {"automatic transparency inside the selection keeps a key already set", "MenuImageTransAutoIn",
     [](MainFormImageTest& T) {
       // A key is set before the command. The inside pixel (10, 10) must take that key, not Key,
       // while outside (0, 0) keeps its pixel.
       T.Form->LeFond().SetTransparentColor(0x010203);
       T.Form->LeFond().Transparent = true;
       T.SelectRect(Inner);
     },
     [](MainFormImageTest& T, const TImageState& B) {
       const TBitmap& Bmp = T.Form->LeFond();
       EXPECT_EQ(Bmp.TransparentColor(), TColor(0x010203));
       EXPECT_EQ(Px(Bmp, 10, 10), FromColor(0x010203));
       EXPECT_EQ(Px(Bmp, 0, 0), Px(*BkgOf(B).Bitmap, 0, 0));
     }},
};

// Adds the parameter from ImageCases to the fixture, so each case gets a fresh image window from
// SetUp.
class MainFormImageCommandTest : public MainFormImageTest, public ::testing::WithParamInterface<TImageCase> {};

} // namespace

// Before is taken after Prepare, so undo must return to the prepared image, not the plain random
// one.
TEST_P(MainFormImageCommandTest, ChangesTheImageThenUndoRestoresItExactly) {
  const TImageCase& C = GetParam();
  // Dialogues go through Messages while this lives. Any dialogue text shown lands in
  // Messages.Shown, which must stay empty at the end.
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  if (C.Prepare) C.Prepare(*this);
  const TImageState Before = StateOf(*Form);
  const int Steps = UndoCount();
  Trigger(C.Item);
  // Exactly one step must be recorded. The shown messages are streamed so that a refusal explains
  // the failure.
  ASSERT_EQ(UndoCount(), Steps + 1) << Messages.Shown.join("|").toStdString();
  C.Check(*this, Before);
  const TImageState After = StateOf(*Form);

  // After is taken once Check has passed. Redo must rebuild that exact result, not just a similar
  // one.
  Trigger("MenuEditionUndo");
  ExpectSameState(StateOf(*Form), Before, "undone");
  Trigger("MenuEditionRedo");
  ExpectSameState(StateOf(*Form), After, "redone");
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join("|").toStdString();
}

// Test names may hold only letters and digits here. The index keeps names unique, since two cases
// trigger MenuImageRecadrerAuto. For example, "a half turn of every layer" at index 8 becomes
// "ahalfturnofeverylayer8".
INSTANTIATE_TEST_SUITE_P(ImageMenu, MainFormImageCommandTest, ::testing::ValuesIn(ImageCases),
                         [](const ::testing::TestParamInfo<TImageCase>& Info) {
                           std::string Name;
                           for (const char* P = Info.param.Name; *P; ++P)
                             if (std::isalnum(static_cast<unsigned char>(*P))) Name += *P;
                           return Name + std::to_string(Info.index);
                         });

// takeFirst empties the list each time, so the second flip must again show exactly one message.
TEST_F(MainFormImageTest, TextLayersRefuseAFlipOfEveryLayerButNotATurn) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Data = std::make_unique<TTestTextData>();
  Data->Lines = QStringList{"Bonjour"};
  // AddLayerData returns the new layer's index. Its bitmap is set to 6 x 4 noise so the layer has
  // pixels a turn can move.
  const int T = Img().AddLayerData(std::move(Data), "#1");
  Img().Layers()[T].Bitmap().Assign(*Random(6, 4, 2));
  Form->LayerNav()->Synchronize(true);
  const TImageState Before = StateOf(*Form);

  for (const char* Item : {"MenuImageSymHoriz2", "MenuImageSymVerti2"}) {
    Trigger(Item);
    ASSERT_EQ(Messages.Shown.size(), 1) << Item;
    EXPECT_EQ(Messages.Shown.takeFirst(), Tr(TrId::GetTrDlgLayer2));
    EXPECT_EQ(UndoCount(), 0);
    ExpectSameState(StateOf(*Form), Before, Item);
  }
  // The half turn is accepted on the same text layer and records one step with no message.
  Trigger("MenuImageRot180_2");
  EXPECT_TRUE(Messages.Shown.isEmpty());
  EXPECT_EQ(UndoCount(), 1);
}

// The first crop only shows the default selection and records nothing. The second crops to that
// selection and records one step.
TEST_F(MainFormImageTest, CropWithoutASelectionFirstShowsTheDefaultOne) {
  ASSERT_FALSE(Form->Sel()->Visible());
  Trigger("MenuImageRecadrer");
  EXPECT_TRUE(Form->Sel()->Visible());
  EXPECT_EQ(Form->Sel()->BmpSelRect(), Form->SelectionDefaut());
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(Form->LeFond().Width(), W);

  const TRect R = Form->Sel()->BmpSelRect();
  Trigger("MenuImageRecadrer");
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(Form->LeFond().Width(), R.Width());
  EXPECT_EQ(Form->LeFond().Height(), R.Height());
}

// The layer spans columns 5 to 9 and rows 6 to 12, so {20, 20, 30, 28} misses it entirely.
TEST_F(MainFormImageTest, CropsThatWouldLeaveNothingChangeNothing) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  AddLayer();
  const TImageState Before = StateOf(*Form);
  // A selection dragged off the image: no step is left behind.
  SelectRect({W + 5, H + 5, W + 20, H + 20});
  Trigger("MenuImageRecadrer");
  EXPECT_EQ(UndoCount(), 0);
  ExpectSameState(StateOf(*Form), Before, "image");

  // On a layer the selection misses: the message, and nothing else.
  Img().SetLayerIndex(1);
  Form->LayerNav()->ResetLayerIndex();
  SelectRect({20, 20, 30, 28});
  Trigger("PopSelRecadrer");
  EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetTrDlgGlb5)});
  EXPECT_EQ(UndoCount(), 0);
  ExpectSameState(StateOf(*Form), Before, "layer");
}

// The background is still SetUp's noise, so no uniform border exists.
TEST_F(MainFormImageTest, AutomaticCropWithoutBorderSaysSoAndRepeatsFromTheEditMenu) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // Random pixels: no uniform border.
  Trigger("MenuImageRecadrerAuto");
  EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetTrDlgMain3)});
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(Form->LeFond().Width(), W);

  // Once cropped, Repeat (offered in 16 million colours) finds no border
  // left.
  Messages.Shown.clear();
  WhiteBorder(*this);
  // Repeat is offered in 16 million colours, hence the mode change before the crop that Repeat
  // will copy.
  Form->SetNbCouleurs(16777216);
  Trigger("MenuImageRecadrerAuto");
  EXPECT_EQ(Form->LeFond().Width(), Inner.Width());
  EXPECT_EQ(Form->LastFilter().Caption, "Recadrage automatique");
  // Repeating on the already cropped image finds no border. It shows the same message, and the
  // step count stays at the single crop.
  Trigger("MenuEditionRepeter");
  EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetTrDlgMain3)});
  EXPECT_EQ(UndoCount(), 1);
}

// The image has two layers. The refusal must leave the message, no step and the state untouched.
TEST_F(MainFormImageTest, AutomaticTransparencyNeedsASingleLayer) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  AddLayer();
  SelectRect(Inner);
  const TImageState Before = StateOf(*Form);
  Trigger("MenuImageTransAutoExt");
  EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetTrDlgLayer1)});
  EXPECT_EQ(UndoCount(), 0);
  ExpectSameState(StateOf(*Form), Before, "refused");
}

// LayerCount 4 is copied to the duplicate. The duplicate also gets both layers, 256 colours and an
// undo list of its own that starts empty.
TEST_F(MainFormImageTest, DuplicatesAreNumberedByTheWindowDuplicated) {
  AddLayer();
  Window->LayerCount = 4;
  const QString Caption = Window->windowTitle();
  Trigger("MenuDupliquer");
  TNewImgForm* First = Form->EnfantActif();
  ASSERT_NE(First, Window);
  EXPECT_EQ(First->windowTitle(), Caption + " (1)");
  EXPECT_EQ(First->LayerCount, 4);
  EXPECT_EQ(First->Image->Image().Layers().Count(), 2);
  EXPECT_IMAGES_MATCH(First->Image->Image().Layers()[1].Bitmap(), Window->Image->Image().Layers()[1].Bitmap());
  EXPECT_EQ(First->Image->Image().ColorCount, 256);
  EXPECT_EQ(First->ListeUndo->Count(), 0);

  // A duplicate of the copy counts on its own.
  Trigger("MenuDupliquer");
  // The copy's title already ends in " (1)", and its own first duplicate adds another " (1)".
  EXPECT_EQ(Form->EnfantActif()->windowTitle(), Caption + " (1) (1)");
  Window->BringMDIToFront();
  // BringMDIToFront's activation is waited for, so the next duplicate is made from the original
  // window.
  ASSERT_TRUE(WaitUntil([this] { return Form->EnfantActif() == Window; }));
  Trigger("MenuDupliquer");
  // The original's count goes on from its first duplicate, giving " (2)". Duplicating records no
  // step in the source window.
  EXPECT_EQ(Form->EnfantActif()->windowTitle(), Caption + " (2)");
  EXPECT_EQ(Window->ListeUndo->Count(), 0);
}

TEST_F(MainFormImageTest, IndexedColoursAskBeforeDroppingTheTransparencyAndNeedOneLayer) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Form->LeFond().SetTransparentColor(0x010203);
  Form->LeFond().Transparent = true;
  const TImageState Before = StateOf(*Form);
  // Returns the index dialog only while it is shown, so "no dialog" and "closed" read the same.
  const auto Dialog = [this] {
    auto* D = Form->findChild<TIndexForm*>();
    return D && D->isVisible() ? D : nullptr;
  };

  // No: nothing happens.
  Messages.Answers = {mrNo};
  Trigger("MenuModeIndex");
  EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetTrDlgMain13)});
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(UndoCount(), 0);
  ExpectSameState(StateOf(*Form), Before, "answered no");

  // Yes: the transparency goes before the dialog shows; undo brings it back.
  Messages.Answers = {mrYes};
  // Answering yes removes the transparency and records its step before the dialog opens. That is
  // why undo later returns to Before.
  Trigger("MenuModeIndex");
  TIndexForm* D = Dialog();
  ASSERT_NE(D, nullptr);
  EXPECT_FALSE(Form->LeFond().Transparent);
  EXPECT_EQ(UndoCount(), 1);
  // OK closes the dialog; the wait lets the close finish before Edit/Undo is triggered.
  QTest::mouseClick(D->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !D->isVisible(); }));
  Trigger("MenuEditionUndo");
  ExpectSameState(StateOf(*Form), Before, "undone");

  Messages.Shown.clear();
  // With a second layer the command is refused with the one-layer message. No dialog opens and the
  // step count stays where it was.
  AddLayer();
  Trigger("MenuModeIndex");
  EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetTrDlgLayer1)});
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(UndoCount(), 1);
}

// The image and canvas size dialogs from their items: one Enter in a size
// field applies the size just typed, as Enter does in every other dialog; an
// emptied field and Enter warn and leave the dialog open on the image as it was.
TEST_F(MainFormImageTest, OneEnterInASizeFieldResizesWithTheTypedValue) {
  // The two cases run in order on the same image. The first makes it 80 x 60 (proportions kept
  // from 40 x 30). The canvas case then sets width 50 and keeps height 60.
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  struct TCase {
    const char* Item;
    const char* Dialog;
    const char* Typed;
    int Width, Height; // proportions are kept in the image size only
  };
  for (const TCase& C : {TCase{"MenuImageRedim", "RedimForm", "80", 80, 60},
                         TCase{"MenuImageZone", "RecadrerForm", "50", 50, 60}}) {
    SCOPED_TRACE(C.Item);
    const int Width = Form->LeFond().Width(), Height = Form->LeFond().Height();
    Trigger(C.Item);
    auto* Dialog = Form->findChild<TMainDialogForm*>(C.Dialog);
    ASSERT_TRUE(Dialog && Dialog->isVisible());
    auto* EdiL = Dialog->findChild<TFloatSpinEdit*>("EdiL");
    ASSERT_NE(EdiL, nullptr);
    EdiL->setFocus();
    EdiL->selectAll();
    // The field is emptied. Enter must then warn and leave the dialog open without touching the
    // image.
    QTest::keyClick(EdiL, Qt::Key_Backspace);
    Messages.Shown.clear();
    QTest::keyClick(EdiL, Qt::Key_Return);
    EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetTrDldGlb1)});
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Form->LeFond().Width(), Width);
    EXPECT_EQ(Form->LeFond().Height(), Height);

    // The value is typed into the still open dialog. A single Enter must apply it and close the
    // dialog.
    QTest::keyClicks(EdiL, C.Typed);
    QTest::keyClick(EdiL, Qt::Key_Return);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Form->LeFond().Width(), C.Width);
    EXPECT_EQ(Form->LeFond().Height(), C.Height);
  }
}
