// The commands on the selection: the crops of a layer and of the image, the
// selection as a new layer and the image of the selection, on a small
// layered fixture, with pixels, positions and sizes checked and the crops
// undone and redone through the records the main window prepares.
#include "document/Calque.h"

#include "DocumentTestSupport.h"
#include "FakeCommandHost.h"
#include "LayerStackState.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "platform/FontUtils.h"
#include "platform/PixelMemory.h"

#include <gtest/gtest.h>

#include <new>

using namespace DocTest;

namespace {

// Exercises the selection commands on a layered document held by a CommandHost: crops of a layer
// and of the background to a rectangle or an ellipse, the selection copied to a new turned layer,
// plain, alpha and masked images of the selection, the placing of new rectangles in the visible
// area, and text layers. Each test builds its own undo records through Record, before the command
// when the record must keep the old pixels or after it when it names a layer the command created.
// State snapshots of the stack are compared with Diff before and after Undo and Redo. Tag colours
// each pixel from its coordinates and a seed, so a crop or a turn can be checked by where a pixel
// came from.
TRGB Tag(int X, int Y, int Seed) { return Rgb((X * 7 + Seed) & 255, (Y * 11 + Seed) & 255, (X + Y + Seed) & 255); }

// Gives every layer data the same text, so snapshots taken by State do not depend on what the data
// holds.
std::string NoData(const TLayerData&) { return "data"; }

class CalqueSelectionTest : public ::testing::Test {
protected:
  // Image, Sel and List are references into Host.F; they are declared after Host, so they bind
  // once Host is built.
  CommandHost Host;
  TMyImageLayered& Image = Host.F.Document;
  PlainSelection& Sel = Host.F.Selection;
  TUndoList& List = Host.F.Undo;

