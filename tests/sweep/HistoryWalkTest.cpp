// The history walked at random, with memory enough: from a new picture, a
// sequence of 10 to 30 changes drawn from the sweep's entries (layers made,
// duplicated, deleted, reordered by the menu and by the layers panel,
// merged; text and colour layers; strokes; filters; the geometry of one
// layer and of every layer; selection commands; clicks on the panel's
// rows), the document and its history recorded after each; then moves
// through the history (jumps of Édition > "Historiques...", long and short,
// runs of Ctrl+Z and of Ctrl+Y, a new change after some Undos, whose Redo
// records go), each compared with what was recorded at the place it reached.
// A few fixed seeds run in the sweep's program; LUMA_HISTORY_WALK_SEEDS adds
// more ("100": seeds 1 to 100; "200-299": those). A walk written out step by
// step walks each kind of step a draw may miss (a middle layer deleted, a
// layer moved over two places by the menu and by the panel, a merge, a text
// and a colour layer, every layer turned), and checks that it did. A failing
// walk prints its sequence shortened to the fewest steps that still fail.
#include "SweepGestures.h"
#include "SweepHarness.h"
#include "SweepTables.h"

#include "dialogs/ui/Histo.h"
#include "document/Undo.h"
#include "document/ui/LayerNavigator.h"
#include "raster/RandomGen.h"
#include "support/WindowClick.h"
#include "tools/ui/Text.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

// One step of a walk. Its numbers are drawn with the seed and read as it
// runs, against the picture as it then is: a row's layer is A modulo the
// layers' count; a jump's row is A modulo the first three rows (JumpNear),
// the last row (JumpLast) or A modulo all rows (JumpAny); a run of keys is A long.
struct TStep {
  enum TKind { Change, ClickRow, DragRow, Jump, Undo, Redo } Kind = Change;
  int A = 0, B = 0;
};
enum TJumpTo { JumpNear, JumpLast, JumpAny };

// A change drawn from the sweep's tables: a command of the menus (its
// sweep's Reach left out: it prepares the sweep's fixture, not this
// picture), or a gesture or the brush's stroke with what a person does
// first (the tool picked).
struct TChange {
  TSweepCommand Command;
  bool Reach = false;
};

// A text layer: Ctrl+T pressed in the main window, "Bonjour" typed in place
// of the text its dialog shows, then its Ok.
void TextByCtrlT(TMainForm& F) {
  QWindow* Window = F.windowHandle();
  QTest::keyPress(Window, Qt::Key_Control);
  QTest::keyClick(Window, Qt::Key_T, Qt::ControlModifier);
  QTest::keyRelease(Window, Qt::Key_Control);
  TTextForm* Dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&Dialog] { return (Dialog = static_cast<TTextForm*>(ShownDialog("TextForm"))) != nullptr; }));
  ClickThroughWindow(Dialog->Memo);
  QTest::keyClick(Dialog->Memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Dialog->Memo, QStringLiteral("Bonjour"));
  ClickThroughWindow(Dialog->BOk);
}

const std::vector<TChange>& Changes() {
  static const std::vector<TChange> Pool = [] {
    std::vector<TChange> P;
    for (const char* Item :
         {// Layers made, duplicated, deleted, reordered, merged.
          "MenuCalqueVierge", "MenuCalqueCouleur", "MenuCalqueDupliquer", "MenuCalqueSupprimer", "MenuCalqueOrdre1",
          "MenuCalqueOrdre2", "MenuCalqueOrdre3", "MenuCalqueOrdre4", "MenuCalqueFusionPrev", "MenuCalqueFusionAll",
          // Filters.
          "MenuReglageNegatif", "MenuFiltreFlou",
          // The geometry of the current layer, of every layer.
          "MenuCalque180", "MenuCalqueSymHoriz", "MenuCalque90h", "MenuImageRot180_2", "MenuImageRot90_2",
          "MenuImageSymVerti2",
          // The selection, and what works in it.
          "MenuSelTout", "MenuSelInverser", "MenuSelSelection", "MenuSelCalque", "MenuEditionEffacer"})
      P.push_back({SweptCommand(Item)});
    P.push_back({TSweepCommand{.Label = "Ctrl+T \"Bonjour\" Ok", .Drive = TextByCtrlT}});
    P.push_back({SweptCommand("BrushStroke"), true});
    for (const char* Gesture : {"FilterBarLumPlus", "FilterBarCtrMoins", "Eraser", "LineTool", "LayerToolArrowKey"})
      P.push_back({SweptGesture(Gesture), true});
    return P;
  }();
  return Pool;
}

