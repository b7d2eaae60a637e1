// The Edit menu through its items on a real image window: cut, copy, the
// pastes, clear, the pattern, the purges and the selection's flips, each
// undone back to the exact original.
#include "MainFormFixture.h"

#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "document/Pattern.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/Past.h"
#include "document/ui/SelectionControl.h"
#include "raster/ImgUtils.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/Printers.h"
#include "support/WaitFor.h"
#include "tools/ui/Outils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

// Each test gets a main window holding one 120 x 80 24-bit image of random pixels (seed 7) at zoom
// 1. Original stays untouched, so the tests can compare the document against it after undoing.
class MainFormEditTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    ASSERT_TRUE(WaitUntil([this] { return Form->Palette() != nullptr; }));
    FillRandom(Original, 7);
    Window = Form->NouvelleImage(nullptr, &Original, QString(), srcNew, 16777216);
    ASSERT_NE(Window, nullptr);
    Window->Image->SetZoom(1);
    Form->MajMenus();
  }
  void TearDown() override {
    // The window is destroyed before the base fixture tears down.
    Form.reset();
    MainFormFixture::TearDown();
  }
  void Trigger(const QString& Name) { TriggerItem(*Form, Form->MenuItem(Name), Name); }
  // Select all is triggered only when no selection is visible. Then the rectangle, in image pixels
  // with right and bottom excluded, and the inversion are set directly.
  void Select(const TRect& R, bool Invert = false) {
    if (!Form->Sel()->Visible()) Trigger("MenuSelTout");
    Form->Sel()->SetBmpSelRect(R);
    Form->Sel()->SetInvert(Invert);
  }
  TMyImageLayered& Img() { return Form->Image(); }
  TUndoList& Undo() { return Form->ListeUndo(); }
  void UndoAll() {
    while (Undo().CurrentUndo()) Trigger("MenuEditionUndo");
  }
  TBitmap Original{120, 80, pf24bit};
  std::unique_ptr<TMainForm> Form;
  TNewImgForm* Window = nullptr;
};

} // namespace

TEST_F(MainFormEditTest, CutPaintsTheSecondColourThenPasteMakesALayerWhereItCameFrom) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const TColor Second = Form->Palette()->GetColor(true);
  Select({10, 10, 40, 30});
  Trigger("MenuEditionCouper");
  EXPECT_EQ(Undo().CurrentUndo()->Caption, "Couper");
  EXPECT_EQ(Undo().CurrentUndo()->GetFlag(2), miFiltre);
  EXPECT_FALSE(Form->Sel()->Visible());
  // {10, 10, 40, 30} covers pixels 10..39 across and 10..29 down. Both inner corners take the
  // second colour, while (40, 30) and (9, 9), just outside, keep the original pixels.
  EXPECT_EQ(Px(Form->LeFond(), 10, 10), ColorToTRGB(Second));
  EXPECT_EQ(Px(Form->LeFond(), 39, 29), ColorToTRGB(Second));
  EXPECT_EQ(Px(Form->LeFond(), 40, 30), Px(Original, 40, 30));
  EXPECT_EQ(Px(Form->LeFond(), 9, 9), Px(Original, 9, 9));

  Trigger("MenuEditionCollerSel");
  ASSERT_EQ(Img().Layers().Count(), 2);
  const TLayerItem& Pasted = *Img().CurrentLayer();
  // The pasted layer is named "#1" and sits at the cut's top-left corner, (10, 10). Its pixels are
  // the original's before the cut painted over them.
  EXPECT_EQ(Pasted.Caption, "#1");
  EXPECT_EQ(Pasted.Pos, (TPoint{10, 10}));
  TBitmap Cut;
  Cut.Assign(Original);
  CropBitmap(Cut, {10, 10, 40, 30});
  EXPECT_IMAGES_MATCH(Pasted.Bitmap(), Cut);
  EXPECT_EQ(Form->Palette()->Tool(), 13);
  EXPECT_EQ(Undo().CurrentUndo()->Caption, "Coller");

  // One undo each: the layer goes, then the cut comes back.
  Trigger("MenuEditionUndo");
  EXPECT_EQ(Img().Layers().Count(), 1);
  // The second undo brings back the pixels the cut painted over.
  Trigger("MenuEditionUndo");
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
}

