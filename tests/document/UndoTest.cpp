// The undo records of layer operations: each action undone, redone and
// undone again, the whole stack compared with its states before and after.
// A fake layers panel follows the panel's documented placement rules; a
// fake text data renders its text as a block.
#include "document/Undo.h"

#include "DocumentTestSupport.h"
#include "FakeNavigator.h"
#include "LayerStackState.h"
#include "document/LayerNavigator.h"
#include "document/MyImageLayered.h"
#include "platform/PixelMemory.h"
#include "raster/Pixels.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace DocTest;

namespace {

// ---- Fakes ------------------------------------------------------------------------------

// A text whose rendering is a block of (2 + length) x 3 pixels of a colour
// taken from the text, opaque.
class FakeText : public TLayerData {
public:
  explicit FakeText(QString T = {}) : Text(std::move(T)) {}
  QString Text;
  void Assign(const TLayerData& NewData) override { Text = static_cast<const FakeText&>(NewData).Text; }
  void PrepareBitmaps(TLayerItem& Item) override {
    if (!Item.Bitmap().Empty()) return;
    const int Code = static_cast<int>(qHash(Text) % 200);
    Solid(Item.Bitmap(), 2 + static_cast<int>(Text.size()), 3, Rgb(Code, 255 - Code, 17));
    Solid(Item.Mask(), Item.Bitmap().Width(), 3, Grey(0));
    if (Item.Opacity == 0) Item.Opacity = 100;
  }
};

// ---- The state of a stack, compared field by field ---------------------------------------

std::string TextOf(const TLayerData& D) { return static_cast<const FakeText&>(D).Text.toStdString(); }
LayerState StateOf(const TLayerItem& L) { return StateOf(L, TextOf); }
Stack StateOf(const TMyImageLayered& Image) { return StateOf(Image, TextOf); }

} // namespace

// ---- Layer records -------------------------------------------------------------------------------

namespace {

class UndoLayerTest : public ::testing::Test {
public: // the table of operations calls them from lambdas
  TMyImageLayered Image;
  FakeNavigator Nav{Image};
  TUndoList List{100000};
  std::mt19937 Rng{12345};

  void SetUp() override {
    OnNeedLayerData = [](TLayerItem& Item) {
      if (!Item.Data()) Item.SetData(std::make_unique<FakeText>());
    };
    TBitmap Bkg;
    Fill(Bkg, 24, 16, [](int X, int Y) { return Rgb(X * 9, Y * 13, 40); });
    Image.AddBackground(&Bkg, nullptr, "#0");
    Nav.ResetLayerIndex();
  }
  void TearDown() override { OnNeedLayerData = nullptr; }

  int Random(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); }
  TLayerItem& Layer(int I) { return Image.Layers()[I]; }
  int Count() { return Image.Layers().Count(); }

  void RandomBitmap(TBitmap& B, int W, int H) {
    B.SetSize(W, H);
    FillRandom(B, unsigned(Random(0, 1 << 30)));
  }
  void RandomMask(TBitmap& M, int W, int H) {
    Fill(M, W, H, [this](int, int) { return Grey(Random(0, 3) == 0 ? 255 : Random(0, 1) * 128); });
  }

  template <class T> T* Record(std::unique_ptr<T> R, int Index) {
    R->SetNavigator(&Nav);
    R->SetLayerIndex(Index);
    T* P = R.get();
    List.Add(std::move(R));
    return P;
  }

  // The records of the operation undone, redone, undone and redone,
  // comparing with the states before and after.
  void Check(const Stack& Before) {
    const Stack After = StateOf(Image);
    List.UndoAll();
    EXPECT_EQ(Diff(StateOf(Image), Before), "") << "first undo";
    List.RedoAll();
    EXPECT_EQ(Diff(StateOf(Image), After), "") << "redo";
    List.UndoAll();
    EXPECT_EQ(Diff(StateOf(Image), Before), "") << "second undo";
    List.RedoAll();
    EXPECT_EQ(Diff(StateOf(Image), After), "") << "second redo";
  }

  // ---- Operations, each recorded as the main window records it ----------------------------------