// The walk of Seed: 10 to 30 changes, then 4 to 10 moves through the
// history (a jump, a run of Undos or of Redos, a new change).
std::vector<TStep> Draw(uint32_t Seed) {
  std::mt19937 Random(Seed);
  const auto Between = [&Random](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  const auto AChange = [&]() -> TStep {
    const int Kind = Between(0, 99);
    if (Kind < 20) return {TStep::ClickRow, Between(0, 99)};
    if (Kind < 27) return {TStep::DragRow, Between(0, 99), Between(0, 99)};
    return {TStep::Change, Between(0, int(Changes().size()) - 1)};
  };
  std::vector<TStep> Steps;
  for (int I = Between(10, 30); I > 0; --I) Steps.push_back(AChange());
  for (int I = Between(4, 10); I > 0; --I) {
    const int Kind = Between(0, 99);
    if (Kind < 45) {
      const int To = Between(0, 99);
      Steps.push_back({TStep::Jump, Between(0, 99), To < 35 ? JumpNear : To < 75 ? JumpLast : JumpAny});
    } else if (Kind < 65) {
      Steps.push_back({TStep::Undo, Between(1, 6)});
    } else if (Kind < 85) {
      Steps.push_back({TStep::Redo, Between(1, 6)});
    } else {
      Steps.push_back(AChange());
    }
  }
  return Steps;
}

// The seeds run: the fixed ones, and those LUMA_HISTORY_WALK_SEEDS names.
// Seeds 4, 14 and 223 met a long jump that mixed up the layers (a reorder
// redone or undone once the panel's rows no longer followed the stack).
std::vector<uint32_t> Seeds() {
  std::set<uint32_t> S = {1, 4, 14, 223};
  if (const char* More = std::getenv("LUMA_HISTORY_WALK_SEEDS"); More && *More) {
    const std::string Range = More;
    const size_t Dash = Range.find('-');
    const uint32_t First = Dash == std::string::npos ? 1 : uint32_t(std::stoul(Range.substr(0, Dash)));
    const uint32_t Last = uint32_t(std::stoul(Dash == std::string::npos ? Range : Range.substr(Dash + 1)));
    for (uint32_t Seed = First; Seed <= Last; ++Seed) S.insert(Seed);
  }
  return {S.begin(), S.end()};
}

// The item's captions from the menu bar down, as a person reads them.
std::string CaptionsOf(TMainForm& Form, const char* Item) {
  QString Path;
  QAction* A = Form.MenuItem(QString::fromLatin1(Item));
  for (int Depth = 0; A && Depth < 8; ++Depth) {
    Path = ShownCaption(A->text()) + (Path.isEmpty() ? QString() : QStringLiteral(" > ") + Path);
    QAction* Up = nullptr;
    for (QObject* O : A->associatedObjects())
      if (auto* Menu = qobject_cast<QMenu*>(O); Menu && Menu->menuAction() != A) Up = Menu->menuAction();
    A = Up;
  }
  return Path.toStdString();
}

// The layers' captions and the current layer, before and after a step, and
// whether the step left a record new to the history as its last one.
struct TLayersAround {
  QStringList Before, After;
  int CurrentBefore = -1, CurrentAfter = -1;
  bool NewRecord = false;
};

class HistoryWalker : public TSweepHarness {
protected:
  // What a walk did: each step as it ran, with the layers around it, and
  // the first place that differed from its record ("" for none), after
  // step FailedAt.
  struct TOutcome {
    std::vector<std::string> Done;
    std::vector<TLayersAround> Layers;
    std::string Fault;
    size_t FailedAt = 0;
  };
  TOutcome Walk(const std::vector<TStep>& Steps);
  // Steps walked (Name says which: "seed 4"), each place compared with its
  // record; a failure is told with the steps shortened to the fewest that
  // still fail. The outcome of the whole walk.
  TOutcome WalkAndTell(const std::string& Name, const std::vector<TStep>& Steps);

private:
  // Steps shortened to the fewest that still fail, Outcome their walk.
  std::vector<TStep> Shrink(std::vector<TStep> Steps, TOutcome& Outcome);
  void NewPicture();
  // The history's list, when it shows.
  static THistoForm* HistoryList();
  void CloseHistoryList();
  // Layer Index's row brought into the layers panel by its arrows; false
  // when it does not show.
  bool RowShown(int Index);
  // The step run; what it did, as a person would tell it. Place is told
  // each state to compare, with the cursor it should show.
  std::string Run(const TStep& Step, const std::function<bool(int Cursor)>& Place);
  std::string Key(const char* Sequence);
  // The layers' captions, from the background up.
  QStringList Captions() const;

  // The document at each place of the history, by the record it follows
  // (-1: the start), as the last change made there left it.
  std::map<int, TSweepState> FPlaces;
  // The records a full history dropped, oldest first: the start of the
  // history as it is follows the one dropped last. And the records as the
  // last change left them.
  std::vector<int> FDropped, FIds;
  int PlaceOf(const TSweepState& S) const;
  void Record();
  // How the present state differs from its place's record ("" when it
  // does not), the history's cursor expected at Cursor.
  std::string Compare(int Cursor) const;
};

void HistoryWalker::NewPicture() {
  // A main window of its own for each walk, its history as long as it
  // goes; a new picture of one background, in a window maximized so that
  // the layers panel shows its rows.
  Form.reset();
  TIniFile(State.MainIniFile).WriteInteger("Params", "History", 24);
  Form = Start();
  Form->resize(640, 480);
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  const PBitmap Picture = Bands(24, 16);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ASSERT_TRUE(Form->UneImage());
  Form->EnfantActif()->showMaximized();
  ASSERT_TRUE(WaitUntil([this] { return Form->LayerNav()->height() > 300; }));
  FPlaces.clear();
  FDropped.clear();
  FIds.clear();
  Record();
}

THistoForm* HistoryWalker::HistoryList() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* List = qobject_cast<THistoForm*>(W); List && List->isVisible()) return List;
  return nullptr;
}