TEST_F(MainFormEditTest, ClearOnALayerWithAMaskMakesOnlyTheShapeTransparent) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Img().CurrentLayer()->CheckCreateMask(false);
  const PBitmap Mask = Copy(Form->LeMasque());
  Form->SelLissage = 0;
  Select({20, 20, 60, 60});
  Trigger("MenuSelEllipse");
  Trigger("MenuEditionEffacer");
  EXPECT_EQ(Undo().CurrentUndo()->GetFlag(2), miFiltreMask);
  // Cleared pixels read 255 in the mask. The ellipse in 20..59 clears its centre (40, 40) and the
  // middle of its left edge (20, 40).
  EXPECT_EQ(Px(Form->LeMasque(), 40, 40), Grey(255));
  EXPECT_EQ(Px(Form->LeMasque(), 20, 40), Grey(255));
  // The rectangle's corners lie outside the ellipse.
  EXPECT_EQ(Px(Form->LeMasque(), 21, 21), Grey(0));
  EXPECT_EQ(Px(Form->LeMasque(), 10, 40), Grey(0));
  // Clearing on a masked layer touches only the mask, never the background.
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);

  Trigger("MenuEditionUndo");
  EXPECT_IMAGES_MATCH(Form->LeMasque(), *Mask);

  // An inverted selection clears everything but the shape.
  Select({20, 20, 60, 60}, true);
  Trigger("MenuEditionEffacer");
  // Inverted, the centre keeps 0 and (5, 5), outside the ellipse, reads 255.
  EXPECT_EQ(Px(Form->LeMasque(), 40, 40), Grey(0));
  EXPECT_EQ(Px(Form->LeMasque(), 5, 5), Grey(255));
  UndoAll();
  EXPECT_IMAGES_MATCH(Form->LeMasque(), *Mask);
}

TEST_F(MainFormEditTest, CopyRecordsWhereThePixelsCameFrom) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  TBitmap Small(30, 20, pf24bit, clRed);
  // A 30 x 20 red layer at (25, 15) becomes current, so the copy positions can differ from the
  // layer's own coordinates.
  const int Index = Img().AddBitmapAsLayer(Small, {25, 15}, 100, "#1");
  Img().SetLayerIndex(Index);
  Window->LayerNav->Synchronize(true);
  const struct {
    const char* Item;
    TRect Selection; // empty: hidden
    bool Invert;
    TPoint Expected;
  } Cases[] = {
      {"MenuEditionCopier", {}, false, {25, 15}},                         // the whole layer
      {"MenuEditionCopier", {30, 20, 40, 30}, false, {30, 20}},           // in image coordinates
      {"MenuEditionCopierFusion", {5, 6, 50, 40}, false, {5, 6}},         // the selection's corner
      {"MenuEditionCopierFusion", {5, 6, 50, 40}, true, {0, 0}},          // inverted: the whole image
      {"MenuEditionCopierFusion", {-10, -5, 50, 40}, false, {0, 0}},      // clipped to the image
  };
  // For each case, the selection is hidden or set, then the item is triggered and the clipboard's
  // recorded position checked. For example, {30, 20, 40, 30} on the layer at (25, 15) records (30,
  // 20) and not (5, 5).
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item);
    if (C.Selection.IsEmpty())
      Form->MasquerSelection();
    else
      Select(C.Selection, C.Invert);
    Trigger(C.Item);
    EXPECT_EQ(ClipboardData().CopyPos(), C.Expected);
  }
  // Copies add no undo step.
  EXPECT_EQ(Undo().Count(), 0);
  EXPECT_TRUE(Messages.Shown.isEmpty());
}