  // A new bitmap layer above the current one, recorded once it exists.
  int CreateBitmapLayer(int W, int H, TPoint Pos) {
    TBitmap B, M;
    RandomBitmap(B, W, H);
    RandomMask(M, W, H);
    const int I = Nav.AddLayer(&B, &M, Pos, TOpacityRange(Random(1, 100)), "#" + QString::number(Random(1, 99)));
    Record(std::make_unique<TUndoCreateLayer>(Layer(I)), I);
    return I;
  }
  int CreateColorLayer() {
    const int I = Nav.AddLayerColor(TColor(Random(0, 0xFFFFFF)), 60, Random(0, 1) == 1, "colour");
    Record(std::make_unique<TUndoCreateLayer>(Layer(I)), I);
    return I;
  }
  int CreateAdjustLayer() {
    TAdjustLayerInfos A;
    A.Luminosity = int16_t(Random(-50, 50));
    A.Gamma = 1.5;
    const int I = Nav.AddLayerAdjust(A, 70, "adjust");
    Record(std::make_unique<TUndoCreateLayer>(Layer(I)), I);
    return I;
  }
  int CreateTextLayer(const QString& Text, TPoint Pos) {
    const int I = Nav.AddLayerData(std::make_unique<FakeText>(Text), "text");
    Layer(I).Pos = Pos;
    Layer(I).Data()->PrepareBitmaps(Layer(I));
    Record(std::make_unique<TUndoCreateLayer>(Layer(I)), I);
    return I;
  }
  void DeleteLayer(int I) { Record(std::make_unique<TUndoDeleteLayer>(Layer(I)), I)->DeleteLayer(); }
  void PaintRegion(int I, TRect R) {
    TLayerItem& L = Layer(I);
    auto* Rec = Record(std::make_unique<TUndoLayerItem>(L, R, utAll), I);
    const TRect G = Rec->Region();
    for (int Y = G.Top; Y < G.Bottom; ++Y)
      for (int X = G.Left; X < G.Right; ++X) {
        SetPx(L.Bitmap(), X, Y, Rgb(Random(0, 255), Random(0, 255), Random(0, 255)));
        if (!L.Mask().Empty()) SetPx(L.Mask(), X, Y, Grey(Random(0, 255)));
      }
  }
  void ResizeLayer(int I, int W, int H) {
    TLayerItem& L = Layer(I);
    Record(std::make_unique<TUndoLayerItem>(L, utAll), I);
    RandomBitmap(L.Bitmap(), W, H);
    if (!L.Mask().Empty()) RandomMask(L.Mask(), W, H);
  }
  void ChangeOptions(int I) {
    TLayerItem& L = Layer(I);
    Record(std::make_unique<TUndoLayerInfos>(L), I);
    L.Opacity = TOpacityRange(Random(1, 100));
    L.BlendMode = Random(0, 25);
    L.Visible = Random(0, 3) != 0;
    L.Locked = Random(0, 1) == 1;
    L.Pos = {L.Pos.X + Random(-3, 3), L.Pos.Y + Random(-3, 3)};
    L.ShadowInfos.DrawShadow = Random(0, 1) == 1;
    L.ShadowInfos.DX = Random(-4, 4);
    L.Caption = "#" + QString::number(Random(1, 99));
  }
  void MoveLayer(int From, int To) {
    auto* R = Record(std::make_unique<TUndoLayerIndex>(Layer(From)), To);
    R->SetOldIndex(From);
    Nav.Move(From, To, false);
  }
  void MergeDown(int I) {
    auto R = std::make_unique<TUndoMergeLayers>(Layer(I), Layer(I - 1), I - 1 == 0);
    R->SetNavigator(&Nav);
    R->SetLayerIndex(I - 1);
    R->SetSupIndex(I);
    TUndoMergeLayers* P = R.get();
    List.Add(std::move(R));
    Image.SetLayerIndex(I);
    LayerNavigator::TTakenLayer Upper;
    Image.MergeWithPrevious(false, nullptr, &Upper.Layer);
    P->KeepUpper(std::move(Upper));
  }
  void InsertBackground(bool Transparent) {
    const bool IsRGBA = !Layer(0).Mask().Empty();
    TBitmap B;
    RandomBitmap(B, Layer(0).Bitmap().Width(), Layer(0).Bitmap().Height());
    const QString Caption = Layer(0).Caption;
    Nav.InsertNewBackground(&B, nullptr, Transparent, Caption);
    Layer(1).Caption = "old background";
    auto* R = Record(std::make_unique<TUndoInsertBakground>(Layer(0)), 0);
    R->FOldBkgCaption = Layer(1).Caption;
    R->FIsRGBA = IsRGBA;
    R->FTransparent = Transparent;
  }
  void MergeAll(bool VisibleOnly) {
    auto* R = Record(std::make_unique<TUndoMergeAll>(Layer(0)), 0);
    R->FIsBkgVisible = Layer(0).Visible;
    R->SaveLayers(!VisibleOnly);
    Image.MergeLayersWithBkg(VisibleOnly, [R](std::unique_ptr<TLayerItem> L) { R->KeepMerged(std::move(L)); });
  }
  void ShowHideAll(bool Show) {
    Record(std::make_unique<TUndoShowHideAll>(Layer(0)), 0)->SaveLayersInfos();
    for (int I = 0; I < Count(); ++I) Layer(I).Visible = Show;
  }
  // Every layer changes size (the canvas grows or shrinks).
  void ResizeAll(int W, int H) {
    Record(std::make_unique<TUndoAllLayers>(Layer(0)), 0)->SaveLayers();
    for (int I = 0; I < Count(); ++I) {
      TLayerItem& L = Layer(I);
      L.Pos = {L.Pos.X + 1, L.Pos.Y - 1};
      if (L.LayerType != ltBitmap) continue;
      const int LW = I == 0 ? W : std::max(1, L.Bitmap().Width() + Random(-2, 2));
      const int LH = I == 0 ? H : std::max(1, L.Bitmap().Height() + Random(-2, 2));
      L.Bitmap().SetSize(LW, LH);
      if (!L.Mask().Empty()) L.Mask().SetSize(LW, LH);
    }
    Layer(0).Pos = {0, 0};
  }
  void EditText(int I, const QString& Text, TPoint Pos) {
    TLayerItem& L = Layer(I);
    Record(std::make_unique<TUndoTextData>(L), I);
    static_cast<FakeText*>(L.Data())->Text = Text;
    L.Pos = Pos;
    L.Bitmap().ReleaseImage();
    L.Data()->PrepareBitmaps(L);
  }
  // Painting over R (image coordinates) on a layer that grows to take it.
  TUndoExpandLayer* PaintExpanding(int I, TRect R) {
    TLayerItem& L = Layer(I);
    const TRect InLayer = OffsetRect(R, -L.Pos.X, -L.Pos.Y);
    auto* Rec = Record(std::make_unique<TUndoExpandLayer>(L, InLayer, R, Image), I);
    const TRect G = Rec->Region();
    for (int Y = G.Top; Y < G.Bottom; ++Y)
      for (int X = G.Left; X < G.Right; ++X) {
        SetPx(L.Bitmap(), X, Y, Rgb(250, Random(0, 255), 5));
        if (!L.Mask().Empty()) SetPx(L.Mask(), X, Y, Grey(0));
      }
    return Rec;
  }