void HistoryWalker::CloseHistoryList() {
  if (THistoForm* List = HistoryList()) {
    ClickThroughWindow(List->BOk);
    EXPECT_TRUE(WaitUntil([List] { return !List->isVisible(); }));
  }
}

bool HistoryWalker::RowShown(int Index) {
  TLayerNavigator* Nav = Form->LayerNav();
  const auto Shown = [&] {
    for (int Y = 0; Y < Nav->height(); ++Y)
      if (Nav->ItemAtPos(Nav->width() / 2, Y) == Index) return true;
    return false;
  };
  for (Qt::ArrowType Way : {Qt::DownArrow, Qt::UpArrow})
    for (QToolButton* Arrow : Nav->findChildren<QToolButton*>())
      for (int I = 0; I < 40 && !Shown() && Arrow->arrowType() == Way && Arrow->isVisible() && Arrow->isEnabled(); ++I)
        ClickThroughWindow(Arrow);
  return Shown();
}

int HistoryWalker::PlaceOf(const TSweepState& S) const {
  if (S.Cursor >= 0) return S.Ids[size_t(S.Cursor)];
  return FDropped.empty() ? -1 : FDropped.back();
}

void HistoryWalker::Record() {
  const TSweepState S = TSweepState::PictureOf(*Form);
  // The records before the first one kept were dropped; a first record new
  // to the history follows those dropped before (the others were Redo
  // records, which a new step drops).
  if (!S.Ids.empty())
    if (const auto Kept = std::find(FIds.begin(), FIds.end(), S.Ids.front()); Kept != FIds.end())
      FDropped.insert(FDropped.end(), FIds.begin(), Kept);
  FIds = S.Ids;
  FPlaces[PlaceOf(S)] = S;
}

