// Edit > History's jump over several steps, short of memory: its button
// clicked with the pixel allocator failing at each of the jump's requests in
// turn (the shortage lasting until the report gives memory back). The walk
// stops at a whole step, reported once; the list marks the step reached, the
// layers panel's thumbnails follow the image again, and the next jump goes
// where it is asked.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "dialogs/ui/Histo.h"
#include "support/AllocFault.h"
#include "support/DialogWalker.h"
#include "support/LayerPanelRows.h"
#include "tools/ui/Text.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <deque>
#include <set>

namespace {

class MainFormHistoryJumpTest : public ActiveMainFormFixture {
protected:
  int Present() const { return Form->ListeUndo().ItemIndex() + 1; }
  // Row clicked in the list, as a person picks it.
  static void PickRow(THistoForm& D, int Row) {
    QListWidgetItem* Item = D.List->item(Row);
    D.List->scrollToItem(Item);
    ClickThroughWindow(D.List->viewport(), D.List->visualItemRect(Item).center());
    ASSERT_EQ(D.List->currentRow(), Row);
  }
  // The row picked, then the dialog's Undo or Redo button.
  static void Jump(THistoForm& D, int Row) {
    PickRow(D, Row);
    ASSERT_TRUE(D.BUndoRedo->isEnabled());
    ClickThroughWindow(D.BUndoRedo);
  }
};

TEST_F(MainFormHistoryJumpTest, AJumpShortOfMemoryStopsAtAWholeStepThatTheListMarks) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ASSERT_TRUE(Form->UneImage());
  TLayerNavigator& Nav = *Form->LayerNav();
  // Text layers: the undo of a resize renders the text again at its old
  // size, and asks for blocks.
  for (int I = 1; I <= 4; ++I) {
    auto Text = std::make_unique<TTextData>();
    Text->Lines = QStringList{QStringLiteral("Texte %1").arg(I)};
    Text->TextSize = 12;
    TTextData& Lines = *Text;
    const int Index = Nav.AddLayerData(std::move(Text), QStringLiteral("Calque %1").arg(I));
    Lines.RenderTextLayer(Form->Image().Layers()[Index]);
  }
  std::vector<int> Widths;
  for (int I = 1; I <= 4; ++I) Widths.push_back(Form->Image().Layers()[I].Bitmap().Width());
  // Five steps: a negative of the background, then the four layers made
  // larger by their frame one by one; each undo of a resize draws its
  // layer's thumbnail again.
  SelectLayer(Nav, 0);
  ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
  for (int I = 1; I <= 4; ++I) {
    SelectLayer(Nav, I);
    ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueTransformEchelle"});
    DragLayerFrameCorner(*Form, 30, 10);
    PressKeys(*Form, "Return");
    ASSERT_EQ(Form->VerticesMode, 0);
  }
  const int Start = 5, Target = 1;
  ASSERT_EQ(Present(), Start);
  // The layers made larger, and how many at each step of the history.
  const auto Larger = [&] {
    int N = 0;
    for (int I = 1; I <= 4; ++I) N += Form->Image().Layers()[I].Bitmap().Width() > Widths[size_t(I - 1)];
    return N;
  };
  const auto LargerAt = [](int Step) { return Step < 1 ? 0 : Step - 1; };
  ASSERT_EQ(Larger(), 4);
  ClickMenuPath(*Form, {"MenuEdition", "MenuEditionHistoriques"});
  auto* D = qobject_cast<THistoForm*>(DialogShown());
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(D->List->count(), Start + 1);

  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  // The jump's failures met, by the step where each stopped.
  std::set<int> StoppedAt;
  for (int64_t N = 1;; ++N) {
    ASSERT_LT(N, 200) << "the jump never completes";
    SCOPED_TRACE("pixel request " + std::to_string(N) + " failing");
    ASSERT_EQ(Present(), Start);
    PickRow(*D, Target);
    Reports = 0;
    {
      const TAllocFault Fault(N, TAllocFaultMode::Persistent, true);
      FailingClickThroughWindow(D->BUndoRedo);
    }
    QCoreApplication::processEvents();
    if (Reports == 0) {
      // Done, all the way.
      EXPECT_EQ(Present(), Target);
      EXPECT_EQ(Larger(), LargerAt(Target));
      break;
    }
    EXPECT_EQ(Reports, 1);
    ASSERT_TRUE(D->isVisible());
    const int Reached = Present();
    StoppedAt.insert(Reached);
    ASSERT_LE(Reached, Start);
    ASSERT_GE(Reached, Target);
    // A whole step: the layers of the step reached.
    EXPECT_EQ(Larger(), LargerAt(Reached));
    // The list marks that step: picked, there is nothing to do.
    PickRow(*D, Reached);
    EXPECT_FALSE(D->BUndoRedo->isEnabled());
    // The thumbnails follow the image again: the dialog closed, one more
    // resize undone in the main window, its layer's thumbnail drawn.
    ClickThroughWindow(D->BOk);
    ASSERT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
    PressKeys(*Form, "Ctrl+Z");
    ASSERT_EQ(Present(), Reached - 1);
    ASSERT_EQ(Nav.ThumbCount(), 5);
    const TBitmap& Thumb = Nav.Thumb(Reached - 1);
    const TBitmap White(Thumb.Width(), Thumb.Height(), pf24bit, clWhite);
    EXPECT_FALSE(ImagesMatch(Thumb, White)) << "the thumbnail stayed blank";
    // The next jump goes where it is asked, and back.
    ClickMenuPath(*Form, {"MenuEdition", "MenuEditionHistoriques"});
    ASSERT_EQ(DialogShown(), D);
    if (Present() != Target) Jump(*D, Target);
    EXPECT_EQ(Present(), Target);
    EXPECT_EQ(Larger(), LargerAt(Target));
    Jump(*D, Start);
    EXPECT_EQ(Present(), Start);
    EXPECT_EQ(Reports, 1);
  }
  // Among them, a failure in the second step of the four.
  EXPECT_TRUE(StoppedAt.count(Start - 1)) << "no failure met the jump's second step";
  ClickThroughWindow(D->BOk);
}


