// The undo history itself: the list's cursor and capacity, and the pixel
// record's exchanges of its rectangle with the bitmap.
#include "document/Undo.h"

#include "DocumentTestSupport.h"
#include "raster/Pixels.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

using namespace DocTest;

namespace {

// ---- A list item that logs its calls -------------------------------------------------------

struct LogItem : TUndoItem {
  LogItem(std::vector<std::string>& Log, const char* Name) : Log(Log) { Caption = Name; }
  void Undo() override { Log.push_back("u" + Caption.toStdString()); }
  void Redo() override { Log.push_back("r" + Caption.toStdString()); }
  std::vector<std::string>& Log;
};

class UndoListTest : public ::testing::Test {
protected:
  std::vector<std::string> Log;
  TUndoItem* Add(TUndoList& L, const char* Name) { return L.Add(std::make_unique<LogItem>(Log, Name)); }
  static std::vector<std::string> Captions(const TUndoList& L) {
    std::vector<std::string> S;
    for (int I = 0; I < L.Count(); ++I) S.push_back(L.GetItem(I)->Caption.toStdString());
    return S;
  }
};

} // namespace

// ---- TUndoList ---------------------------------------------------------------------------------

TEST_F(UndoListTest, FullListDropsItsOldestRecord) {
  TUndoList L(4);
  for (const char* N : {"1", "2", "3", "4", "5"}) Add(L, N);
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"2", "3", "4", "5"}));
  EXPECT_EQ(L.ItemIndex(), 3);
  EXPECT_TRUE(L.Recycled());
  EXPECT_EQ(L.ActionList(), "2\n3\n4\n5\n");
  L.Clear();
  EXPECT_FALSE(L.Recycled());
  EXPECT_EQ(L.ItemIndex(), -1);
}

TEST_F(UndoListTest, NewRecordAfterUndosDropsTheUndoneOnes) {
  TUndoList L(10);
  Add(L, "1");
  Add(L, "2");
  Add(L, "3");
  L.Undo();
  L.Undo();
  EXPECT_EQ(L.ItemIndex(), 0);
  Add(L, "4");
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(L.ItemIndex(), 1);
  EXPECT_EQ(L.ActionList(), "1\n4\n");
  EXPECT_FALSE(L.Recycled());
}

// A step that may still be taken back keeps what its listing drops: put
// back once it is undone and gone, the list is whole again (records, caption
// lines, cursor, Recycled); released, they are gone for good.
TEST_F(UndoListTest, DroppedRecordsComeBackWhenTheStepIsTakenBack) {
  TUndoList L(3);
  for (const char* N : {"1", "2", "3"}) Add(L, N);
  const auto TakeBack = [&L](int Id) {
    L.Undo();
    L.DeleteUntilLast();
    return L.PutBackDropped(Id);
  };
  // Full: "4" drops the oldest record.
  int Id = L.AddKeepingDropped(std::make_unique<LogItem>(Log, "4"))->Id();
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_TRUE(L.Recycled());
  EXPECT_TRUE(TakeBack(Id));
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(L.ActionList(), "1\n2\n3\n");
  EXPECT_EQ(L.ItemIndex(), 2);
  EXPECT_FALSE(L.Recycled());
  // With two records to redo: "5" drops them.
  L.Undo();
  L.Undo();
  Id = L.AddKeepingDropped(std::make_unique<LogItem>(Log, "5"))->Id();
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"1", "5"}));
  EXPECT_TRUE(TakeBack(Id));
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(L.ActionList(), "1\n2\n3\n");
  EXPECT_EQ(L.ItemIndex(), 0);
  Log.clear();
  L.Redo();
  EXPECT_EQ(Log, (std::vector<std::string>{"r2"}));
  // Only once, and only once the step is gone.
  EXPECT_FALSE(L.PutBackDropped(Id));
  Id = L.AddKeepingDropped(std::make_unique<LogItem>(Log, "6"))->Id();
  EXPECT_FALSE(L.PutBackDropped(Id));
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"1", "2", "6"}));
  // Released when the step is done: the list is as a plain Add leaves it.
  L.Undo();
  Id = L.AddKeepingDropped(std::make_unique<LogItem>(Log, "7"))->Id();
  L.ReleaseDropped();
  EXPECT_FALSE(TakeBack(Id));
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"1", "2"}));
}