std::string HistoryWalker::Compare(int Cursor) const {
  // The layers, their pixels and properties, and the history's records:
  // the current layer and the selection follow the last command or click
  // made there, which the history does not record.
  const TSweepState S = TSweepState::PictureOf(*Form);
  std::ostringstream Out;
  if (S.Cursor != Cursor) Out << "  the history is at record " << S.Cursor << ", expected " << Cursor << "\n";
  const auto Recorded = FPlaces.find(PlaceOf(S));
  if (Recorded == FPlaces.end())
    Out << "  no state recorded at this place\n";
  else
    Out << S.LayersDiff(Recorded->second);
  if (const int Rows = Form->LayerNav()->ThumbCount(); Rows != int(S.Layers.size()))
    Out << "  the layers panel shows " << Rows << " rows for " << S.Layers.size() << " layers\n";
  if (const THistoForm* List = HistoryList()) {
    if (List->List->count() != int(S.Ids.size()) + 1)
      Out << "  the history's list shows " << List->List->count() << " rows for " << S.Ids.size() << " records\n";
    if (List->FUndoIndex != S.Cursor + 1)
      Out << "  the history's list marks row " << List->FUndoIndex << ", the history is at row " << S.Cursor + 1
          << "\n";
  }
  return Out.str();
}

QStringList HistoryWalker::Captions() const {
  QStringList Out;
  for (int I = 0; I < Form->Image().Layers().Count(); ++I) Out << Form->Image().Layers()[I].Caption;
  return Out;
}

std::string HistoryWalker::Key(const char* Sequence) {
  TSweepHarness::Run(TSweepCommand{.Key = Sequence}, std::nullopt);
  return Sequence;
}