  // A stack of a background and three layers of every kind of content.
  void BuildStack() {
    CreateBitmapLayer(8, 6, {3, 2});
    CreateColorLayer();
    CreateBitmapLayer(5, 9, {-2, 7});
    Layer(3).ShadowInfos.DrawShadow = true;
    Layer(3).BlendMode = 4;
    Layer(3).Visible = false;
    Layer(3).Locked = true;
    List.Clear();
  }
};

} // namespace

TEST_F(UndoLayerTest, OpacityChangeSavesNoPixels) {
  CreateBitmapLayer(6, 6, {1, 1});
  Layer(1).Opacity = 100;
  const Stack Before = StateOf(Image);
  auto* R = Record(std::make_unique<TUndoLayerInfos>(Layer(1)), 1);
  Layer(1).Opacity = 40;
  EXPECT_EQ(R->GetMemSize(), 0);
  List.Undo();
  EXPECT_EQ(Layer(1).Opacity, 100);
  List.Redo();
  EXPECT_EQ(Layer(1).Opacity, 40);
  List.Undo();
  EXPECT_EQ(Diff(StateOf(Image), Before), "");
  EXPECT_EQ(Nav.Thumbs.back(), 1);
}

TEST_F(UndoLayerTest, LayerMovedAfterTheRecordKeepsItsSavedPosition) {
  CreateBitmapLayer(6, 6, {1, 1});
  List.Clear();
  const Stack Before = StateOf(Image);
  const TPoint Old = Layer(1).Pos;
  Layer(1).Pos = {5, 5}; // moved with the mouse before the record is made
  Record(std::make_unique<TUndoLayerInfos>(Layer(1)), 1)->SetLayerPos(Old);
  Check(Before);
}

