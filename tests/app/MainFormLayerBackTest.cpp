// A layer put back by Edit's Redo of Layer > Duplicate, or by its Undo of
// Layer > Delete or of a merge down, asks for no new block: the record that
// took the layer out kept it whole and gives it back. Were it copied, a redo
// would be refused where the command itself had run, and a deleted layer
// could not come back at the memory it was deleted at. Layer > Delete
// itself asks for none either: it is how memory comes back at the limit.
// Driven in the real main window: Layer > Duplicate clicked through the
// menu bar, Ctrl+Del, Ctrl+Return, Ctrl+Z and Ctrl+Y pressed, no
// layer-sized block to be had while a key is handled.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"

#include <string>

namespace {

class MainFormLayerBackTest : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    // 600 x 400: each of its layer's blocks (pixels, mask) is above
    // ShortOfACopy, what the windows draw with is below.
    OpenThroughMenu(*Form, "picture.png", *Bands(600, 400));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage(); }));
  }

  // Keys to the main window, active again once a menu closed; with Granted,
  // memory runs out after that many layer-sized blocks while they are
  // handled, and only then.
  void Keys(const char* Sequence, std::optional<int> Granted = {}) {
    PressKeys(*Form, Sequence, Granted ? std::optional(TShortMemory{ShortOfACopy, *Granted}) : std::nullopt);
  }
  QString EditItem(const char* Name) const {
    Form->RefreshMenuStates();
    return Form->MenuItem(Name)->text();
  }

  // Layer 1, a copy of the background, taken out of the picture by Remove
  // (keys or a click); Back, pressed with no layer-sized block to be had,
  // puts it back with its pixels, and Edit's other item says it can go
  // again.
  void PutBack(const std::function<void()>& Remove, const char* Back, const char* OtherItem,
               const QString& OtherCaption) {
    ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
    ASSERT_EQ(Form->Image().Layers().Count(), 2);
    const PBitmap Layer = Copy(Form->Image().Layers()[1].Bitmap());
    Remove();
    ASSERT_EQ(Form->Image().Layers().Count(), 1);
    Messages.Shown.clear();
    Keys(Back, 0);
    EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
    ASSERT_EQ(Form->Image().Layers().Count(), 2);
    EXPECT_IMAGES_MATCH(Form->Image().Layers()[1].Bitmap(), *Layer);
    EXPECT_EQ(EditItem(OtherItem), OtherCaption);
  }

  const TScopedMsgDlgAnswers Answers{Messages.Provider()};
};

TEST_F(MainFormLayerBackTest, RedoOfADuplicateAsksForNoNewBlock) {
  PutBack([this] { Keys("Ctrl+Z"); }, "Ctrl+Y", "MenuEditionUndo", "Défaire Dupliquer");
}

TEST_F(MainFormLayerBackTest, UndoOfADeleteAsksForNoNewBlock) {
  PutBack([this] { Keys("Ctrl+Del"); }, "Ctrl+Z", "MenuEditionRedo", "Refaire Supprimer");
}

TEST_F(MainFormLayerBackTest, UndoOfAMergeDownAsksForNoNewBlock) {
  PutBack([this] { Keys("Ctrl+Return"); }, "Ctrl+Z", "MenuEditionRedo", "Refaire Fusionner avec le calque inférieur");
}

// At the memory limit, where no block of a layer's size is to be had while
// the person works, deleting a layer is how memory comes back: Ctrl+Del
// deletes it, Ctrl+Z puts it back with its pixels and mask, Ctrl+Y deletes
// it again, over and over, and nothing is refused.
TEST_F(MainFormLayerBackTest, DeleteUndoAndRedoAtTheLimitAskForNoBlock) {
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  const TLayerItem& Duplicate = Form->Image().Layers()[1];
  const PBitmap Pixels = Copy(Duplicate.Bitmap()), Mask = Copy(Duplicate.Mask());
  const PBitmap Background = Copy(Form->Image().Layers()[0].Bitmap());
  Messages.Shown.clear();
  const TPixelAllocLimit Short(ShortOfACopy);
  Keys("Ctrl+Del");
  for (int Round = 1; Round <= 3; ++Round) {
    SCOPED_TRACE(Round);
    ASSERT_EQ(Form->Image().Layers().Count(), 1);
    EXPECT_EQ(EditItem("MenuEditionUndo"), "Défaire Supprimer");
    Keys("Ctrl+Z");
    ASSERT_EQ(Form->Image().Layers().Count(), 2);
    EXPECT_IMAGES_MATCH(Form->Image().Layers()[1].Bitmap(), *Pixels);
    EXPECT_IMAGES_MATCH(Form->Image().Layers()[1].Mask(), *Mask);
    EXPECT_EQ(Form->Image().LayerIndex(), 1);
    EXPECT_EQ(EditItem("MenuEditionRedo"), "Refaire Supprimer");
    Keys("Ctrl+Y");
  }
  ASSERT_EQ(Form->Image().Layers().Count(), 1);
  EXPECT_IMAGES_MATCH(Form->Image().Layers()[0].Bitmap(), *Background);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
}

} // namespace
