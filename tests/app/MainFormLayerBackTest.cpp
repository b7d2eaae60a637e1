// A layer put back by Edit's Redo of Layer > Duplicate or Undo of Layer >
// Delete asks for the memory of its own pixels and mask, once: the blocks
// made from the history's copy go into the layer as they are. Were they
// copied again, a redo would be refused where the command itself had run,
// and a deleted layer could not come back right after its deletion had
// freed what it held. Driven in the real main window: Layer > Duplicate
// clicked through the menu bar, Ctrl+Del, Ctrl+Z and Ctrl+Y pressed, memory
// running out after one or two layer-sized blocks while a key is handled.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"

#include <string>

namespace {

class MainFormLayerBackTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = StartActive();
    // 600 x 400: each of its layer's blocks (pixels, mask) is above
    // ShortOfACopy, what the windows draw with is below.
    OpenThroughMenu(*Form, "picture.png", *Bands(600, 400));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage(); }));
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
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
  // (keys or a click); Back, pressed with memory for one block, then for
  // two, puts it back: refused first, said once, the picture and Edit's
  // Item as they were; then the layer is back with its pixels, and Edit's
  // other item says it can go again.
  void PutBack(const std::function<void()>& Remove, const char* Back, const char* Item, const QString& Caption,
               const char* OtherItem, const QString& OtherCaption) {
    ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
    ASSERT_EQ(Form->Image().Layers().Count(), 2);
    const PBitmap Layer = Copy(Form->Image().Layers()[1].Bitmap());
    Remove();
    ASSERT_EQ(Form->Image().Layers().Count(), 1);
    ASSERT_EQ(EditItem(Item), Caption);
    Messages.Shown.clear();
    Keys(Back, 1);
    EXPECT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join(u'|').toStdString();
    EXPECT_EQ(Form->Image().Layers().Count(), 1);
    EXPECT_EQ(EditItem(Item), Caption);
    Messages.Shown.clear();
    Keys(Back, 2);
    EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
    ASSERT_EQ(Form->Image().Layers().Count(), 2);
    EXPECT_IMAGES_MATCH(Form->Image().Layers()[1].Bitmap(), *Layer);
    EXPECT_EQ(EditItem(OtherItem), OtherCaption);
  }

  std::unique_ptr<TMainForm> Form;
  const TScopedMsgDlgAnswers Answers{Messages.Provider()};
};

TEST_F(MainFormLayerBackTest, RedoOfADuplicateTakesTheLayersTwoBlocks) {
  PutBack([this] { Keys("Ctrl+Z"); }, "Ctrl+Y", "MenuEditionRedo", "Refaire Dupliquer", "MenuEditionUndo",
          "Défaire Dupliquer");
}

TEST_F(MainFormLayerBackTest, UndoOfADeleteTakesTheLayersTwoBlocks) {
  PutBack([this] { Keys("Ctrl+Del"); }, "Ctrl+Z", "MenuEditionUndo", "Défaire Supprimer", "MenuEditionRedo",
          "Refaire Supprimer");
}

} // namespace