// A record whose undo or redo fails (memory short) stays the one to undo or
// redo: the cursor moves once a record is done.
TEST_F(UndoListTest, FailedUndoOrRedoLeavesTheCursor) {
  struct Failing : LogItem {
    using LogItem::LogItem;
    bool Fails = false;
    void Undo() override {
      if (Fails) throw std::bad_alloc();
      LogItem::Undo();
    }
    void Redo() override {
      if (Fails) throw std::bad_alloc();
      LogItem::Redo();
    }
  };
  TUndoList L(10);
  Add(L, "1");
  auto* Two = static_cast<Failing*>(L.Add(std::make_unique<Failing>(Log, "2")));
  Two->Fails = true;
  EXPECT_THROW(L.Undo(), std::bad_alloc);
  EXPECT_EQ(L.ItemIndex(), 1);
  EXPECT_EQ(L.CurrentUndo(), Two);
  Two->Fails = false;
  L.Undo();
  Two->Fails = true;
  EXPECT_THROW(L.Redo(), std::bad_alloc);
  EXPECT_EQ(L.ItemIndex(), 0);
  EXPECT_EQ(L.NextUndo(), Two);
  EXPECT_EQ(Log, (std::vector<std::string>{"u2"}));
}

TEST_F(UndoListTest, CursorWalksAndStopsAtBothEnds) {
  TUndoList L(10);
  EXPECT_EQ(L.CurrentUndo(), nullptr);
  L.Undo();
  L.Redo();
  EXPECT_TRUE(Log.empty());
  TUndoItem* A = Add(L, "1");
  TUndoItem* B = Add(L, "2");
  TUndoItem* C = Add(L, "3");
  L.Redo(); // at the end: nothing
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(L.CurrentUndo(), C);
  EXPECT_EQ(L.PrevUndo(), B);
  EXPECT_EQ(L.NextUndo(), nullptr);
  EXPECT_EQ(L.FirstUndo(), A);
  EXPECT_EQ(L.LastUndo(), C);
  EXPECT_EQ(L.GetItem(3), nullptr);
  EXPECT_EQ(L.GetItem(-1), nullptr);

  L.UndoRedoUntil(0);
  EXPECT_EQ(Log, (std::vector<std::string>{"u3", "u2"}));
  EXPECT_EQ(L.PrevUndo(), nullptr);
  Log.clear();
  L.UndoRedoUntil(2);
  EXPECT_EQ(Log, (std::vector<std::string>{"r2", "r3"}));
  Log.clear();
  L.UndoRedoUntil(-1);
  L.UndoRedoUntil(3);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(L.ItemIndex(), 2);

  L.UndoAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"u3", "u2", "u1"}));
  EXPECT_EQ(L.ItemIndex(), -1);
  EXPECT_EQ(L.CurrentUndo(), nullptr);
  EXPECT_EQ(L.NextUndo(), A);
  Log.clear();
  L.RedoAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"r1", "r2", "r3"}));

  L.DeleteLast();
  EXPECT_EQ(L.ItemIndex(), 1);
  EXPECT_EQ(L.ActionList(), "1\n2\n");
}

TEST_F(UndoListTest, UndoneOneWayRecordGoesWithEveryLaterOne) {
  TUndoList L(10);
  Add(L, "1");
  Add(L, "2")->CanRedo = false;
  Add(L, "3");
  L.Undo();
  L.Undo();
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"1"}));
  EXPECT_EQ(L.ItemIndex(), 0);
  EXPECT_EQ(L.ActionList(), "1\n");
}

TEST_F(UndoListTest, CaptionLineIsTheCaptionWhenAdded) {
  TUndoList L(10);
  TUndoItem* A = Add(L, "first");
  A->Caption = "renamed";
  EXPECT_EQ(L.ActionList(), "first\n");
}

TEST_F(UndoListTest, CapacityBelowOneIsTheSmallestHistory) {
  // A depth of 0 or less never makes an unbounded history.
  for (int Capacity : {0, -5}) {
    TUndoList L(Capacity);
    EXPECT_EQ(L.MaxItems(), 1);
    Add(L, "1");
    Add(L, "2");
    EXPECT_EQ(Captions(L), (std::vector<std::string>{"2"}));
  }
  EXPECT_EQ(UndoCapacityFromDepth(0), 2);
  EXPECT_EQ(UndoCapacityFromDepth(-3), 2);
  EXPECT_EQ(UndoCapacityFromDepth(1), 2);
  EXPECT_EQ(UndoCapacityFromDepth(20), 40);
  EXPECT_GT(UndoCapacityFromDepth(INT_MAX), 0);
}

TEST_F(UndoListTest, RecordsNumberedAndFlagged) {
  std::vector<std::string> Unused;
  LogItem A(Unused, "a"), B(Unused, "b");
  EXPECT_EQ(B.Id(), A.Id() + 1);
  EXPECT_GE(A.Id(), 1);
  for (int I = 1; I <= 10; ++I) A.SetFlag(I, I * 11);
  A.SetFlag(0, 5);
  A.SetFlag(11, 5);
  for (int I = 1; I <= 10; ++I) EXPECT_EQ(A.Flag(I), I * 11);
  EXPECT_EQ(A.GetFlag(0), 0);
  EXPECT_EQ(A.GetFlag(11), 0);
}

