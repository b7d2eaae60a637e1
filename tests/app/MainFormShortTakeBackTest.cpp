// A command refused for lack of memory while memory stays short until its
// failure is reported, as in a real shortage where the blocks it built are
// still held: its take-back asks for no memory, so the picture, every layer
// and the history are as they were. And a step just made is taken back
// with no new block: a layer deleted comes back by Ctrl+Z with the pixel
// allocator refusing every request. Driven in the real main window.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "app/ui/MainStatusBar.h"
#include "dialogs/ui/Redim.h"
#include "support/WindowClick.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QPushButton>

#include <memory>
#include <vector>

namespace {

class MainFormShortTakeBackTest : public ActiveMainFormFixture {
protected:
  void Keys(const char* Sequence) { PressKeys(*Form, Sequence); }

  // Every layer's pixels and mask, the history and what the window says.
  struct TState {
    std::vector<std::shared_ptr<TBitmap>> Bitmaps, Masks;
    int Current = -1, Steps = 0, Cursor = -1;
    QString Undo, Redo, Size;
    explicit TState(TMainForm& F) {
      for (int I = 0; I < F.Image().Layers().Count(); ++I) {
        Bitmaps.push_back(Copy(F.Image().Layers()[I].Bitmap()));
        Masks.push_back(Copy(F.Image().Layers()[I].Mask()));
      }
      Current = F.Image().LayerIndex();
      Steps = F.ListeUndo().Count();
      Cursor = F.ListeUndo().ItemIndex();
      F.RefreshMenuStates();
      Undo = F.MenuItem("MenuEditionUndo")->text();
      Redo = F.MenuItem("MenuEditionRedo")->text();
      Size = F.StatusBar()->PanelText(1);
    }
  };
  void ExpectState(const TState& Expected) {
    const TState S(*Form);
    ASSERT_EQ(S.Bitmaps.size(), Expected.Bitmaps.size());
    for (size_t I = 0; I < S.Bitmaps.size(); ++I) {
      SCOPED_TRACE("layer " + std::to_string(I));
      EXPECT_IMAGES_MATCH(*S.Bitmaps[I], *Expected.Bitmaps[I]);
      EXPECT_IMAGES_MATCH(*S.Masks[I], *Expected.Masks[I]);
    }
    EXPECT_EQ(S.Current, Expected.Current);
    EXPECT_EQ(S.Steps, Expected.Steps);
    EXPECT_EQ(S.Cursor, Expected.Cursor);
    EXPECT_EQ(S.Undo.toStdString(), Expected.Undo.toStdString());
    EXPECT_EQ(S.Redo.toStdString(), Expected.Redo.toStdString());
    EXPECT_EQ(S.Size.toStdString(), Expected.Size.toStdString());
  }
};

// Image > "Taille de l'image..." over a background and two layers (one
// with a mask of its own, one larger than the picture), after Filtre >
// Flou was undone: the pixel allocator refuses every block of the command
// after the first Granted ones (each is 6 KB or more; the layers panel's
// thumbnails, far smaller, are still had), and keeps refusing until the
// message has shown.
TEST_F(MainFormShortTakeBackTest, AResizeRefusedAtAnyBlockLeavesEveryLayerAndTheHistory) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
  Form->Image().Layers()[1].CheckCreateMask(false);
  TBitmap& Mask = Form->Image().Layers()[1].Mask();
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X) std::fill_n(Mask.ScanLine(Y) + 3 * X, 3, uint8_t(X * 8));
  const PBitmap Large = Bands(150, 90);
  Form->LayerNav()->AddLayer(Large.get(), nullptr, {-20, 5}, 100, QStringLiteral("#2"));
  SelectLayer(*Form->LayerNav(), 1);
  ClickMenuPath(*Form, {"MenuFiltre", "MenuAttenuation", "MenuFiltreFlou"});
  Keys("Ctrl+Z");
  QStringList Shown;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Shown << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const TState Before(*Form);
  ASSERT_EQ(Before.Redo, QStringLiteral("Refaire Flou"));
  ASSERT_TRUE(Before.Size.startsWith(QStringLiteral("96x64")));
  int Refused = 0;
  for (int Granted = 0;; ++Granted) {
    ASSERT_LT(Granted, 60) << "the resize never completes";
    SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
    Keys("Ctrl+H");
    auto* D = Form->findChild<TRedimForm*>();
    ASSERT_TRUE(D && WaitUntil([D] { return D->isVisible(); }));
    ASSERT_TRUE(D->CBTous->isChecked());
    D->EdiL->setFocus();
    D->EdiL->selectAll();
    QTest::keyClick(D->EdiL, Qt::Key_Delete);
    QTest::keyClicks(D->EdiL, QStringLiteral("144"));
    ASSERT_EQ(D->EdiH->text(), QStringLiteral("96"));
    Shown.clear();
    {
      const TPixelAllocLimit Short(4000, Granted);
      FailingClickThroughWindow(D->BOk);
    }
    EXPECT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
    if (Form->LeFond().Width() == 144) break;
    ++Refused;
    EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    ExpectState(Before);
    if (HasFailure()) return;
  }
  // Refused at each of its blocks, then done: every layer follows.
  EXPECT_GE(Refused, 4);
  EXPECT_EQ(Form->LeFond().Width(), 144);
  EXPECT_EQ(Form->Image().Layers()[2].Bitmap().Width(), 225);
  EXPECT_TRUE(TState(*Form).Size.startsWith(QStringLiteral("144x96")));
  // Undone, every layer as before.
  Shown.clear();
  Keys("Ctrl+Z");
  EXPECT_EQ(Shown.size(), 0) << Shown.join(u'|').toStdString();
  const TState Undone(*Form);
  ASSERT_EQ(Undone.Bitmaps.size(), Before.Bitmaps.size());
  for (size_t I = 0; I < Before.Bitmaps.size(); ++I) {
    EXPECT_IMAGES_MATCH(*Undone.Bitmaps[I], *Before.Bitmaps[I]);
    EXPECT_IMAGES_MATCH(*Undone.Masks[I], *Before.Masks[I]);
  }
  EXPECT_EQ(Undone.Cursor, Before.Cursor);
  EXPECT_EQ(Undone.Undo, Before.Undo);
  EXPECT_EQ(Undone.Redo, QStringLiteral("Refaire Taille de l'image"));
  EXPECT_EQ(Undone.Size, Before.Size);
}