// "Copier" and "Copier avec fusion" of an ellipse (a copy with a mask)
// over an earlier copy, clicked in the Edit menu with the pixel blocks
// refused after the first ones, one more each time: the clipboard keeps
// the earlier copy with its mask and place, or takes the new one whole.
TEST_F(MainFormEditTest, ACopyShortOfMemoryLeavesTheEarlierCopyOrMakesTheNewOneWhole) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // A snapshot of the clipboard: picture, mask, position and width. The defaulted == compares all
  // four, so two copies are equal only if every part matches.
  struct TCopy {
    QImage Picture, Mask;
    TPoint Pos;
    int Width = 0;
    bool operator==(const TCopy&) const = default;
  };
  const auto Copied = [] {
    const TClipboardData& C = ClipboardData();
    // A clipboard without a mask yields a null image, which never equals the ellipse copy's mask.
    const QImage Mask = C.MaskAlpha.Empty() ? QImage() : C.MaskAlpha.QImageView().copy();
    const TBitmap* Picture = OwnClipboardPicture();
    return TCopy{Picture ? Picture->QImageView().copy() : QImage(), Mask, C.CopyPos(), C.FWidth};
  };
  // Over a layer: the merged copy wants two.
  TBitmap Layer(100, 70, pf24bit);
  FillRandom(Layer, 8);
  Img().SetLayerIndex(Img().AddBitmapAsLayer(Layer, {10, 5}, 100, "#1"));
  Window->LayerNav->Synchronize(true);
  const auto SelectEllipse = [this] {
    Select({20, 10, 80, 60});
    Form->ChangerForme(ssEllipse, false, 1);
  };
  for (const char* Item : {"MenuEditionCopier", "MenuEditionCopierFusion"}) {
    SCOPED_TRACE(Item);
    SelectEllipse();
    ClickMenuPath(*Form, {"MenuEdition", Item});
    const TCopy Whole = Copied();
    ASSERT_FALSE(Whole.Mask.isNull());
    // Each round first makes a small rectangular copy, so the clipboard holds something other than
    // the whole ellipse copy. It then repeats the ellipse copy with one more block granted. The
    // loop ends when the copy completes; 20 rounds is the limit.
    for (int Granted = 0;; ++Granted) {
      ASSERT_LT(Granted, 20) << "the copy never completes";
      SCOPED_TRACE("blocks granted: " + std::to_string(Granted));
      // The rectangle shape is restored before the small copy, so Before has no ellipse mask and
      // differs from Whole.
      Form->ChangerForme(ssRect, false, 1);
      Select({30, 30, 40, 40});
      ClickMenuPath(*Form, {"MenuEdition", "MenuEditionCopier"});
      const TCopy Before = Copied();
      ASSERT_FALSE(Before == Whole);
      SelectEllipse();
      Messages.Shown.clear();
      ClickMenuPath(*Form, {"MenuEdition", Item}, TShortMemory{1000, Granted});
      const TCopy Now = Copied();
      if (Now == Whole) {
        EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
        break;
      }
      // A copy cut short must leave the clipboard exactly as Before and show one message.
      EXPECT_TRUE(Now == Before) << "neither the earlier copy nor the new one";
      EXPECT_EQ(Messages.Shown.size(), 1);
      // Stops at the first failing round, so one fault is not reported again for every following
      // grant.
      if (HasFailure()) break;
    }
  }
}

TEST_F(MainFormEditTest, PasteIntoTheSelectionCentresOrFits) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Select({0, 0, 20, 10});
  Trigger("MenuEditionCopier");
  // Centred in a 40 x 40 selection: 10 to each side, 15 above and below.
  Select({40, 20, 80, 60});
  Trigger("MenuEditionCollerIn1");
  EXPECT_EQ(Undo().CurrentUndo()->Caption, "Coller dedans");
  // The 20 x 10 copy lands on 50..69 across and 35..44 down: (50, 35) holds the original (0, 0)
  // and (69, 44) holds (19, 9). The neighbours (49, 35) and (50, 45) stay as they were.
  EXPECT_EQ(Px(Form->LeFond(), 50, 35), Px(Original, 0, 0));
  EXPECT_EQ(Px(Form->LeFond(), 69, 44), Px(Original, 19, 9));
  EXPECT_EQ(Px(Form->LeFond(), 49, 35), Px(Original, 49, 35));
  EXPECT_EQ(Px(Form->LeFond(), 50, 45), Px(Original, 50, 45));
  Trigger("MenuEditionUndo");
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);

  // Fitted: 40 x 20, its proportions kept, rows 30 to 49.
  Select({40, 20, 80, 60});
  Trigger("MenuEditionCollerIn2");
  // Rows 20..29 and 50..59 of the selection must stay unchanged. Inside rows 30..49, more than
  // half of the 40 x 20 = 800 pixels, that is above 400, must differ, rather than all of them.
  int Changed = 0;
  for (int Y = 20; Y < 60; ++Y)
    for (int X = 40; X < 80; ++X) {
      const bool Inside = Y >= 30 && Y < 50;
      if (!Inside) EXPECT_EQ(Px(Form->LeFond(), X, Y), Px(Original, X, Y)) << X << "," << Y;
      Changed += Inside && !(Px(Form->LeFond(), X, Y) == Px(Original, X, Y));
    }
  EXPECT_GT(Changed, 40 * 20 / 2);
  Trigger("MenuEditionUndo");
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
}