std::string HistoryWalker::Run(const TStep& Step, const std::function<bool(int Cursor)>& Place) {
  const TUndoList& History = Form->ListeUndo();
  const int Layers = Form->Image().Layers().Count();
  const auto LayerName = [this](int Index) {
    return std::to_string(Index) + " \"" + Form->Image().Layers()[Index].Caption.toStdString() + "\"";
  };
  if (Step.Kind != TStep::Jump) CloseHistoryList();
  switch (Step.Kind) {
  case TStep::Change: {
    const TChange& C = Changes()[size_t(Step.A)];
    if (C.Reach && C.Command.Reach) C.Command.Reach(*Form);
    const TSweepRun R = TSweepHarness::Run(C.Command, std::nullopt);
    std::string Told = C.Command.Item ? CaptionsOf(*Form, C.Command.Item) : C.Command.Name();
    if (R.Reports < 0) Told += " (greyed)";
    if (R.Reports > 0) Told += " (said: " + R.Messages.join(" / ").toStdString() + ")";
    return Told;
  }
  case TStep::ClickRow: {
    const int Index = Step.A % Layers;
    if (!RowShown(Index)) return "the row of layer " + LayerName(Index) + " clicked: not shown";
    // The pointer moved away first: a click on the row of the click before
    // would make a double click.
    QWindow* Window = Form->windowHandle();
    QTest::mouseMove(Window, QPoint(1, 1));
    ClickThroughWindow(Form->LayerNav(), LayerRow(*Form, Index));
    return "the row of layer " + LayerName(Index) + " clicked in the layers panel";
  }
  case TStep::DragRow: {
    const int From = Step.A % Layers, To = Step.B % Layers;
    const std::string Told = "the row of layer " + LayerName(From) + " dragged onto that of layer " + LayerName(To);
    if (!RowShown(From) || !RowShown(To)) return Told + ": not both shown";
    QTest::mouseMove(Form->windowHandle(), QPoint(1, 1));
    ::DragRow(*Form, From, To);
    return Told;
  }
  case TStep::Jump: {
    const int Rows = History.Count() + 1;
    // No record: the item is greyed, there is nowhere to go.
    if (Rows == 1) return "Édition > Historiques...: greyed, no record";
    const int Row = Step.B == JumpNear ? Step.A % std::min(3, Rows) : Step.B == JumpLast ? Rows - 1 : Step.A % Rows;
    THistoForm* List = HistoryList();
    if (!List) {
      ClickMenuPath(*Form, {"MenuEdition", "MenuEditionHistoriques"});
      EXPECT_TRUE(WaitUntil([&List] { return (List = HistoryList()) != nullptr; }));
      if (!List) return "Édition > Historiques...: no list shown";
    }
    QListWidgetItem* Item = List->List->item(Row);
    const std::string Told = "Édition > Historiques...: row " + std::to_string(Row) + " \"" +
                             Item->text().toStdString() + "\" picked";
    List->List->scrollToItem(Item);
    ClickThroughWindow(List->List->viewport(), List->List->visualItemRect(Item).center());
    if (!List->BUndoRedo->isEnabled()) return Told + ", already there";
    const std::string Button = List->BUndoRedo->text().remove('&').toStdString();
    ClickThroughWindow(List->BUndoRedo);
    QCoreApplication::processEvents();
    Place(Row - 1);
    return Told + ", \"" + Button + "\"";
  }
  case TStep::Undo:
  case TStep::Redo: {
    const bool Back = Step.Kind == TStep::Undo;
    for (int I = 0; I < Step.A; ++I) {
      const int Cursor = History.ItemIndex();
      const int Expected = Back ? std::max(Cursor - 1, -1) : std::min(Cursor + 1, History.Count() - 1);
      Key(Back ? "Ctrl+Z" : "Ctrl+Y");
      if (!Place(Expected)) return std::string(Back ? "Ctrl+Z" : "Ctrl+Y") + " x" + std::to_string(I + 1);
    }
    return std::string(Back ? "Ctrl+Z" : "Ctrl+Y") + " x" + std::to_string(Step.A);
  }
  }
  return {};
}

HistoryWalker::TOutcome HistoryWalker::Walk(const std::vector<TStep>& Steps) {
  TOutcome Out;
  NewPicture();
  if (HasFatalFailure()) {
    Out.Fault = "  no new picture";
    return Out;
  }
  // Effects that draw random numbers draw the same ones at every walk.
  const TFixedRandomize Fixed(7);
  for (size_t I = 0; I < Steps.size() && Out.Fault.empty(); ++I) {
    const TStep& Step = Steps[I];
    const bool Move = Step.Kind == TStep::Jump || Step.Kind == TStep::Undo || Step.Kind == TStep::Redo;
    const auto Place = [&](int Cursor) {
      if (Out.Fault.empty()) Out.Fault = Compare(Cursor);
      if (!Out.Fault.empty()) Out.FailedAt = I;
      return Out.Fault.empty();
    };
    const TUndoList& History = Form->ListeUndo();
    const int Records = History.Count();
    const int Cursor = History.ItemIndex();
    std::set<int> Ids;
    for (int R = 0; R < Records; ++R) Ids.insert(History.GetItem(R)->Id());
    TLayersAround Around{.Before = Captions(), .After = {}, .CurrentBefore = Form->Image().LayerIndex()};
    Out.Done.push_back(Run(Step, Place));
    Around.After = Captions();
    Around.CurrentAfter = Form->Image().LayerIndex();
    Around.NewRecord = History.Count() > 0 && History.ItemIndex() == History.Count() - 1 &&
                       !Ids.count(History.CurrentUndo()->Id());
    Out.Layers.push_back(Around);
    if (Move || !Out.Fault.empty()) continue;
    // A new record after some Undos: their Redo records go with it.
    if (Cursor + 1 < Records && History.ItemIndex() != Cursor && History.ItemIndex() + 1 != History.Count()) {
      Out.Fault = "  the Redo records stay after a new step: " + std::to_string(History.Count()) + " records, at " +
                  std::to_string(History.ItemIndex()) + "\n";
      Out.FailedAt = I;
    }
    Record();
  }
  CloseHistoryList();
  return Out;
}