// Calque > "Supprimer", then Ctrl+Z with the pixel allocator refusing
// every block of a layer's size (the layers panel's thumbnails, far
// smaller, are still had): the layer comes back whole, and goes again by
// Ctrl+Y.
TEST_F(MainFormShortTakeBackTest, ADeletedLayerComesBackWithNoNewBlock) {
  const PBitmap Picture = Bands(600, 400);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
  SelectLayer(*Form->LayerNav(), 1);
  QStringList Shown;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Shown << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const TState Before(*Form);
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueSupprimer"});
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  const TState Deleted(*Form);
  // Each key pressed short of memory; the state read with memory again.
  const auto Short = [this](const char* Sequence) {
    const TPixelAllocLimit NoBlock(ShortOfACopy);
    Keys(Sequence);
  };
  Short("Ctrl+Z");
  TState Back = Before;
  Back.Redo = Deleted.Undo;
  Back.Redo.replace(QStringLiteral("Défaire"), QStringLiteral("Refaire"));
  Back.Steps = Deleted.Steps;
  ExpectState(Back);
  Short("Ctrl+Y");
  ExpectState(Deleted);
  Short("Ctrl+Z");
  ExpectState(Back);
  EXPECT_EQ(Shown.size(), 0) << Shown.join(u'|').toStdString();
}

} // namespace
