// A change of the image's size taken back (Edit > Undo) and made again
// (Edit > Redo) while the Nth allocation fails, for every N the click asks
// for: either the step stays where it was, or it is exchanged whole with no
// failure's message, what shows the new size (zoom, panel rows, menus)
// catching up from the loop. Driven in the real main window's menus.
#include "MainFormFixture.h"

#include "../support/AllocFault.h"

#include <QMdiArea>

namespace {

class MainFormSizeUndoTest : public ActiveMainFormFixture {
protected:
  void OpenPicture() {
    const PBitmap Picture = Bands(60, 40), Layer = Bands(20, 12);
    Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
    Form->LayerNav()->AddLayer(Layer.get(), nullptr, {5, 4}, 100, QStringLiteral("A"));
    Form->LayerNav()->Synchronize(true);
  }
  QSize Size() const { return {Form->LeFond().Width(), Form->LeFond().Height()}; }
  // Edit > Item clicked through the menu bar with allocation N failing
  // while its click is handled; whether it struck.
  bool ClickShort(const char* Item, int64_t N) {
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QMenu* Menu = OpenTopMenu(*Form, "MenuEdition");
    QAction* Action = Form->MenuItem(QString::fromLatin1(Item));
    EXPECT_TRUE(Action->isEnabled()) << Item;
    // The view's pending paints done first: the fault is the command's.
    QApplication::processEvents();
    bool Struck = false;
    {
      const TAllocFault Fault(N, TAllocFaultMode::Transient);
      FailingClickThroughWindow(Menu, Menu->actionGeometry(Action).center());
      Struck = Fault.Struck();
    }
    EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
    return Struck;
  }
  // The view paints, its windows' area draws, the layers panel has a row
  // for each layer.
  void ExpectViewShown() {
    TNewImgForm* W = Form->EnfantActif();
    EXPECT_FALSE(W->Image->PaintLocked());
    EXPECT_TRUE(W->mdiArea()->updatesEnabled());
    EXPECT_TRUE(WaitUntil([this] { return Form->LayerNav()->ThumbCount() == Form->Image().Layers().Count(); }));
  }
};

TEST_F(MainFormSizeUndoTest, UndoAndRedoOfACropAreAllOrNothingWhateverAllocationFails) {
  OpenPicture();
  int Shown = 0;
  const TScopedMsgDlgAnswers Answers([&Shown](const TMsgDlgRequest&) {
    ++Shown;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const QSize Whole = Size();
  // The default frame a first use shows, confirmed.
  ClickMenuPath(*Form, {"MenuImage", "MenuImageRecadrer"});
  Form->MenuItem("MenuImageRecadrer")->trigger();
  const QSize Cropped = Size();
  const int Done = Form->ListeUndo().ItemIndex();
  ASSERT_NE(Cropped, Whole) << "no crop";
  ASSERT_EQ(Shown, 0);
  struct TPhase {
    const char* Item;
    const char* Back;
    QSize From, To;
    int Cursor;
  };
  for (const TPhase& P : {TPhase{"MenuEditionUndo", "Ctrl+Y", Cropped, Whole, Done - 1},
                          TPhase{"MenuEditionRedo", "Ctrl+Z", Whole, Cropped, Done}}) {
    if (P.Back == std::string_view("Ctrl+Z")) PressKeys(*Form, "Ctrl+Z");
    ASSERT_EQ(Size(), P.From);
    int64_t N = 1;
    for (; ClickShort(P.Item, N); ++N) {
      SCOPED_TRACE(std::string(P.Item) + " N=" + std::to_string(N));
      const bool Exchanged = Form->ListeUndo().ItemIndex() == P.Cursor;
      EXPECT_EQ(Size(), Exchanged ? P.To : P.From);
      if (Exchanged) EXPECT_EQ(Shown, 0) << "reported, but whole";
      Shown = 0;
      ExpectViewShown();
      if (HasFailure()) return;
      if (Exchanged) PressKeys(*Form, P.Back);
      ASSERT_EQ(Size(), P.From);
    }
    EXPECT_GT(N, 1) << "nothing allocated";
  }
}

} // namespace
