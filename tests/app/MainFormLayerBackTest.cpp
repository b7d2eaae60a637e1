// A layer put back by Edit's Redo of Layer > Duplicate or Undo of Layer >
// Delete asks for no new block: the record that took the layer out kept
// its blocks and gives them back. Were they copied, a redo would be refused
// where the command itself had run, and a deleted layer could not come
// back at the memory it was deleted at. Driven in the real main window:
// Layer > Duplicate clicked through the menu bar, Ctrl+Del, Ctrl+Z and
// Ctrl+Y pressed, no layer-sized block to be had while a key is handled.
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

} // namespace