namespace {

// Each operation on the stack BuildStack makes, recorded as the main window
// records it.
struct OperationCase {
  const char* Name;
  std::function<void(UndoLayerTest&)> Op;
};
const std::vector<OperationCase>& Operations() {
  static const std::vector<OperationCase> Cases = {
      {"paint region",
       [](UndoLayerTest& T) {
         T.PaintRegion(1, {2, 1, 6, 5});
       }},
      {"paint background",
       [](UndoLayerTest& T) {
         T.PaintRegion(0, {-3, -3, 9, 4});
       }},
      {"resize layer", [](UndoLayerTest& T) { T.ResizeLayer(3, 11, 2); }},
      {"options", [](UndoLayerTest& T) { T.ChangeOptions(2); }},
      {"move 3 to 1", [](UndoLayerTest& T) { T.MoveLayer(3, 1); }},
      {"move 1 to 3", [](UndoLayerTest& T) { T.MoveLayer(1, 3); }},
      {"create bitmap",
       [](UndoLayerTest& T) {
         T.CreateBitmapLayer(4, 4, {9, 9});
       }},
      {"create colour", [](UndoLayerTest& T) { T.CreateColorLayer(); }},
      {"create adjust", [](UndoLayerTest& T) { T.CreateAdjustLayer(); }},
      {"create text",
       [](UndoLayerTest& T) {
         T.CreateTextLayer("hello", {4, 5});
       }},
      {"delete layer 2 of four", [](UndoLayerTest& T) { T.DeleteLayer(2); }},
      {"delete hidden shadowed layer", [](UndoLayerTest& T) { T.DeleteLayer(3); }},
      {"merge into background", [](UndoLayerTest& T) { T.MergeDown(1); }},
      {"merge colour into layer", [](UndoLayerTest& T) { T.MergeDown(2); }},
      {"merge bitmap into layer",
       [](UndoLayerTest& T) {
         T.MoveLayer(3, 2);
         T.MergeDown(2);
       }},
      {"insert background", [](UndoLayerTest& T) { T.InsertBackground(false); }},
      {"insert transparent background", [](UndoLayerTest& T) { T.InsertBackground(true); }},
      {"merge visible", [](UndoLayerTest& T) { T.MergeAll(true); }},
      {"merge all", [](UndoLayerTest& T) { T.MergeAll(false); }},
      {"show all", [](UndoLayerTest& T) { T.ShowHideAll(true); }},
      {"hide all", [](UndoLayerTest& T) { T.ShowHideAll(false); }},
      {"resize all", [](UndoLayerTest& T) { T.ResizeAll(30, 9); }},
      {"paint expanding",
       [](UndoLayerTest& T) {
         T.PaintExpanding(1, {0, 0, 5, 4});
       }},
  };
  return Cases;
}

} // namespace

TEST_F(UndoLayerTest, EachOperationUndoesRedoesAndUndoesAgain) {
  for (const OperationCase& C : Operations()) {
    SCOPED_TRACE(C.Name);
    TearDown();
    Image.Layers().Clear();
    List.Clear();
    SetUp();
    BuildStack();
    const Stack Before = StateOf(Image);
    C.Op(*this);
    Check(Before);
  }
}

// Each operation's last record undone, then redone, with memory running
// out at each of its allocations in turn until it runs whole: after each
// failure the stack is exactly as it was and the cursor has not moved.
TEST_F(UndoLayerTest, EachOperationUndoesAndRedoesAllOrNothing) {
  // A background's redo is the layers panel's insertion, all or nothing in
  // the real panel (swept through the main window), not in this one.
  const std::set<std::string> PanelOwned = {"insert background", "insert transparent background"};
  for (const OperationCase& C : Operations()) {
    if (PanelOwned.count(C.Name)) continue;
    SCOPED_TRACE(C.Name);
    TearDown();
    Image.Layers().Clear();
    List.Clear();
    SetUp();
    BuildStack();
    C.Op(*this);
    const Stack After = StateOf(Image);
    List.Undo();
    const Stack Before = StateOf(Image);
    List.Redo();
    const auto Sweep = [&](bool Undo, const Stack& From, const Stack& To) {
      for (int Granted = 0; Granted < 60; ++Granted) {
        SCOPED_TRACE((Undo ? "undo, memory out after " : "redo, memory out after ") + std::to_string(Granted));
        const int Index = List.ItemIndex();
        try {
          const TPixelAllocLimit Short(1, Granted);
          if (Undo)
            List.Undo();
          else
            List.Redo();
        } catch (const std::bad_alloc&) {
          EXPECT_EQ(Diff(StateOf(Image), From), "");
          EXPECT_EQ(List.ItemIndex(), Index);
          continue;
        }
        EXPECT_EQ(Diff(StateOf(Image), To), "");
        EXPECT_EQ(List.ItemIndex(), Index + (Undo ? -1 : 1));
        EXPECT_EQ(Image.Bitmap().Width(), Layer(0).Bitmap().Width()) << "the composite follows the background";
        EXPECT_EQ(Image.Bitmap().Height(), Layer(0).Bitmap().Height());
        return;
      }
      ADD_FAILURE() << "it never completes";
    };
    Sweep(true, After, Before);
    Sweep(false, Before, After);
  }
}