std::vector<TStep> HistoryWalker::Shrink(std::vector<TStep> Steps, TOutcome& Outcome) {
  // The steps after the failing one dropped; then runs of steps, halves
  // first, down to single steps, each dropped while the walk still fails.
  Steps.resize(Outcome.FailedAt + 1);
  for (size_t Chunk = std::max<size_t>(1, Steps.size() / 2);; Chunk /= 2) {
    for (size_t I = 0; I < Steps.size() && Steps.size() > 1;) {
      std::vector<TStep> Fewer = Steps;
      Fewer.erase(Fewer.begin() + long(I), Fewer.begin() + long(std::min(I + Chunk, Fewer.size())));
      TOutcome Then = Walk(Fewer);
      if (Then.Fault.empty()) {
        I += Chunk;
        continue;
      }
      Fewer.resize(Then.FailedAt + 1);
      Steps = Fewer;
      Outcome = Then;
    }
    if (Chunk == 1) break;
  }
  return Steps;
}

HistoryWalker::TOutcome HistoryWalker::WalkAndTell(const std::string& Name, const std::vector<TStep>& Steps) {
  const TOutcome Whole = Walk(Steps);
  // LUMA_HISTORY_WALK_LOG set, each step told as it ran.
  if (std::getenv("LUMA_HISTORY_WALK_LOG"))
    for (size_t I = 0; I < Whole.Done.size(); ++I)
      std::printf("[walk]   %zu. %s (layers %s)\n", I + 1, Whole.Done[I].c_str(),
                  Whole.Layers[I].After.join(" | ").toStdString().c_str());
  if (Whole.Fault.empty()) {
    std::printf("[walk] %s: %zu steps, every place as recorded\n", Name.c_str(), Steps.size());
    return Whole;
  }
  TOutcome Outcome = Whole;
  const std::vector<TStep> Fewest = Shrink(Steps, Outcome);
  std::ostringstream Told;
  Told << Name << ": a place of the history differs from its record after step " << Outcome.FailedAt + 1
       << " of these " << Fewest.size() << " (shortened from " << Steps.size() << "), from a new picture:\n";
  for (size_t I = 0; I < Outcome.Done.size(); ++I) Told << "  " << I + 1 << ". " << Outcome.Done[I] << "\n";
  Told << Outcome.Fault;
  if (Outcome.Fault != Whole.Fault) Told << "(the whole sequence found:\n" << Whole.Fault << ")\n";
  std::printf("[walk] FAULT %s", Told.str().c_str());
  ADD_FAILURE() << Told.str();
  return Whole;
}