  // A 200 x 100 background and a 30 x 20 layer with a mask at (10, 5),
  // which is current.
  void SetUp() override {
    TBitmap Bkg, A, AMask;
    Fill(Bkg, 200, 100, [](int X, int Y) { return Tag(X, Y, 1); });
    Fill(A, 30, 20, [](int X, int Y) { return Tag(X, Y, 50); });
    // A mask value of 255 reads as transparent in these tests (255 outside the ellipse after a
    // crop), so the layer's three left columns are see-through.
    Fill(AMask, 30, 20, [](int X, int) { return Grey(uint8_t(X < 3 ? 255 : 0)); });
    Image.AddBackground(&Bkg, nullptr, "#0");
    Image.AddLayer(&A, &AMask, {10, 5}, 100, "#1");
    Host.F.Nav.ResetLayerIndex();
  }
  TLayerItem& Layer(int I) { return Image.Layers()[I]; }
  Stack State() { return StateOf(Image, NoData); }
  // Ties a record to the host's navigator and a layer index, hands it to the undo list and returns
  // a pointer that stays usable while the list owns the record.
  template <class T> T* Record(std::unique_ptr<T> R, int Index) {
    R->SetNavigator(&Host.F.Nav);
    R->SetLayerIndex(Index);
    T* P = R.get();
    List.Add(std::move(R));
    return P;
  }
};

TEST_F(CalqueSelectionTest, CropLayerToARectangle) {
  // The layer spans x 10..40 and y 5..25, so this rectangle keeps x 15..25 and y 10..25: 10 x 15
  // pixels at (15, 10), whose first pixel is the layer's (5, 5) and whose last is its (14, 19).
  Sel.FRect = {15, 10, 25, 40};
  const Stack Before = State();
  // The record is made before the crop so that it holds the uncropped layer for Undo.
  Record(std::make_unique<TUndoLayerItem>(Layer(1), utAll), 1);
  ASSERT_TRUE(CropLayerToSelection(Host));
  TLayerItem& L = Layer(1);
  EXPECT_EQ(L.Pos, TPoint(15, 10));
  ASSERT_EQ(L.Bitmap().Width(), 10);
  ASSERT_EQ(L.Mask().Height(), 15);
  EXPECT_EQ(RowOf(L.Bitmap(), 0)[0], Tag(5, 5, 50));
  EXPECT_EQ(RowOf(L.Bitmap(), 14)[9], Tag(14, 19, 50));
  ExpectUndoRedo(List, [this] { return State(); }, Before);
}

TEST_F(CalqueSelectionTest, CropLayerToAnEllipseMakesItsCornersTransparent) {
  // The rectangle is exactly the layer, so the size stays 30 x 20 and only the ellipse's corners
  // become transparent.
  Sel.FRect = {10, 5, 40, 25};
  Sel.FShape = ssEllipse;
  ASSERT_TRUE(CropLayerToSelection(Host));
  const TBitmap& M = Layer(1).Mask();
  ASSERT_EQ(M.Width(), 30);
  EXPECT_EQ(RowOf(M, 0)[29], Grey(255));
  EXPECT_EQ(RowOf(M, 19)[29], Grey(255));
  EXPECT_EQ(RowOf(M, 10)[15], Grey(0));
}

TEST_F(CalqueSelectionTest, RefusedCropsChangeNothing) {
  const Stack Before = State();
  Sel.FRect = {100, 60, 120, 80}; // outside the layer
  EXPECT_FALSE(CropLayerToSelection(Host));
  Sel.FRect = {300, 300, 400, 400}; // outside the image
  EXPECT_FALSE(CropBackgroundToSelection(Host));
  // A data layer is refused even with a rectangle that overlaps it.
  Layer(1).LayerType = ltData;
  Sel.FRect = {15, 10, 25, 40};
  EXPECT_FALSE(CropLayerToSelection(Host));
  Layer(1).LayerType = ltBitmap;
  EXPECT_EQ(Diff(State(), Before), "");
  // With no layers at all, each of the three commands returns false.
  Image.Layers().Clear();
  EXPECT_FALSE(CropLayerToSelection(Host));
  EXPECT_FALSE(CropBackgroundToSelection(Host));
  EXPECT_FALSE(SelectionToNewLayer(Host, "#2", 0));
}

TEST_F(CalqueSelectionTest, CropBackgroundKeepsTheLayersInPlace) {
  // A 100 x 50 crop whose centre pixel (50, 25) is the old (70, 35).
  Sel.FRect = {20, 10, 120, 60};
  Sel.FShape = ssEllipse;
  const Stack Before = State();
  Record(std::make_unique<TUndoAllLayers>(Layer(0)), 0);
  ASSERT_TRUE(CropBackgroundToSelection(Host));
  const TBitmap& B = Layer(0).Bitmap();
  ASSERT_EQ(B.Width(), 100);
  ASSERT_EQ(B.Height(), 50);
  EXPECT_EQ(RowOf(B, 0)[0], Rgb(0, 0, 255)) << "outside the ellipse: the secondary colour";
  EXPECT_EQ(RowOf(B, 25)[50], Tag(70, 35, 1));
  // The layer's (10, 5) less the crop's corner (20, 10) gives (-10, -5); flags 5 and 6 of the
  // record keep that offset for the main window.
  EXPECT_EQ(Layer(1).Pos, TPoint(-10, -5));
  EXPECT_EQ(List.CurrentUndo()->Flag(5), -20);
  EXPECT_EQ(List.CurrentUndo()->Flag(6), -10);
  const Stack After = State();
  // The main window's undo: the record, then the layers moved back by the
  // negated flags.
  List.Undo();
  OffsetAllLayers(Host.F.Nav, 20, 10, true);
  EXPECT_EQ(Diff(State(), Before), "");
  // Redo is followed by the same offset again, now with the stored signs.
  List.Redo();
  OffsetAllLayers(Host.F.Nav, -20, -10, true);
  EXPECT_EQ(Diff(State(), After), "");
}

TEST_F(CalqueSelectionTest, CropBackgroundInRGBAModeMakesTheOutsideTransparent) {
  Host.F.RGBA = true;
  // The background gets a mask first, and the crop writes the outside of the ellipse into it.
  Layer(0).CheckCreateMask(false);
  Sel.FRect = {20, 10, 120, 60};
  Sel.FShape = ssEllipse;
  ASSERT_TRUE(CropBackgroundToSelection(Host));
  const TBitmap& M = Layer(0).Mask();
  ASSERT_EQ(M.Width(), 100);
  EXPECT_EQ(RowOf(M, 0)[0], Grey(255));
  EXPECT_EQ(RowOf(M, 25)[50], Grey(0));
  EXPECT_EQ(RowOf(Layer(0).Bitmap(), 0)[0], Tag(20, 10, 1)) << "the pixels stay";
}

TEST_F(CalqueSelectionTest, SelectionToNewLayerTurnsTheCopy) {
  // 10 x 4 pixels, which the quarter turn makes a 4 x 10 layer.
  Sel.FRect = {20, 8, 30, 12}; // layer (10, 3) .. (20, 7)
  const Stack Before = State();
  ASSERT_TRUE(SelectionToNewLayer(Host, "#2", 3));
  ASSERT_EQ(Image.Layers().Count(), 3);
  // The creation record can only be made once the new layer exists at index 2.
  Record(std::make_unique<TUndoCreateLayer>(Layer(2)), 2);
  TLayerItem& L = Layer(2);
  EXPECT_EQ(L.Caption, "#2");
  EXPECT_EQ(L.Pos, TPoint(20, 8));
  ASSERT_EQ(L.Bitmap().Width(), 4);
  ASSERT_EQ(L.Bitmap().Height(), 10);
  // A quarter turn clockwise: source (x, y) lands at (H - 1 - y, x).
  EXPECT_EQ(RowOf(L.Bitmap(), 0)[3], Tag(10, 3, 50));
  // Source (9, 3), the layer's (19, 6), lands at (0, 9).
  EXPECT_EQ(RowOf(L.Bitmap(), 9)[0], Tag(19, 6, 50));
  EXPECT_FALSE(Sel.FVisible);
  const Stack After = State();
  List.Undo();
  Sel.FVisible = true;
  EXPECT_EQ(Diff(State(), Before), "");
  List.Redo();
  EXPECT_EQ(Diff(State(), After), "");
}

TEST_F(CalqueSelectionTest, SelectionImagesCarryTheLayerMaskAndTheShape) {
  Sel.FRect = {10, 5, 40, 25};
  Sel.FShape = ssEllipse;
  TBitmap Plain, Alpha, Masked;
  ASSERT_TRUE(BuildSelectionImage(Host, Plain));
  ASSERT_TRUE(BuildSelectionImageAlpha(Host, Alpha));
  ASSERT_TRUE(BuildSelectionImageMasked(Host, Masked));
  EXPECT_EQ(Plain.PixelFormat(), pf24bit);
  EXPECT_EQ(Plain.Width(), 30);
  ASSERT_EQ(Alpha.PixelFormat(), pf32bit);
  // The alpha image carries the layer mask but not the shape; the masked image carries both.
  EXPECT_EQ(Alpha.ScanLine(10)[0 * 4 + 3], 0) << "the layer's transparent columns";
  EXPECT_EQ(Alpha.ScanLine(0)[29 * 4 + 3], 255) << "no shape in the alpha image";
  ASSERT_EQ(Masked.PixelFormat(), pf32bit);
  EXPECT_EQ(Masked.ScanLine(0)[29 * 4 + 3], 0) << "outside the ellipse";
  EXPECT_EQ(Masked.ScanLine(19)[29 * 4 + 3], 0);
  EXPECT_EQ(Masked.ScanLine(10)[15 * 4 + 3], 255);
  // A rectangle at x 150..160 misses the layer at x 10..40, so nothing is built and the bitmap is
  // left empty.
  Sel.FRect = {150, 50, 160, 60};
  EXPECT_FALSE(BuildSelectionImage(Host, Plain));
  EXPECT_TRUE(Plain.Empty());
}

// ---- Placing and text ----------------------------------------------------------------

TEST_F(CalqueSelectionTest, NewLayersArePlacedInTheVisibleArea) {
  // With the default view, a 20 x 10 rectangle is centred in the 200 x 100 image.
  EXPECT_EQ(VisibleCenterRect(Host, {0, 0, 20, 10}), Rect(90, 45, 110, 55));
  Host.Visible = {150, 70, 250, 130}; // scrolled past the image's corner
  // Centred on (200, 100) it would run 30 and 20 past the image, so it is pushed back to end at
  // the image's corner.
  EXPECT_EQ(VisibleCenterRect(Host, {0, 0, 60, 40}), Rect(140, 60, 200, 100));
  Sel.FRect = {190, 95, 200, 100};
  // Without fitting, the rectangle starts at the selection's corner even past the image; with
  // fitting it is moved to end at (200, 100).
  EXPECT_EQ(RectAtSelection(Host, {0, 0, 20, 10}, false), Rect(190, 95, 210, 105));
  EXPECT_EQ(RectAtSelection(Host, {0, 0, 20, 10}, true), Rect(180, 90, 200, 100));
  Host.Visible = {50, 20, 150, 80};
  EXPECT_TRUE(RectInVisibleArea(Host, {0, 0, 55, 25}));
  EXPECT_FALSE(RectInVisibleArea(Host, {0, 0, 54, 25})) << "touches only the margin";
  EXPECT_FALSE(RectInVisibleArea(Host, {146, 20, 160, 30}));
}

std::unique_ptr<TTextData> DejaVuText(const QString& S) {
  auto T = std::make_unique<TTextData>();
  T->TextFont = QStringLiteral("DejaVu Sans");
  T->TextSize = 20;
  T->FontType = TRUETYPE_FONTTYPE;
  T->Opacity = 100;
  T->Lines = {S};
  return T;
}

// A text layer added, then changed: the change renders aside and makes its
// step before anything changes, and its record keeps the rendering it
// replaced, so that Undo and Redo ask for no pixel block.
TEST_F(CalqueSelectionTest, ATextLayerIsAddedThenChangedAllOrNothing) {
  auto T = DejaVuText("Hi");
  const auto NoStep = []() -> TUndoTextData* {
    ADD_FAILURE() << "no step for a layer without text";
    return nullptr;
  };
  // NoStep fails the test if called: a layer without text must be refused before any step is asked
  // for.
  EXPECT_FALSE(ChangeTextLayer(Host, *T, NoStep)) << "the current layer holds no text";
  EXPECT_EQ(Image.Layers().Count(), 2);
  ASSERT_TRUE(ApplyTextLayer(Host, "#2", *T, {0, 0, 200, 100}));
  ASSERT_EQ(Image.Layers().Count(), 3);
  TLayerItem& L = Layer(2);
  ASSERT_TRUE(IsTextLayer(Image));
  const int W = L.Bitmap().Width(), H = L.Bitmap().Height();
  ASSERT_GT(W, 0);
  EXPECT_EQ(L.Pos, VisibleCenterRect(Host, {0, 0, W, H}).TopLeft());
  // The main window's hook, through which undo records copy text data.
  OnNeedLayerData = [](TLayerItem& Item) {
    if (!Item.Data()) Item.SetData(std::make_unique<TTextData>());
  };
  const auto Texts = [this] {
    return StateOf(Image, [](const TLayerData& D) {
      return static_cast<const TTextData&>(D).Lines.join('|').toStdString();
    });
  };
  const Stack Before = Texts();
  T->Lines = {"Hello"};
  T->Opacity = 40;
  // A step that cannot be made leaves the layer as it was.
  EXPECT_THROW(ChangeTextLayer(Host, *T, []() -> TUndoTextData* { throw std::bad_alloc(); }), std::bad_alloc);
  EXPECT_EQ(Diff(Texts(), Before), "");
  // The step factory adds a TUndoTextData record for the text layer at index 2.
  ASSERT_TRUE(ChangeTextLayer(Host, *T, [&] { return Record(std::make_unique<TUndoTextData>(L), 2); }));
  EXPECT_GT(L.Bitmap().Width(), W);
  EXPECT_EQ(L.Opacity, 40);
  // Changed counts the host's notifications; the change made exactly one.
  EXPECT_EQ(Host.Changed, 1);
  const Stack After = Texts();
  {
    // While this limit lives in the scope, Undo and Redo work from the rendering kept in the
    // record.
    const TPixelAllocLimit NoBlock(1);
    List.Undo();
    EXPECT_EQ(Diff(Texts(), Before), "");
    List.Redo();
    EXPECT_EQ(Diff(Texts(), After), "");
    List.Undo();
    EXPECT_EQ(Diff(Texts(), Before), "");
  }
  // Given the selection's rectangle, the new text layer takes its top-left corner.
  Sel.FRect = {5, 6, 7, 8};
  ASSERT_TRUE(ApplyTextLayer(Host, "#3", *T, Sel.FRect));
  EXPECT_EQ(Layer(3).Pos, TPoint(5, 6));
  OnNeedLayerData = nullptr;
}

TEST_F(CalqueSelectionTest, TextBecomesABitmapSelection) {
  auto T = DejaVuText("Ab");
  Sel.FShape = ssEllipse;
  Sel.FInvert = true;
  // The text becomes a bitmap selection with its inversion dropped, starting at (10, 5), and the
  // host shows it once.
  ASSERT_TRUE(TextDataToSelection(Host, *T, false));
  EXPECT_EQ(Sel.FShape, ssBitmap);
  EXPECT_FALSE(Sel.FInvert);
  EXPECT_EQ(Sel.FRect.TopLeft(), TPoint(10, 5));
  EXPECT_GT(Sel.FRect.Width(), 10);
  EXPECT_EQ(Host.Shown, 1);
  // Centred, the selection's rectangle equals the visible-area placement of its own size.
  ASSERT_TRUE(TextDataToSelection(Host, *T, true));
  EXPECT_EQ(Sel.FRect, VisibleCenterRect(Host, {0, 0, Sel.FRect.Width(), Sel.FRect.Height()}));
  auto Empty = DejaVuText("");
  Empty->Lines.clear();
  const TRect Kept = Sel.FRect;
  // Text with no lines is refused and the previous selection rectangle stays.
  EXPECT_FALSE(TextDataToSelection(Host, *Empty, true));
  EXPECT_EQ(Sel.FRect, Kept);
}

} // namespace