// ---- TUndoBmpItem ------------------------------------------------------------------------------

TEST(UndoBmpItemTest, WholeRecordExchangesSizesToo) {
  TBitmap Bmp, Before, After;
  FillRandom(Bmp, 1);
  Bmp.SetSize(100, 80);
  FillRandom(Bmp, 2);
  Before.Assign(Bmp);
  TUndoBmpItem Rec(&Bmp, nullptr);
  EXPECT_EQ(Rec.UndoType(), utBitmap);
  EXPECT_EQ(Rec.UndoMode(), umImage);
  EXPECT_EQ(Rec.Region(), TRect(0, 0, 100, 80));
  Bmp.SetSize(50, 40);
  FillRandom(Bmp, 3);
  After.Assign(Bmp);
  EXPECT_FALSE(Rec.IsEqualSize());
  Rec.Undo();
  EXPECT_IMAGES_MATCH(Bmp, Before);
  Rec.Redo();
  EXPECT_IMAGES_MATCH(Bmp, After);
  Rec.Undo();
  EXPECT_IMAGES_MATCH(Bmp, Before);
}

// A bitmap and mask of a width whose rows are padded, replaced at another
// size: once the record has exchanged them, it keeps the live blocks, and
// its undo and redo exchange blocks again, asking for none.
TEST(UndoBmpItemTest, ASizeChangeIsExchangedWithNoNewBlock) {
  TBitmap Bmp, Mask, Before, MaskBefore, After, MaskAfter;
  Bmp.SetSize(11, 7);
  FillRandom(Bmp, 5);
  Fill(Mask, 11, 7, [](int X, int Y) { return Grey(X * 20 + Y); });
  Bmp.Transparent = true;
  const TColor Key = 0x030201;
  Bmp.SetTransparentColor(Key);
  Before.Assign(Bmp);
  MaskBefore.Assign(Mask);
  TUndoBmpItem Rec(&Bmp, &Mask);
  EXPECT_EQ(Rec.GetMemSize(), 11 * 7 * 4);
  Bmp.SetSize(5, 3);
  FillRandom(Bmp, 6);
  Bmp.Transparent = false;
  Solid(Mask, 5, 3, Grey(90));
  After.Assign(Bmp);
  MaskAfter.Assign(Mask);
  const auto Expect = [&](const TBitmap& B, const TBitmap& M, bool Transparent) {
    EXPECT_IMAGES_MATCH(Bmp, B);
    EXPECT_IMAGES_MATCH(Mask, M);
    EXPECT_EQ(Bmp.Transparent, Transparent);
    if (Transparent) EXPECT_EQ(Bmp.TransparentColor(), Key);
  };
  Rec.Undo();
  Expect(Before, MaskBefore, true);
  {
    const TPixelAllocLimit NoBlock(1);
    for (int I = 0; I < 2; ++I) {
      Rec.Redo();
      Expect(After, MaskAfter, false);
      Rec.Undo();
      Expect(Before, MaskBefore, true);
    }
  }
  // What it holds now: the 5 x 3 blocks, rows padded to four bytes.
  EXPECT_EQ(Rec.GetMemSize(), 2 * 16 * 3);
}

TEST(UndoBmpItemTest, RegionRecordExchangesOnlyItsPixels) {
  TBitmap Bmp, Mask, Before, After, MaskBefore;
  Bmp.SetSize(40, 30);
  FillRandom(Bmp, 4);
  Solid(Mask, 40, 30, Grey(0));
  Before.Assign(Bmp);
  MaskBefore.Assign(Mask);
  TUndoBmpItem Rec(&Bmp, &Mask, {10, 10, 20, 20});
  EXPECT_EQ(Rec.UndoType(), utAll);
  EXPECT_EQ(Rec.GetMemSize(), 400);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) {
      if (X < 10 || X >= 20 || Y < 10 || Y >= 20) continue;
      SetPx(Bmp, X, Y, Rgb(1, 2, 3));
      SetPx(Mask, X, Y, Grey(77));
    }
  After.Assign(Bmp);
  TBitmap MaskAfter;
  MaskAfter.Assign(Mask);
  Rec.Undo();
  EXPECT_IMAGES_MATCH(Bmp, Before);
  EXPECT_IMAGES_MATCH(Mask, MaskBefore);
  Rec.Redo();
  EXPECT_IMAGES_MATCH(Bmp, After);
  EXPECT_IMAGES_MATCH(Mask, MaskAfter);
  // Sub-records count in the size.
  Rec.UndoList().Add(std::make_unique<TUndoBmpItem>(&Bmp, nullptr, TRect{0, 0, 2, 2}));
  EXPECT_EQ(Rec.GetMemSize(), 412);
}