TEST_F(UndoLayerTest, DeletedLayersComeBackWhole) {
  BuildStack();
  const int T = CreateTextLayer("shadowed", {2, 3});
  // A text layer's shadow comes back with it.
  Layer(T).ShadowInfos.DrawShadow = true;
  Layer(T).ShadowInfos.DX = -3;
  Layer(T).Tag = 7;
  List.Clear();
  for (int I : {4, 2}) {
    const Stack Before = StateOf(Image);
    const LayerState Deleted = StateOf(Layer(I));
    DeleteLayer(I);
    ASSERT_EQ(Count(), 4);
    List.Undo();
    EXPECT_EQ(Diff({StateOf(Layer(I))}, {Deleted}), "");
    EXPECT_EQ(Diff(StateOf(Image), Before), "");
    EXPECT_EQ(Layer(2).LayerType, ltColor);
  }
}

// A step just made can always be taken back: a layer's record that holds
// the layer's own blocks while it is out of the stack gives them back. A
// layer created, then deleted by its record as the delete command does,
// comes and goes with the pixel allocator refusing every new block.
TEST_F(UndoLayerTest, ALayerComesAndGoesWithNoNewBlock) {
  BuildStack();
  const Stack Before = StateOf(Image);
  const int New = CreateBitmapLayer(7, 5, {1, 1});
  const Stack Created = StateOf(Image);
  // The creation's record holds no copy of the new layer; undone, the
  // layer's own blocks; redone, nothing again.
  const TUndoItem* Create = List.CurrentUndo();
  const int64_t Blocks = int64_t(Layer(New).Bitmap().RowStride() + Layer(New).Mask().RowStride()) * 5;
  EXPECT_EQ(Create->GetMemSize(), 0);
  List.Undo();
  EXPECT_EQ(Create->GetMemSize(), Blocks);
  List.Redo();
  EXPECT_EQ(Create->GetMemSize(), 0);
  const auto Walk = [this](const Stack& Undone, const Stack& Done) {
    const TPixelAllocLimit NoBlock(1);
    for (int I = 0; I < 2; ++I) {
      List.Undo();
      EXPECT_EQ(Diff(StateOf(Image), Undone), "");
      List.Redo();
      EXPECT_EQ(Diff(StateOf(Image), Done), "");
    }
  };
  Walk(Before, Created);
  auto* Delete = Record(std::make_unique<TUndoDeleteLayer>(Layer(1)), 1);
  Delete->DeleteLayer();
  ASSERT_EQ(Count(), 4);
  const Stack Deleted = StateOf(Image);
  Walk(Created, Deleted);
  // Its copy went when the layer's blocks came: the record holds the
  // layer's memory, not twice.
  EXPECT_EQ(Delete->GetMemSize(), 2 * 8 * 6 * 3);
}

TEST_F(UndoLayerTest, MergeIntoBackgroundSavesOnlyWhatTheLayerCovers) {
  BuildStack();
  Layer(1).ShadowInfos.DrawShadow = true;
  Layer(1).ShadowInfos.DX = 2;
  Layer(1).ShadowInfos.DY = 1;
  Layer(1).ShadowInfos.Blur = 1;
  const Stack Before = StateOf(Image);
  auto R = std::make_unique<TUndoMergeLayers>(Layer(1), Layer(0), true);
  // The layer at (3, 2) of 8 x 6, its shadow (grown by the blur of 1, then
  // moved by (2, 1)) at (4, 2)..(14, 10).
  EXPECT_EQ(R->Region(), TRect(3, 2, 14, 10));
  EXPECT_EQ(R->UndoType(), utBitmap);
  TUndoMergeLayers* P = R.get();
  R->SetNavigator(&Nav);
  R->SetLayerIndex(0);
  R->SetSupIndex(1);
  List.Add(std::move(R));
  // The background's region as a copy, and nothing of the upper layer
  // until the merge hands it over whole (8 pixels of 3 bytes a row, bitmap
  // and mask): its return takes it as it is.
  EXPECT_EQ(P->GetMemSize(), 11 * 8 * 3);
  Image.SetLayerIndex(1);
  LayerNavigator::TTakenLayer Upper;
  Image.MergeWithPrevious(false, nullptr, &Upper.Layer);
  P->KeepUpper(std::move(Upper));
  EXPECT_EQ(P->GetMemSize(), 11 * 8 * 3 + 2 * 8 * 6 * 3);
  Check(Before);
}