// What a person sees of the layers: each one's caption, kind, place, and
// pixels with their mask.
struct TLayersSeen {
  struct TLayer {
    QString Caption;
    int Type = 0;
    TPoint Pos;
    TBitmap Bitmap, Mask;
  };
  std::deque<TLayer> Layers;
  explicit TLayersSeen(TMyImageLayered& Image) {
    for (int I = 0; I < Image.Layers().Count(); ++I) {
      TLayerItem& L = Image.Layers()[I];
      TLayer& Seen = Layers.emplace_back();
      Seen.Caption = L.Caption;
      Seen.Type = int(L.LayerType);
      Seen.Pos = L.Pos;
      Seen.Bitmap.Assign(L.Bitmap());
      Seen.Mask.Assign(L.Mask());
    }
  }
  void ExpectSameAs(const TLayersSeen& Other) const {
    ASSERT_EQ(Layers.size(), Other.Layers.size());
    for (size_t I = 0; I < Layers.size(); ++I) {
      SCOPED_TRACE("layer " + std::to_string(I) + " " + Layers[I].Caption.toStdString());
      EXPECT_EQ(Layers[I].Caption, Other.Layers[I].Caption);
      EXPECT_EQ(Layers[I].Type, Other.Layers[I].Type);
      EXPECT_EQ(Layers[I].Pos, Other.Layers[I].Pos);
      EXPECT_TRUE(ImagesMatch(Layers[I].Bitmap, Other.Layers[I].Bitmap));
      EXPECT_TRUE(ImagesMatch(Layers[I].Mask, Other.Layers[I].Mask));
    }
  }
};

// A jump longer than the layers are many, back over a layer's making and
// its move to the top, then forward to the end: the history's records work
// on the stack whatever the panel's rows show meanwhile (they are made again
// only once the jump is over), so every layer comes back as it was.
TEST_F(MainFormHistoryJumpTest, ALongJumpThereAndBackGivesEveryLayerBack) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ASSERT_TRUE(Form->UneImage());
  TLayerNavigator& Nav = *Form->LayerNav();
  // A layer's row clicked, the panel scrolled to it first with its buttons.
  const auto ClickRow = [&](int Index) {
    const auto Shown = [&] {
      for (int Y = 0; Y < Nav.height(); ++Y)
        if (Nav.ItemAtPos(Nav.width() / 2, Y) == Index) return true;
      return false;
    };
    for (int Tries = 0; !Shown() && Tries < 8; ++Tries)
      ClickThroughWindow(Nav.ThumbCount() - 1 - Index < Nav.TopItem() ? Nav.BtnPrev() : Nav.BtnNext());
    ClickThroughWindow(&Nav, PanelRow(Nav, Index));
  };
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
  QToolBar* Bar = Form->ToolBar(3);
  QWidget* Plus = Bar->widgetForAction(Bar->findChild<QAction*>("BtnLumPlus"));
  ASSERT_NE(Plus, nullptr);
  ClickThroughWindow(Plus);
  ClickThroughWindow(Plus);
  ClickRow(0);
  ASSERT_EQ(Form->Image().LayerIndex(), 0);
  PressKeys(*Form, "Ctrl+T");
  auto* Text = Form->findChild<TTextForm*>();
  ASSERT_TRUE(WaitUntil([&] { return Text && Text->isVisible(); }));
  Text->Memo->setPlainText("Bonjour");
  ClickThroughWindow(Text->BOk);
  ASSERT_TRUE(WaitUntil([&] { return !Text->isVisible(); }));
  ASSERT_EQ(Form->Image().Layers().Count(), 3);
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueOrdre", "MenuCalqueOrdre1"});
  ClickRow(1);
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueTransform", "MenuCalque180"});
  const TLayersSeen End(Form->Image());
  ASSERT_EQ(End.Layers.size(), 3u);
  const int Last = Present();

  ClickMenuPath(*Form, {"MenuEdition", "MenuEditionHistoriques"});
  auto* D = qobject_cast<THistoForm*>(DialogShown());
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(D->List->count(), Last + 1);
  ASSERT_TRUE(D->List->item(1)->text().contains(QStringLiteral("Dupliquer")));
  Jump(*D, 1);
  ASSERT_EQ(Present(), 1);
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  Jump(*D, Last);
  ASSERT_EQ(Present(), Last);
  ClickThroughWindow(D->BOk);
  ASSERT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
  TLayersSeen(Form->Image()).ExpectSameAs(End);
  // The panel shows the stack again, a row a layer.
  Nav.repaint();
  EXPECT_EQ(Nav.ThumbCount(), Form->Image().Layers().Count());
}

} // namespace