TEST_F(MainFormEditTest, PatternFillRepeatsUntilThePatternIsPurged) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Select({0, 0, 10, 10});
  Trigger("MenuEditionMotif");
  // Taking the 10 x 10 pattern adds no undo step.
  EXPECT_EQ(Undo().Count(), 0);
  Select({30, 30, 70, 60});
  Trigger("MenuEditionRemplirMotif");
  // Tiled from the bitmap's origin.
  for (const TPoint P : {TPoint{30, 30}, TPoint{47, 51}, TPoint{69, 59}})
    EXPECT_EQ(Px(Form->LeFond(), P.X, P.Y), Px(Original, P.X % 10, P.Y % 10)) << P.X << "," << P.Y;
  EXPECT_EQ(Px(Form->LeFond(), 29, 30), Px(Original, 29, 30));
  Form->RefreshMenuStates();
  EXPECT_TRUE(Form->MenuItem("MenuEditionRepeter")->isEnabled());

  // Purging the pattern disables repeat and pattern fill. The fill already done is still undone by
  // one undo.
  Trigger("MenuPurgerMotif");
  EXPECT_TRUE(CurrentPattern().BmpEmpty());
  Form->RefreshMenuStates();
  EXPECT_FALSE(Form->MenuItem("MenuEditionRepeter")->isEnabled());
  EXPECT_FALSE(Form->MenuItem("MenuEditionRemplirMotif")->isEnabled());
  Trigger("MenuEditionUndo");
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
}

TEST_F(MainFormEditTest, PurgingTheHistoryKeepsTheImageModified) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Select({10, 10, 40, 30});
  Trigger("MenuEditionEffacer");
  ASSERT_TRUE(Window->Modified());
  // The list empties but the window stays modified, and undo becomes disabled.
  Trigger("MenuPurgerHistorique");
  EXPECT_EQ(Undo().Count(), 0);
  EXPECT_TRUE(Window->Modified());
  Form->RefreshMenuStates();
  EXPECT_FALSE(Form->MenuItem("MenuEditionUndo")->isEnabled());
}

TEST_F(MainFormEditTest, AnEmptySelectionIsRefusedWithoutAStep) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // The rectangle lies wholly outside the 120 x 80 image. Each of the three commands therefore
  // shows the message once and adds no step.
  Select({200, 200, 260, 240});
  for (const char* Item : {"MenuEditionEffacer", "MenuEditionCouper", "MenuEditionCopier"}) Trigger(Item);
  EXPECT_EQ(Messages.Shown, QStringList(3, QStringLiteral("Aucun pixel à traiter !")));
  EXPECT_EQ(Undo().Count(), 0);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
}