TEST(UndoBmpItemTest, RegionIsClippedAndEmptyRegionSavesNothing) {
  TBitmap Bmp;
  Solid(Bmp, 10, 10, Grey(9));
  TUndoBmpItem Clipped(&Bmp, nullptr, {-5, 5, 4, 30});
  EXPECT_EQ(Clipped.Region(), TRect(0, 5, 4, 10));
  TUndoBmpItem Empty(&Bmp, nullptr, {0, 0, 0, 0});
  EXPECT_EQ(Empty.GetMemSize(), 0);
  SetPx(Bmp, 1, 1, Grey(200));
  Empty.Undo();
  EXPECT_EQ(Px(Bmp, 1, 1).Blue, 200);
}

TEST(UndoBmpItemTest, AlphaBlendFadesTheChange) {
  struct Case {
    int Alpha;
    int Expected; // a byte that went from 200 to 100
  };
  for (const Case& C : {Case{0, 100}, Case{-10, 100}, Case{50, 150}, Case{25, 125}, Case{100, 200}, Case{150, 200}}) {
    TBitmap Bmp;
    Solid(Bmp, 20, 20, Grey(200));
    TUndoBmpItem Rec(&Bmp, nullptr, {2, 2, 8, 8});
    Solid(Bmp, 20, 20, Grey(100));
    Rec.AlphaBlend(C.Alpha);
    EXPECT_EQ(Px(Bmp, 5, 5).Red, C.Expected) << C.Alpha;
    EXPECT_EQ(Px(Bmp, 12, 12).Red, 100) << C.Alpha;
  }
  // With a saved mask, pixels that were transparent do not come back.
  TBitmap Bmp, Mask;
  Solid(Bmp, 4, 1, Grey(200));
  Solid(Mask, 4, 1, Grey(0));
  SetPx(Mask, 1, 0, Grey(255));
  TUndoBmpItem Rec(&Bmp, &Mask, {0, 0, 4, 1});
  Solid(Bmp, 4, 1, Grey(100));
  Solid(Mask, 4, 1, Grey(0));
  Rec.AlphaBlend(50);
  EXPECT_EQ(Px(Bmp, 0, 0).Red, 100 + 100 * (255 * 50 / 100) / 255);
  EXPECT_EQ(Px(Bmp, 1, 0).Red, 100);
  EXPECT_EQ(Px(Mask, 1, 0).Red, 127);
}

TEST(UndoBmpItemTest, ShapeRestrictionRestoreBlankAndResetData) {
  TBitmap Bmp, Sel;
  Solid(Bmp, 6, 1, Grey(200));
  TUndoBmpItem Rec(&Bmp, nullptr, {0, 0, 6, 1});
  Solid(Bmp, 6, 1, Grey(100));
  Solid(Sel, 6, 1, Grey(0));
  SetPx(Sel, 1, 0, Grey(255));
  SetPx(Sel, 2, 0, Grey(51));
  Rec.AlphaBlend(&Sel, false);
  EXPECT_EQ(Px(Bmp, 0, 0).Red, 200);
  EXPECT_EQ(Px(Bmp, 1, 0).Red, 100);
  EXPECT_EQ(Px(Bmp, 2, 0).Red, 100 + 100 * 204 / 255);
  Solid(Bmp, 6, 1, Grey(100));
  Rec.RestoreBlank(&Sel);
  EXPECT_EQ(Px(Bmp, 0, 0).Red, 100);
  EXPECT_EQ(Px(Bmp, 1, 0).Red, 200);

  // A record made over nothing gets its region from copies kept before the
  // change, and stays bound to the live bitmap.
  TBitmap Live, Copy;
  Solid(Live, 10, 10, Grey(30));
  Copy.Assign(Live);
  TUndoBmpItem Stroke(&Live, nullptr, {0, 0, 0, 0});
  for (int X = 2; X < 5; ++X) SetPx(Live, X, 3, Grey(250));
  Stroke.ResetData(&Copy, nullptr, {2, 3, 5, 4});
  EXPECT_EQ(Stroke.Region(), TRect(2, 3, 5, 4));
  EXPECT_EQ(Stroke.UndoMode(), umRegion);
  Stroke.Undo();
  EXPECT_IMAGES_MATCH(Live, Copy);
}

TEST(UndoBmpItemTest, MaskOnlyRecordAndRestore) {
  TBitmap Mask, Before;
  Solid(Mask, 8, 8, Grey(10));
  Before.Assign(Mask);
  TUndoBmpItem Rec(nullptr, &Mask);
  EXPECT_EQ(Rec.UndoType(), utMask);
  EXPECT_EQ(Rec.GetMemSize(), 64);
  Solid(Mask, 8, 8, Grey(90));
  Rec.Restore();
  EXPECT_IMAGES_MATCH(Mask, Before);
  EXPECT_EQ(Rec.GetMemSize(), 64); // the record keeps its snapshot
}
