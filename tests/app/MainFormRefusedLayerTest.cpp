// A layer command refused for lack of memory says so once, and leaves the
// picture and its history as they were. Memory runs short before the person
// acts and stays short until the command is done, as it does in life, and
// the picture's window was just made larger: its view needs buffers of the
// new size, which it cannot get either. The view keeps the picture it showed
// and draws it in full once memory allows; only the command reports. Driven
// in the real main window: the menu item clicked through the menu bar, its
// key pressed, or the Ok of the dialog it opened clicked.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "dialogs/ui/ImageResize.h"
#include "dialogs/ui/SelParams.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"

#include <QPushButton>

#include <vector>

namespace {

// A layer of the 600 x 400 picture.
constexpr int64_t Layer = 600 * 400 * 3;

struct TRefusedCommand {
  const char* Name;
  // What the picture needs first, with memory enough: a second layer to
  // merge down, or the picture copied to paste as a layer.
  bool TwoLayers;
  bool Copied;
  // The menu path clicked, or else the keys pressed; with Dialog, the path
  // opens the dialog (memory enough) whose Ok is clicked.
  QStringList MenuPath;
  const char* Keys;
  bool Dialog = false;
  // What the message names: the command's own need, not the view's.
  int64_t Needed = Layer;
};

void PrintTo(const TRefusedCommand& C, std::ostream* Os) { *Os << C.Name; }

class MainFormRefusedLayerTest : public ActiveMainFormFixture, public ::testing::WithParamInterface<TRefusedCommand> {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    OpenThroughMenu(*Form, "picture.png", *Bands(600, 400));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage(); }));
  }

  TMyImageLayeredView& View() const { return *ActiveImageWindow()->Image; }
  // The view shows all of its picture at the size it has now.
  bool ViewDrawn() const {
    const TMyImageLayeredView& V = View();
    return V.BackBuffer().Width() == V.viewport()->width() && V.BackBuffer().Height() == V.viewport()->height();
  }
  // The layers, the current one and the Edit menu's two items.
  struct TState {
    std::vector<PBitmap> Layers;
    int Current = -1;
    int Steps = 0, Cursor = -1;
    QString Undo, Redo;
  };
  TState State() const {
    TState S;
    for (int I = 0; I < Form->Image().Layers().Count(); ++I) S.Layers.push_back(Copy(Form->Image().Layers()[I].Bitmap()));
    S.Current = Form->Image().LayerIndex();
    S.Steps = Form->ListeUndo().Count();
    S.Cursor = Form->ListeUndo().ItemIndex();
    Form->RefreshMenuStates();
    S.Undo = Form->MenuItem("MenuEditionUndo")->text();
    S.Redo = Form->MenuItem("MenuEditionRedo")->text();
    return S;
  }

  const TScopedMsgDlgAnswers Answers{Messages.Provider()};
};

TEST_P(MainFormRefusedLayerTest, SaysSoOnceAndLeavesThePictureAndItsHistory) {
  const TRefusedCommand& C = GetParam();
  if (C.TwoLayers) ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
  if (C.Copied) PressKeys(*Form, "Ctrl+C");
  TSelParamsForm* Dialog = nullptr;
  if (C.Dialog) {
    ClickMenuPath(*Form, C.MenuPath);
    Dialog = Form->findChild<TSelParamsForm*>();
    ASSERT_TRUE(Dialog && WaitUntil([Dialog] { return Dialog->isVisible(); }));
  }
  ASSERT_TRUE(WaitUntil([this] { return ViewDrawn(); }));
  const TState Before = State();
  Messages.Shown.clear();
  {
    // Short of memory for a layer and for the view's buffers.
    const TPixelAllocLimit Short(ShortOfACopy);
    TNewImgForm* Window = ActiveImageWindow();
    Window->resize(Window->width() + 40, Window->height() + 30);
    if (Dialog) {
      FailingClickThroughWindow(Dialog->BOk);
      EXPECT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); }));
    } else if (C.Keys) {
      PressKeys(*Form, C.Keys);
    } else {
      ClickMenuPath(*Form, C.MenuPath);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ViewDrawn()) << "the view found the memory it needs";
  }
  ASSERT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join(u'|').toStdString();
  EXPECT_EQ(Messages.Shown[0].toStdString(), NoMemoryText(C.Needed).toStdString());
  const TState After = State();
  ASSERT_EQ(After.Layers.size(), Before.Layers.size());
  for (size_t I = 0; I < Before.Layers.size(); ++I) EXPECT_IMAGES_MATCH(*After.Layers[I], *Before.Layers[I]);
  EXPECT_EQ(After.Current, Before.Current);
  EXPECT_EQ(After.Steps, Before.Steps);
  EXPECT_EQ(After.Cursor, Before.Cursor);
  EXPECT_EQ(After.Undo, Before.Undo);
  EXPECT_EQ(After.Redo, Before.Redo);
  // With memory again, the next paint draws the view at its new size.
  View().viewport()->update(0, 0, 1, 1);
  EXPECT_TRUE(WaitUntil([this] { return ViewDrawn(); }));
}

INSTANTIATE_TEST_SUITE_P(
    LayerCommands, MainFormRefusedLayerTest,
    ::testing::Values(TRefusedCommand{"Duplicate", false, false, {"MenuCalque", "MenuCalqueDupliquer"}, nullptr},
                      TRefusedCommand{"MergeDown", true, false, {}, "Ctrl+Return"},
                      TRefusedCommand{"PasteAsLayer", false, true, {}, "Ctrl+V"},
                      TRefusedCommand{
                          "NewBlankLayer", false, false, {"MenuCalque", "MenuCalqueNouveau", "MenuCalqueVierge"}, nullptr, true,
                          // Asked for at once: the layer, its mask and their copies in its step.
                          4 * Layer}),
    [](const ::testing::TestParamInfo<TRefusedCommand>& Info) { return std::string(Info.param.Name); });

} // namespace