TEST_F(UndoLayerTest, RecordsAddressEveryLayerOfALargeStack) {
  // More layers than the old limit of sub-records.
  for (int I = 0; I < 100; ++I) CreateBitmapLayer(2 + I % 3, 2, {I % 7, I % 5});
  List.Clear();
  Stack Before = StateOf(Image);
  ResizeAll(12, 30);
  EXPECT_EQ(List.CurrentUndo()->UndoList().Count(), 100);
  Check(Before);
  List.Clear();
  Before = StateOf(Image);
  ShowHideAll(false);
  Check(Before);
  List.Clear();
  Before = StateOf(Image);
  MergeAll(false);
  ASSERT_EQ(Count(), 1);
  Check(Before);
}

TEST_F(UndoLayerTest, FlatteningWithHiddenBackgroundKeepsUnmergedLayers) {
  BuildStack();
  Layer(0).Visible = false;
  const Stack Before = StateOf(Image);
  MergeAll(true);
  ASSERT_EQ(Count(), 2); // the hidden layer 3 stays
  EXPECT_TRUE(Layer(0).Visible);
  Check(Before);
}

TEST_F(UndoLayerTest, MergingAllComesBackWithTheBackgroundsOwnSettings) {
  // Merging every layer shows the background; undo gives back its own
  // opacity, mode, visibility, mask and kind.
  const std::vector<std::pair<const char*, std::function<void(TLayerItem&)>>> Backgrounds = {
      {"translucent hidden background with a mode and a mask",
       [this](TLayerItem& Bkg) {
         Bkg.Opacity = 60;
         Bkg.BlendMode = 7;
         Bkg.Visible = false;
         RandomMask(Bkg.Mask(), Bkg.Bitmap().Width(), Bkg.Bitmap().Height());
       }},
      {"text background",
       [](TLayerItem& Bkg) {
         Bkg.LayerType = ltData;
         Bkg.SetData(std::make_unique<FakeText>("under"));
         Bkg.Opacity = 80;
       }},
  };
  for (const auto& [Name, Prepare] : Backgrounds) {
    SCOPED_TRACE(Name);
    TearDown();
    Image.Layers().Clear();
    List.Clear();
    SetUp();
    BuildStack();
    Prepare(Layer(0));
    const Stack Before = StateOf(Image);
    MergeAll(false);
    ASSERT_EQ(Count(), 1);
    Check(Before); // the text comes back with the kind
  }
}

TEST_F(UndoLayerTest, PaintingOutsideALayerGrowsItAndUndoShrinksIt) {
  BuildStack();
  const TRect OldBounds = Layer(1).BoundsRect();
  const Stack Before = StateOf(Image);
  TUndoExpandLayer* R = PaintExpanding(1, {0, 0, 5, 4});
  EXPECT_TRUE(R->AutoExpanded());
  EXPECT_EQ(R->Offset(), TPoint(3, 2));
  EXPECT_EQ(Layer(1).BoundsRect(), TRect(0, 0, 11, 8));
  const Stack After = StateOf(Image);
  List.Undo();
  EXPECT_EQ(Layer(1).BoundsRect(), OldBounds);
  EXPECT_EQ(Diff(StateOf(Image), Before), "");
  List.Redo();
  EXPECT_EQ(Diff(StateOf(Image), After), "");
  EXPECT_EQ(Px(Layer(1).Bitmap(), 0, 0).Red, 250);

  // Inside the layer nothing grows.
  List.Clear();
  TUndoExpandLayer* Inside = PaintExpanding(1, {2, 2, 4, 4});
  EXPECT_FALSE(Inside->AutoExpanded());
  EXPECT_EQ(Inside->Offset(), TPoint(0, 0));
}