class HistoryWalkTest : public HistoryWalker, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(HistoryWalkTest, EachPlaceGivesWhatWasRecordedThere) {
  const uint32_t Seed = GetParam();
  WalkAndTell("seed " + std::to_string(Seed), Draw(Seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryWalkTest, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<uint32_t>& Info) {
                           return "Seed" + std::to_string(Info.param);
                         });

// The change of the pool named Name (a menu item's object name, a gesture's
// label, "BrushStroke").
TStep ChangeNamed(const std::string& Name) {
  for (size_t I = 0; I < Changes().size(); ++I)
    if (Changes()[I].Command.Name() == Name) return {TStep::Change, int(I)};
  ADD_FAILURE() << Name << " is no change of the walk's pool";
  return {};
}

// What a step of the written walk must do to the layers, for the kind it
// stands for to be walked.
enum class TDoes { Anything, AddsALayer, DeletesAMiddleLayer, MovesALayerFar, Merges, TurnsEveryLayer };

// Whether the layers and the history around a step show that it did What
// and, a change (a command, a gesture, a row dragged), that it made its
// record, the history's new last one; "" when they do.
std::string DidNot(TDoes What, bool Changes, const TLayersAround& L) {
  if (Changes && !L.NewRecord) return "makes no record of its own";
  const QStringList &Before = L.Before, &After = L.After;
  const int N = int(Before.size()), Current = L.CurrentBefore;
  switch (What) {
  case TDoes::Anything:
    return {};
  case TDoes::AddsALayer:
    return After.size() == N + 1 ? "" : "adds no layer";
  case TDoes::DeletesAMiddleLayer:
    return Current > 0 && Current + 1 < N && After.size() == N - 1 ? "" : "deletes no layer between two others";
  case TDoes::MovesALayerFar: {
    // The layer current before, found again by its caption, two places or
    // more from where it was, the others in their order.
    if (After.size() != N || Current < 0 || Before.count(Before[Current]) != 1)
      return "moves no layer of its own caption";
    const int To = int(After.indexOf(Before[Current]));
    QStringList Others = Before;
    Others.removeAt(Current);
    QStringList OthersAfter = After;
    OthersAfter.removeAt(To);
    return std::abs(To - Current) >= 2 && Others == OthersAfter ? "" : "moves no layer over two places or more";
  }
  case TDoes::Merges:
    return After.size() == N - 1 ? "" : "merges no layer";
  case TDoes::TurnsEveryLayer:
    return N >= 3 && After == Before ? "" : "turns no three layers or more";
  }
  return {};
}

// The walk written out: layers made (a blank one painted, a colour one, a
// text, a copy), a layer moved to the top over three places by the menu, a
// middle layer deleted, one dragged over two rows of the panel, every layer
// turned, a merge; then the history walked back and forth across all of
// them, by Undo and Redo runs and by jumps, a new change dropping the Redo
// records in between. Each change checks that it made its record.
struct TWritten {
  TStep Step;
  TDoes Does = TDoes::Anything;
};
std::vector<TWritten> WrittenWalk() {
  const auto Do = [](TStep::TKind Kind, int A, int B = 0) { return TStep{Kind, A, B}; };
  return {
      {ChangeNamed("MenuCalqueVierge"), TDoes::AddsALayer},
      {ChangeNamed("BrushStroke")},
      {ChangeNamed("MenuCalqueCouleur"), TDoes::AddsALayer},
      {ChangeNamed("Ctrl+T \"Bonjour\" Ok"), TDoes::AddsALayer},
      {ChangeNamed("MenuCalqueDupliquer"), TDoes::AddsALayer},
      {Do(TStep::ClickRow, 1)},
      {ChangeNamed("MenuCalqueOrdre1"), TDoes::MovesALayerFar},
      {Do(TStep::ClickRow, 2)},
      {ChangeNamed("MenuCalqueSupprimer"), TDoes::DeletesAMiddleLayer},
      {Do(TStep::ClickRow, 3)},
      {ChangeNamed("MenuReglageNegatif")},
      {Do(TStep::ClickRow, 1)},
      {Do(TStep::DragRow, 1, 3), TDoes::MovesALayerFar},
      {ChangeNamed("MenuImageRot90_2"), TDoes::TurnsEveryLayer},
      {Do(TStep::ClickRow, 3)},
      {ChangeNamed("MenuCalqueFusionPrev"), TDoes::Merges},
      {Do(TStep::Undo, 6)},
      {Do(TStep::Redo, 2)},
      {Do(TStep::Jump, 0, JumpNear)},
      {Do(TStep::Jump, 0, JumpLast)},
      {Do(TStep::Undo, 3)},
      // The background's row first: the filter bar changes nothing on the
      // colour layer current there, and records no step.
      {Do(TStep::ClickRow, 0)},
      {ChangeNamed("FilterBarLumPlus")},
      {Do(TStep::Jump, 4, JumpAny)},
      {Do(TStep::Undo, 6)},
      {Do(TStep::Redo, 6)},
  };
}

class HistoryWalkWrittenTest : public HistoryWalker {};

TEST_F(HistoryWalkWrittenTest, EachKindOfStepIsWalkedAndEachPlaceGivesWhatWasRecordedThere) {
  const std::vector<TWritten> Written = WrittenWalk();
  std::vector<TStep> Steps;
  for (const TWritten& W : Written) Steps.push_back(W.Step);
  const TOutcome Outcome = WalkAndTell("the written walk", Steps);
  for (size_t I = 0; I < Outcome.Layers.size(); ++I) {
    const TLayersAround& L = Outcome.Layers[I];
    for (const char* Missed : {"(greyed)", "not shown", "(said:"})
      if (Outcome.Done[I].find(Missed) != std::string::npos)
        ADD_FAILURE() << "step " << I + 1 << ": " << Outcome.Done[I];
    const TStep::TKind Kind = Written[I].Step.Kind;
    if (const std::string Not = DidNot(Written[I].Does, Kind == TStep::Change || Kind == TStep::DragRow, L);
        !Not.empty())
      ADD_FAILURE() << "step " << I + 1 << " (" << Outcome.Done[I] << ") " << Not << ": "
                    << L.Before.join(" | ").toStdString() << " -> " << L.After.join(" | ").toStdString()
                    << ", the layer current before " << L.CurrentBefore;
  }
}

// The written walk's check of each step, seen to refuse a step that did
// another kind than its own with the same count of layers, and a change
// that made no record.
TEST(WrittenWalkCheck, RefusesAStepThatDidAnotherKindOrNoRecord) {
  const QStringList Four{"Fond", "A", "B", "C"};
  const struct {
    const char* Case;
    TDoes What;
    QStringList After;
    int Current;
    bool NewRecord, Did;
  } Cases[] = {
      {"a layer added", TDoes::AddsALayer, {"Fond", "A", "B", "C", "D"}, 3, true, true},
      {"a layer added without its record", TDoes::AddsALayer, {"Fond", "A", "B", "C", "D"}, 3, false, false},
      {"a change without its record", TDoes::Anything, Four, 1, false, false},
      {"a middle layer deleted", TDoes::DeletesAMiddleLayer, {"Fond", "A", "C"}, 2, true, true},
      {"the top layer deleted", TDoes::DeletesAMiddleLayer, {"Fond", "A", "B"}, 3, true, false},
      {"the background deleted", TDoes::DeletesAMiddleLayer, {"A", "B", "C"}, 0, true, false},
      {"a layer moved over two places", TDoes::MovesALayerFar, {"Fond", "B", "C", "A"}, 1, true, true},
      {"a layer moved one place", TDoes::MovesALayerFar, {"Fond", "B", "A", "C"}, 1, true, false},
      {"the others reordered", TDoes::MovesALayerFar, {"Fond", "C", "B", "A"}, 1, true, false},
      {"nothing moved", TDoes::MovesALayerFar, Four, 1, true, false},
      {"two layers merged", TDoes::Merges, {"Fond", "A", "B"}, 3, true, true},
      {"every layer turned", TDoes::TurnsEveryLayer, Four, 2, true, true},
      {"two layers swapped", TDoes::TurnsEveryLayer, {"Fond", "A", "C", "B"}, 2, true, false},
  };
  for (const auto& C : Cases) {
    const TLayersAround L{.Before = Four, .After = C.After, .CurrentBefore = C.Current, .NewRecord = C.NewRecord};
    EXPECT_EQ(DidNot(C.What, true, L).empty(), C.Did) << C.Case;
  }
}

} // namespace