TEST_F(MainFormEditTest, SelectionTurnsFromThePopupLiftThePixelsIntoALayer) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Select({10, 10, 40, 20});
  Trigger("MenuTransform90h");
  // A 30 x 10 selection turned a quarter becomes 10 wide and 30 tall, keeping its top-left corner
  // (10, 10). No layer is made.
  EXPECT_EQ(Form->Sel()->BmpSelRect(), (TRect{10, 10, 20, 40}));
  EXPECT_EQ(Img().Layers().Count(), 1);

  QAction* Pop = nullptr;
  // The popup's half-turn item is found by its object name; states are refreshed before it is
  // triggered.
  for (QAction* A : Form->MenuNamed("PopSelTransform")->actions())
    if (A->objectName() == "PopSelTransform_MenuTransform180") Pop = A;
  ASSERT_NE(Pop, nullptr);
  Form->RefreshMenuStates();
  Pop->trigger();
  ASSERT_EQ(Img().Layers().Count(), 2);
  const TLayerItem& Layer = *Img().CurrentLayer();
  EXPECT_EQ(Layer.Caption, "#1");
  // The half turn lifts the 10 x 30 selection's pixels into a new layer "#1", and one undo removes
  // it.
  EXPECT_EQ(Layer.Bitmap().Width(), 10);
  EXPECT_EQ(Layer.Bitmap().Height(), 30);
  // Half a turn: the bottom-right pixel comes first.
  EXPECT_EQ(Px(Layer.Bitmap(), 0, 0), Px(Original, 19, 39));
  EXPECT_EQ(Undo().CurrentUndo()->GetFlag(2), miCreateLayer);
  EXPECT_EQ(Form->Palette()->Tool(), 13);
  Trigger("MenuEditionUndo");
  EXPECT_EQ(Img().Layers().Count(), 1);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
}

TEST_F(MainFormEditTest, PasteAsImageOpensAWindowOfTheCopy) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Select({5, 5, 25, 15});
  Trigger("MenuEditionCopier");
  // The paste opens a second window whose background is the 20 x 10 crop. Its undo list starts
  // empty.
  Trigger("MenuEditionCollerImg");
  ASSERT_EQ(ImageWindows().size(), 2u);
  TBitmap Part;
  Part.Assign(Original);
  CropBitmap(Part, {5, 5, 25, 15});
  EXPECT_IMAGES_MATCH(Form->LeFond(), Part);
  EXPECT_EQ(Form->Palette()->Tool(), 0);
  EXPECT_EQ(Form->ListeUndo().Count(), 0);
}

// A partly transparent picture selected, copied and pasted as an image with
// the keys: the new image's thumbnail, as the layers panel draws it, shows
// the transparency as the same pixels opened from a PNG do.
TEST_F(MainFormEditTest, PasteAsImageThumbnailShowsTheTransparencyAsTheOpenedPicture) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  TBitmap Picture(64, 48, pf32bit);
  for (int Y = 0; Y < Picture.Height(); ++Y)
    for (int X = 0; X < Picture.Width(); ++X) {
      uint8_t* P = Picture.ScanLine(Y) + 4 * X;
      P[0] = uint8_t(X * 4);
      P[1] = 40;
      P[2] = uint8_t(255 - Y * 5);
      // Alpha is 255 for x below 16, then (x - 16) * 10 up to 230 at x = 39, and 0 from x = 40 on.
      P[3] = uint8_t(X < 16 ? 255 : X < 40 ? (X - 16) * 10 : 0);
    }
  OpenThroughMenu(*Form, "half.png", Picture);
  ASSERT_EQ(ImageWindows().size(), 2u);
  TNewImgForm* Opened = Form->EnfantActif();
  // The picture opened from the PNG gets a mask on its only layer, and this paste is compared
  // against it.
  ASSERT_FALSE(Opened->Image->Image().Layers()[0].Mask().Empty());
  Form->RefreshMenuStates();
  // Ctrl+A, Ctrl+C, then Ctrl+Shift+V. The states are refreshed between keys, so each shortcut
  // meets the state the previous one left.
  QTest::keyClick(Form.get(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return Form->Sel()->Visible(); }));
  Form->RefreshMenuStates();
  QTest::keyClick(Form.get(), Qt::Key_C, Qt::ControlModifier);
  Form->RefreshMenuStates();
  QTest::keyClick(Form.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 3u; }));
  TNewImgForm* Pasted = Form->EnfantActif();
  ASSERT_NE(Pasted, Opened);
  // The top row of each panel, as it paints: the one layer's thumbnail and
  // caption.
  const auto Row = [](TNewImgForm* W) {
    // Grabs the whole panel and keeps only its top row, whose height the navigator gives.
    const QImage Panel = W->LayerNav->grab().toImage();
    return FromQImage(Panel.copy(0, 0, Panel.width(), W->LayerNav->RowHeight()));
  };
  EXPECT_IMAGES_MATCH(*Row(Pasted), *Row(Opened));
}