// A record whose pixels cannot be copied throws, as any allocation that
// finds no memory, before it exists: with memory running out at each pixel
// allocation in turn, the stack stays as it was (a layer grown for a paint
// outside it gets its own bitmaps back), until the record is made whole and
// undoes its change.
TEST_F(UndoLayerTest, ARecordWithoutMemoryForItsPixelsLeavesTheStack) {
  using TMake = std::function<std::unique_ptr<TUndoItem>(UndoLayerTest&)>;
  const auto Bound = [](std::unique_ptr<TUndoLayerItem> R, UndoLayerTest& T, int Index) {
    R->SetNavigator(&T.Nav);
    R->SetLayerIndex(Index);
    return R;
  };
  struct Case {
    const char* Name;
    TMake Make;
    // The change the record is for, made once it exists.
    std::function<void(UndoLayerTest&)> Change;
  };
  const Case Cases[] = {
      {"a whole layer",
       [&](UndoLayerTest& T) { return Bound(std::make_unique<TUndoLayerItem>(T.Layer(3), utAll), T, 3); },
       [](UndoLayerTest& T) { T.RandomBitmap(T.Layer(3).Bitmap(), 4, 4); }},
      {"a region of the background",
       [&](UndoLayerTest& T) {
         return Bound(std::make_unique<TUndoLayerItem>(T.Layer(0), Rect(2, 2, 20, 12), utAll), T, 0);
       },
       [](UndoLayerTest& T) { SetPx(T.Layer(0).Bitmap(), 5, 5, Rgb(1, 2, 3)); }},
      {"a paint outside its layer",
       [&](UndoLayerTest& T) {
         return Bound(std::make_unique<TUndoExpandLayer>(T.Layer(1), Rect(-3, -2, 2, 2), Rect(0, 0, 5, 4), T.Image), T,
                      1);
       },
       [](UndoLayerTest& T) { SetPx(T.Layer(1).Bitmap(), 0, 0, Rgb(250, 1, 5)); }},
      {"every layer",
       [&](UndoLayerTest& T) -> std::unique_ptr<TUndoItem> {
         auto R = Bound(std::make_unique<TUndoAllLayers>(T.Layer(0)), T, 0);
         static_cast<TUndoAllLayers&>(*R).SaveLayers();
         return R;
       },
       [](UndoLayerTest& T) {
         for (int I : {0, 1, 3}) FillRandom(T.Layer(I).Bitmap(), unsigned(I + 5));
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    Image.Layers().Clear();
    List.Clear();
    SetUp();
    BuildStack();
    const Stack Before = StateOf(Image);
    int Refused = 0;
    std::unique_ptr<TUndoItem> R;
    for (int Granted = 0; !R; ++Granted) {
      ASSERT_LT(Granted, 40) << "the record is never made";
      const TPixelAllocLimit Short(1, Granted);
      try {
        R = C.Make(*this);
      } catch (const EPixelAllocError&) {
        ++Refused;
        EXPECT_EQ(Diff(StateOf(Image), Before), "") << "memory out after " << Granted << " blocks";
      }
    }
    EXPECT_GE(Refused, 1);
    C.Change(*this);
    List.Add(std::move(R));
    List.Undo();
    EXPECT_EQ(Diff(StateOf(Image), Before), "");
  }
}

TEST_F(UndoLayerTest, TextEditUndoRendersThePreviousText) {
  const int T = CreateTextLayer("short", {1, 1});
  List.Clear();
  const Stack Before = StateOf(Image);
  EditText(T, "a much longer text", {6, 2});
  EXPECT_EQ(Layer(T).Bitmap().Width(), 20);
  List.Undo();
  EXPECT_EQ(Layer(T).Bitmap().Width(), 7);
  EXPECT_EQ(Layer(T).Pos, TPoint(1, 1));
  EXPECT_EQ(Diff(StateOf(Image), Before), "");
  List.Redo();
  EXPECT_EQ(static_cast<FakeText*>(Layer(T).Data())->Text, "a much longer text");
}

TEST_F(UndoLayerTest, BackgroundIndexRecordDoesNothing) {
  BuildStack();
  const Stack Before = StateOf(Image);
  auto* R = Record(std::make_unique<TUndoLayerIndex>(Layer(0)), 0);
  R->SetOldIndex(2);
  List.Undo();
  EXPECT_EQ(Diff(StateOf(Image), Before), "");
}

// A layer-order record whose place the stack does not have fails before
// anything moves: never as if it had moved the layer, its indexes swapped.
TEST_F(UndoLayerTest, OrderRecordBeyondTheStackThrowsAndMovesNothing) {
  BuildStack();
  const Stack Before = StateOf(Image);
  TUndoLayerIndex R(Layer(1));
  R.SetNavigator(&Nav);
  R.SetLayerIndex(Image.Layers().Count());
  R.SetOldIndex(1);
  EXPECT_THROW(R.Undo(), std::out_of_range);
  EXPECT_EQ(Diff(StateOf(Image), Before), "");
  EXPECT_EQ(R.OldIndex(), 1);
}

TEST_F(UndoLayerTest, RecordOfAMissingLayerThrows) {
  auto R = std::make_unique<TUndoLayerInfos>(Layer(0));
  R->SetNavigator(&Nav);
  R->SetLayerIndex(5);
  EXPECT_THROW(R->Undo(), std::out_of_range);
  // A record whose creator gave it no panel fails the same way, not by
  // reaching through a null pointer.
  TUndoLayerIndex NoPanel(Layer(0));
  NoPanel.SetOldIndex(1);
  EXPECT_THROW(NoPanel.Undo(), std::out_of_range);
  TUndoAllLayers NoPanelAll(Layer(0));
  EXPECT_THROW(NoPanelAll.SaveLayers(), std::out_of_range);
}

TEST_F(UndoLayerTest, RandomOperationsUndoneAndRedoneInFull) {
  BuildStack();
  CreateTextLayer("text", {3, 3});
  List.Clear();
  const Stack Original = StateOf(Image);
  for (int Step = 0; Step < 500; ++Step) {
    SCOPED_TRACE(Step);
    const int N = Count();
    const int Upper = N > 1 ? Random(1, N - 1) : 0;
    std::vector<int> Bitmaps;
    for (int I = 0; I < N; ++I)
      if (Layer(I).LayerType == ltBitmap) Bitmaps.push_back(I);
    const int AnyBitmap = Bitmaps[size_t(Random(0, int(Bitmaps.size()) - 1))];
    switch (Random(0, 16)) {
    case 0:
    case 1:
    case 2: {
      const TRect B = BitmapRect(Layer(AnyBitmap).Bitmap());
      const int X = Random(-2, B.Right), Y = Random(-2, B.Bottom);
      PaintRegion(AnyBitmap, {X, Y, X + Random(1, 6), Y + Random(1, 6)});
      break;
    }
    case 3:
      ResizeLayer(AnyBitmap, Random(1, 12), Random(1, 12));
      break;
    case 4:
      ChangeOptions(Random(0, N - 1));
      break;
    case 5:
      if (N > 2) MoveLayer(Upper, Random(1, N - 1));
      break;
    case 6:
      if (N < 9) {
        Image.SetLayerIndex(Random(0, N - 1));
        Nav.ResetLayerIndex();
        switch (Random(0, 3)) {
        case 0:
          CreateBitmapLayer(Random(1, 9), Random(1, 9), {Random(-4, 20), Random(-4, 12)});
          break;
        case 1:
          CreateColorLayer();
          break;
        case 2:
          CreateAdjustLayer();
          break;
        default:
          CreateTextLayer(QString("t%1").arg(Random(0, 999)), {Random(0, 9), Random(0, 9)});
        }
      }
      break;
    case 7:
      if (N > 2) DeleteLayer(Upper);
      break;
    case 8:
      if (N > 1 && Layer(Upper - 1).LayerType == ltBitmap) MergeDown(Upper);
      break;
    case 9:
      if (N < 9) InsertBackground(Random(0, 1) == 1);
      break;
    case 10:
      if (N > 1 && Random(0, 3) == 0) MergeAll(Random(0, 1) == 1);
      break;
    case 11:
      ShowHideAll(Random(0, 1) == 1);
      break;
    case 12:
      ResizeAll(Random(5, 30), Random(5, 20));
      break;
    case 13:
      for (int I = 0; I < N; ++I)
        if (Layer(I).LayerType == ltData) {
          EditText(I, QString("edit%1").arg(Random(0, 99999)), {Random(-3, 9), Random(-3, 9)});
          break;
        }
      break;
    case 14:
      if (AnyBitmap > 0) PaintExpanding(AnyBitmap, {Random(-3, 20), Random(-3, 12), Random(0, 30), Random(0, 20)});
      break;
    default: {
      // The last record undone and redone at once.
      const Stack Now = StateOf(Image);
      List.Undo();
      List.Redo();
      ASSERT_EQ(Diff(StateOf(Image), Now), "");
    }
    }
  }
  const Stack Final = StateOf(Image);
  ASSERT_GT(List.Count(), 300);
  // Every kind of record took part.
  std::set<std::string> Kinds;
  for (int I = 0; I < List.Count(); ++I) Kinds.insert(typeid(*List.GetItem(I)).name());
  EXPECT_EQ(Kinds.size(), 12u);
  List.UndoAll();
  EXPECT_EQ(Diff(StateOf(Image), Original), "");
  List.RedoAll();
  EXPECT_EQ(Diff(StateOf(Image), Final), "");
  EXPECT_GT(List.GetMemSize(), 0);
}
