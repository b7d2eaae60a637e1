// A command that runs out of memory changes nothing: its menu item clicked
// in the real main window with the pixel allocator failing at each of its
// allocations in turn (the undo copies first, then its own steps), the
// failure is reported once and the picture, the undo list and its Edit
// items, the colour count, the modified state and Repeat are as they were;
// once memory suffices the command runs, and the step before still undoes.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "app/ui/MainStatusBar.h"
#include "dialogs/ui/Redim.h"
#include "dialogs/ui/SelParams.h"
#include "extensions/ui/Pe.h"
#include "filters/ui/BlurForms.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/MemoryReserve.h"
#include "platform/PixelMemory.h"
#include "raster/FilterEvent.h"
#include "support/FailAfter.h"
#include "support/FakeClock.h"
#include "support/WindowClick.h"
#include "ui/Application.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

namespace {

class MainFormFailedStepTest : public ActiveMainFormFixture {
protected:
  // A main window started afresh.
  void Start() {
    Form.reset();
    Form = StartActive();
  }
  // Clicks through the menu bar: the top menu, its submenus, then the item,
  // whose handler may fail; with Granted, memory runs out after that many
  // blocks of a few rows while the item's click is handled, and only then.
  void ClickMenu(const QStringList& Path, std::optional<int> Granted = {}) {
    std::optional<TShortMemory> Short;
    if (Granted) Short = TShortMemory{Rows, *Granted};
    ClickMenuPath(*Form, Path, Short);
  }
  static constexpr int64_t Rows = int64_t(96) * 3 * 8;
  void CtrlZ() { Keys("Ctrl+Z"); }
  // Keys to the main window, active again once a menu or dialog closed.
  void Keys(const char* Sequence) {
    ASSERT_TRUE(WaitUntil([this] {
      if (QApplication::activeWindow() == Form.get() && !QApplication::activePopupWidget()) return true;
      Form->activateWindow();
      return false;
    }));
    QTest::keySequence(Form.get(), QKeySequence(QString::fromLatin1(Sequence)));
  }

  // What a failed command must leave as it found it.
  struct TState {
    TBitmap Pixels;
    int UndoIndex;
    int CurrentId;
    QString UndoText, FadeText, RepeatText;
    int Colors;
    bool Modified;

    explicit TState(TMainForm& F) {
      F.RefreshMenuStates();
      Pixels.Assign(F.LeBitmap());
      UndoIndex = F.ListeUndo().ItemIndex();
      CurrentId = F.ListeUndo().CurrentUndo() ? F.ListeUndo().CurrentUndo()->Id() : 0;
      UndoText = F.MenuItem("MenuEditionUndo")->text();
      FadeText = F.MenuItem("MenuAttenuer")->text();
      RepeatText = F.LastFilter().Caption;
      Colors = F.Image().ColorCount;
      Modified = F.EnfantActif()->Modified();
    }
  };
  void ExpectUnchanged(const TState& Before) {
    const TState After(*Form);
    EXPECT_TRUE(ImagesMatch(After.Pixels, Before.Pixels));
    EXPECT_EQ(After.UndoIndex, Before.UndoIndex);
    EXPECT_EQ(After.CurrentId, Before.CurrentId);
    EXPECT_EQ(After.UndoText, Before.UndoText);
    EXPECT_EQ(After.FadeText, Before.FadeText);
    EXPECT_EQ(After.RepeatText, Before.RepeatText);
    EXPECT_EQ(After.Colors, Before.Colors);
    EXPECT_EQ(After.Modified, Before.Modified);
  }
};

TEST_F(MainFormFailedStepTest, AFilterThatRunsOutOfMemoryAnywhereChangesNothing) {
  struct Case {
    QStringList Path;
    QString Undo;
    // Its grain differs at each run: a whole result is not known ahead.
    bool Grain;
  };
  const Case Cases[] = {
      {{"MenuFiltre", "MenuAttenuation", "MenuFiltreFlou"}, QStringLiteral("Défaire Flou"), false},
      {{"MenuFiltre", "MenuOptique", "MenuFiltreFragmenter"}, QStringLiteral("Défaire Fragmentation"), false},
      {{"MenuFiltre", "MenuTexture", "MenuTextureToile"}, QStringLiteral("Défaire Vieille toile"), false},
      {{"MenuFiltre", "MenuFiltreVieillir", "MenuFiltreVieillir1"}, QStringLiteral("Défaire Vieillir Noir et blanc"), true},
  };
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ASSERT_TRUE(Form->UneImage());
  // A step before, which the failures must leave as the one to undo.
  ClickMenu({"MenuReglage", "MenuReglageNegatif"});
  ASSERT_EQ(Form->ListeUndo().Count(), 1);
  TBitmap Negative;
  Negative.Assign(Form->LeBitmap());

  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    ++Reports;
    EXPECT_EQ(R.Kind, mdkError);
    // The room kept for this message is given back while it shows.
    EXPECT_FALSE(MemoryReserveHeld());
    return TMsgDlgAnswer{mrOk, QString()};
  });
  ASSERT_TRUE(MemoryReserveHeld());
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Path.last().toStdString());
    // The command's whole result, with memory enough.
    ClickMenu(C.Path);
    TBitmap Done;
    Done.Assign(Form->LeBitmap());
    const auto ExpectDone = [&] {
      Form->RefreshMenuStates();
      if (!C.Grain) EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Done));
      EXPECT_EQ(Form->MenuItem("MenuEditionUndo")->text(), C.Undo);
      EXPECT_EQ(Form->LastFilter().Caption, C.Undo.mid(QStringLiteral("Défaire ").size()));
      CtrlZ();
      EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Negative));
      EXPECT_EQ(Form->Image().ColorCount, 16777216);
    };
    ExpectDone();
    int Refused = 0;
    for (int Granted = 0;; ++Granted) {
      ASSERT_LT(Granted, 60) << "the command never completes";
      const TState Before(*Form);
      Reports = 0;
      ClickMenu(C.Path, Granted);
      SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
      // All or nothing. A shortage while the view repaints is reported
      // too, after a command that is whole.
      const bool Listed = Form->ListeUndo().CurrentUndo()->Id() != Before.CurrentId;
      if (Listed) ExpectDone();
      if (Reports == 0) break;
      EXPECT_EQ(Reports, 1);
      if (Listed) continue;
      ++Refused;
      ExpectUnchanged(Before);
    }
    // Out at the undo copy, and again inside the filter itself.
    EXPECT_GE(Refused, 2);
  }
  EXPECT_TRUE(MemoryReserveHeld());
  // The step before still undoes, with the colour count it kept.
  EXPECT_EQ(Form->ListeUndo().ItemIndex(), 0);
  CtrlZ();
  EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), *Picture));
  EXPECT_EQ(Form->Image().ColorCount, 16777216);
}

TEST_F(MainFormFailedStepTest, AFilterDialogThatRunsOutOfMemoryClosesAndChangesNothing) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenu({"MenuReglage", "MenuReglageNegatif"});
  ASSERT_EQ(Form->ListeUndo().Count(), 1);
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const auto Dialog = [] { return qobject_cast<TGaussBlurForm*>(QApplication::activeWindow()); };
  // The dialog from its menu item, with memory running out after Granted
  // blocks while the item is handled (the dialog's first preview runs
  // there), then its Ok.
  const auto RunDialog = [&](std::optional<int> Granted) {
    ClickMenu({"MenuFiltre", "MenuOptique", "MenuFiltreFlouGauss"}, Granted);
    TGaussBlurForm* D = Dialog();
    if (!D || !D->isVisible()) return;
    FailingClickThroughWindow(D->BOk);
    EXPECT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
  };
  TBitmap Negative, Done;
  Negative.Assign(Form->LeBitmap());
  RunDialog({});
  Done.Assign(Form->LeBitmap());
  ASSERT_FALSE(ImagesMatch(Done, Negative));
  const auto ExpectDone = [&] {
    Form->RefreshMenuStates();
    EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Done));
    EXPECT_EQ(Form->MenuItem("MenuEditionUndo")->text(), QStringLiteral("Défaire Flou gaussien"));
    CtrlZ();
    EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Negative));
  };
  ExpectDone();
  int Refused = 0;
  for (int Granted = 0;; ++Granted) {
    ASSERT_LT(Granted, 60) << "the filter never completes";
    SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
    const TState Before(*Form);
    Reports = 0;
    RunDialog(Granted);
    const bool Listed = Form->ListeUndo().CurrentUndo()->Id() != Before.CurrentId;
    if (Listed) ExpectDone();
    if (Reports == 0) break;
    // The dialog's own pumping of events may repaint the view, which runs
    // short of memory too and says so before the filter does.
    EXPECT_GE(Reports, 1);
    // The dialog went with its step; the next command is free to run.
    EXPECT_FALSE(Dialog() && Dialog()->isVisible());
    EXPECT_TRUE(Form->CheckActionKey());
    if (Listed) continue;
    ++Refused;
    ExpectUnchanged(Before);
  }
  EXPECT_GE(Refused, 1);
}

// A filter dialog's Ok that runs out of memory, clicked or pressed with Enter
// as the window system delivers them, takes back the step its dialog
// prepared when it opened: the picture, the Undo and Fade items and Repeat
// are as before the dialog, and one message says why.
TEST_F(MainFormFailedStepTest, AFilterDialogsOkThatRunsOutOfMemoryLeavesNoStep) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenu({"MenuReglage", "MenuReglageNegatif"});
  ASSERT_EQ(Form->ListeUndo().Count(), 1);
  // The reports of the Ok's own failures (its event the outermost that
  // failed), and of all.
  int OkReports = 0, Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    ++Reports;
    OkReports += dynamic_cast<const TApplication&>(*qApp).FailedEventOutermost();
    EXPECT_EQ(R.Kind, mdkError);
    return TMsgDlgAnswer{mrOk, QString()};
  });
  struct Case {
    const char* Name;
    std::function<void(TGaussBlurForm& D)> Ok;
    // The event that runs the Ok, and the widget it reaches.
    std::function<QWidget*(TGaussBlurForm& D)> Target;
    QEvent::Type Type;
  };
  const Case Cases[] = {
      {"Ok clicked", [](TGaussBlurForm& D) { FailingClickThroughWindow(D.BOk); },
       [](TGaussBlurForm& D) -> QWidget* { return D.BOk; }, QEvent::MouseButtonRelease},
      {"Enter pressed", [](TGaussBlurForm& D) { FailingKeyThroughWindow(&D, Qt::Key_Return); },
       [](TGaussBlurForm& D) -> QWidget* { return &D; }, QEvent::KeyPress},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const bool Short : {true, false}) {
      SCOPED_TRACE(Short ? "memory out as the Ok ends" : "memory enough");
      const TState Before(*Form);
      // The dialog from its menu, its slider moved with the keys while its
      // live preview is off: Ok has the filter to run.
      ClickMenu({"MenuFiltre", "MenuOptique", "MenuFiltreFlouGauss"});
      auto* D = qobject_cast<TGaussBlurForm*>(QApplication::activeWindow());
      ASSERT_NE(D, nullptr);
      if (D->CBRealTime->isChecked()) ClickThroughWindow(D->CBRealTime);
      ASSERT_FALSE(D->CBRealTime->isChecked());
      D->TBN->setFocus();
      FailingKeyThroughWindow(D->TBN, Qt::Key_Right);
      ASSERT_TRUE(D->Changed);
      OkReports = Reports = 0;
      {
        // The filter run and its step listed, memory runs out as the Ok's
        // event ends.
        std::optional<TFailAfter> Fault;
        if (Short) Fault.emplace(C.Target(*D), C.Type);
        C.Ok(*D);
        if (Short) EXPECT_TRUE(Fault->Struck);
      }
      EXPECT_TRUE(WaitUntil([] { return !qobject_cast<TGaussBlurForm*>(QApplication::activeWindow()); }));
      EXPECT_TRUE(Form->CheckActionKey());
      if (!Short) {
        EXPECT_EQ(Reports, 0);
        Form->RefreshMenuStates();
        EXPECT_EQ(Form->MenuItem("MenuEditionUndo")->text(), QStringLiteral("Défaire Flou gaussien"));
        CtrlZ();
        EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Before.Pixels));
        continue;
      }
      EXPECT_EQ(OkReports, 1);
      EXPECT_EQ(Reports, 1);
      ExpectUnchanged(Before);
    }
  }
}

// A failure in an event that a running command lets through (its progress
// handles the pending events: a paint of the picture here) is reported at
// once, and the command goes on with its busy cursor, its progress and its
// status until it ends, then they end; its step stays.
TEST_F(MainFormFailedStepTest, AFailureInsideARunningCommandLeavesItsBusyCursorAndProgress) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  // Each reading of the clock is ten seconds on: every step of the progress
  // lets the pending events through. Once the preview runs, the picture is
  // to be painted again, and the first paint the progress lets through
  // fails.
  class TSteppingClock final : public TClock {
  public:
    std::function<void()> OnRead;
    TMonoTime Now() const override {
      if (OnRead && QThread::currentThread() == qApp->thread()) OnRead();
      return std::chrono::seconds(FSeconds += 10);
    }

  private:
    mutable std::atomic<int64_t> FSeconds{0};
  } Clock;
  const TScopedClock UseClock(Clock);
  struct TFailingPaint final : QObject {
    bool Armed = false;
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() != QEvent::Paint || !CommandPumping() || !std::exchange(Armed, false)) return false;
      throw std::runtime_error("paint");
    }
  } Paint;
  ClickMenu({"MenuFiltre", "MenuOptique", "MenuFiltreFlouGauss"});
  auto* D = qobject_cast<TGaussBlurForm*>(QApplication::activeWindow());
  ASSERT_NE(D, nullptr);
  bool Asked = false;
  Clock.OnRead = [&] {
    if (Asked || !D->PreviewRunning() || !IsProgressRunning()) return;
    Asked = Paint.Armed = true;
    Form->EnfantActif()->Image->update();
  };
  qApp->installEventFilter(&Paint);
  struct TSeen {
    bool Busy, Progress;
    QString Status;
  };
  std::vector<TSeen> Reports;
  const auto Busy = [] {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  };
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    Reports.push_back({Busy(), IsProgressRunning(), Form->StatusBar()->PanelText(0)});
    return TMsgDlgAnswer{mrOk, QString()};
  });
  FailingClickThroughWindow(D->BApercu);
  Clock.OnRead = nullptr;
  qApp->removeEventFilter(&Paint);
  ASSERT_TRUE(Asked);
  EXPECT_FALSE(Paint.Armed);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_TRUE(Reports[0].Busy);
  EXPECT_TRUE(Reports[0].Progress);
  EXPECT_NE(Reports[0].Status, QStringLiteral("Prêt"));
  // Ended with the preview.
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(IsProgressRunning());
  EXPECT_EQ(Form->StatusBar()->PanelText(0), QStringLiteral("Prêt"));
  EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), *Picture));
  ClickThroughWindow(D->BOk);
  EXPECT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
  Form->RefreshMenuStates();
  EXPECT_EQ(Form->MenuItem("MenuEditionUndo")->text(), QStringLiteral("Défaire Flou gaussien"));
  EXPECT_EQ(Reports.size(), 1u);
}

// The records a failed command's step dropped when it was listed come back:
// the oldest one of a full history, and those Redo would give back; each
// still undoes and redoes.
TEST_F(MainFormFailedStepTest, AFailedCommandLeavesTheWholeHistory) {
  // A history of two records.
  TIniFile(State.MainIniFile).WriteInteger("Params", "History", 1);
  Start();
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenu({"MenuReglage", "MenuReglageNegatif"});
  TBitmap Negative;
  Negative.Assign(Form->LeBitmap());
  ClickMenu({"MenuFiltre", "MenuAttenuation", "MenuFiltreFlou"});
  TBitmap Blurred;
  Blurred.Assign(Form->LeBitmap());
  ASSERT_EQ(Form->ListeUndo().Count(), 2);
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const auto Ids = [this] {
    std::vector<int> I;
    for (int K = 0; K < Form->ListeUndo().Count(); ++K) I.push_back(Form->ListeUndo().GetItem(K)->Id());
    return I;
  };
  const auto Redo = [this] {
    QAction* Item = Form->MenuItem("MenuEditionRedo");
    Form->RefreshMenuStates();
    ASSERT_TRUE(Item->isEnabled());
    QTest::keySequence(Form.get(), QKeySequence(QStringLiteral("Ctrl+Y")));
  };
  // Fragmentation, failing at each allocation in turn until it runs whole;
  // Check sees the history after each failure.
  const auto FailEachWay = [&](const std::function<void()>& Check) {
    for (int Granted = 0;; ++Granted) {
      ASSERT_LT(Granted, 60) << "the command never completes";
      SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
      const std::vector<int> Before = Ids();
      const QString History = Form->ListeUndo().ActionList();
      Reports = 0;
      ClickMenu({"MenuFiltre", "MenuOptique", "MenuFiltreFragmenter"}, Granted);
      if (Reports == 0) break;
      EXPECT_EQ(Ids(), Before);
      EXPECT_EQ(Form->ListeUndo().ActionList(), History);
      Check();
    }
  };
  {
    SCOPED_TRACE("the oldest record of a full history");
    FailEachWay([&] {
      EXPECT_FALSE(Form->ListeUndo().Recycled());
      EXPECT_EQ(Form->ListeUndo().ItemIndex(), 1);
      CtrlZ();
      CtrlZ();
      EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), *Picture));
      Redo();
      Redo();
      EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Blurred));
    });
    EXPECT_TRUE(Form->ListeUndo().Recycled());
  }
  {
    SCOPED_TRACE("the records Redo gives back");
    CtrlZ();
    CtrlZ();
    ASSERT_TRUE(ImagesMatch(Form->LeBitmap(), Negative));
    FailEachWay([&] {
      Form->RefreshMenuStates();
      EXPECT_EQ(Form->MenuItem("MenuEditionRedo")->text(), QStringLiteral("Refaire Flou"));
      Redo();
      EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Blurred));
      CtrlZ();
      EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Negative));
    });
  }
}

// A layer's duplicate or a new background that runs out of memory, made by
// its command or by a redo, changes nothing: no layer half added (in the
// stack without its thumbnail or its undo record, a background's name given
// to the former one), and a redo not done stays to be done, so that the next
// Ctrl+Z undoes the change that did happen.
TEST_F(MainFormFailedStepTest, ANewLayerThatRunsOutOfMemoryChangesNothing) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenu({"MenuReglage", "MenuReglageNegatif"});
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const auto Layers = [this] { return Form->Image().Layers().Count(); };
  const auto Thumbs = [this] { return Form->EnfantActif()->LayerNav->ThumbCount(); };
  // Run fails at each allocation in turn until it is whole (refused at
  // least MinRefused times). A shortage while the view repaints is
  // reported too, after a duplicate that is whole: Ctrl+Z takes that one
  // back.
  const auto FailEachWay = [&](const std::function<void(int Granted)>& Run, int MinRefused = 1) {
    int Refused = 0;
    for (int Granted = 0;; ++Granted) {
      ASSERT_LT(Granted, 60) << "it never completes";
      SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
      const TState Before(*Form);
      Form->RefreshMenuStates();
      const QString RedoText = Form->MenuItem("MenuEditionRedo")->text();
      const QString Caption = Form->Image().Layers()[0].Caption;
      const bool Mask = !Form->Image().Layers()[0].Mask().Empty();
      Reports = 0;
      Run(Granted);
      // The panel's rows are made again once it is drawn.
      TLayerNavigator* Panel = Form->EnfantActif()->LayerNav;
      EXPECT_TRUE(WaitUntil([&] {
        Panel->update();
        return Thumbs() == Layers();
      }));
      if (Reports == 0) break;
      if (Form->ListeUndo().ItemIndex() != Before.UndoIndex) {
        EXPECT_EQ(Layers(), 2);
        CtrlZ();
        EXPECT_EQ(Layers(), 1);
        continue;
      }
      ++Refused;
      ExpectUnchanged(Before);
      EXPECT_EQ(Form->MenuItem("MenuEditionRedo")->text(), RedoText);
      EXPECT_EQ(Layers(), 1);
      EXPECT_EQ(Form->Image().LayerIndex(), 0);
      EXPECT_EQ(Form->Image().Layers()[0].Caption, Caption);
      EXPECT_EQ(!Form->Image().Layers()[0].Mask().Empty(), Mask);
    }
    EXPECT_GE(Refused, MinRefused);
    EXPECT_EQ(Layers(), 2);
    EXPECT_EQ(Thumbs(), 2);
  };
  {
    SCOPED_TRACE("Calque > Dupliquer");
    FailEachWay([&](int Granted) { ClickMenu({"MenuCalque", "MenuCalqueDupliquer"}, Granted); });
  }
  CtrlZ();
  ASSERT_EQ(Layers(), 1);
  {
    // The record holds the duplicate's blocks: its redo asks for none (its
    // thumbnail is only drawn when there is memory for it).
    SCOPED_TRACE("Ctrl+Y");
    FailEachWay([&](int Granted) {
      const TPixelAllocLimit Short(Rows, Granted);
      QTest::keySequence(Form.get(), QKeySequence(QStringLiteral("Ctrl+Y")));
    }, 0);
  }
  // Ctrl+Z takes the duplicate away, then the negative.
  CtrlZ();
  EXPECT_EQ(Layers(), 1);
  CtrlZ();
  EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), *Picture));
  {
    SCOPED_TRACE("Calque > Insérer un nouveau fond > Transparence automatique");
    FailEachWay(
        [&](int Granted) { ClickMenu({"MenuCalque", "MenuCalqueFond", "MenuCalqueFond2"}, Granted); });
  }
  CtrlZ();
  EXPECT_EQ(Layers(), 1);
  EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), *Picture));
}

// A layer's pixels, position and caption.
struct TLayerCopy {
  TBitmap Bitmap;
  TPoint Pos;
  QString Caption;
  explicit TLayerCopy(const TLayerItem& L) : Pos(L.Pos), Caption(L.Caption) { Bitmap.Assign(L.Bitmap()); }
  void ExpectSame(const TLayerItem& L) const {
    EXPECT_EQ(L.Caption, Caption);
    EXPECT_EQ(L.Pos, Pos);
    EXPECT_TRUE(ImagesMatch(L.Bitmap(), Bitmap));
  }
};

// Calque > Supprimer with no block of eight rows to be had: its record
// takes the layer itself, not a copy, so that the delete is done and not
// reported; Ctrl+Z gives the layer back whole, never as a layer of nothing,
// and Ctrl+Y deletes it again, all without a block either.
TEST_F(MainFormFailedStepTest, ADeletedLayerComesBackWithItsPixels) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenu({"MenuCalque", "MenuCalqueDupliquer"});
  // Pixels of its own, so that a layer given back wrong shows.
  ClickMenu({"MenuReglage", "MenuReglageNegatif"});
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  const TLayerCopy Layer(Form->Image().Layers()[1]);
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  ClickMenu({"MenuCalque", "MenuCalqueSupprimer"}, 0);
  ASSERT_EQ(Form->Image().Layers().Count(), 1);
  for (int Round = 0; Round < 2; ++Round) {
    {
      const TPixelAllocLimit NoBlock(Rows);
      CtrlZ();
    }
    ASSERT_EQ(Form->Image().Layers().Count(), 2);
    Layer.ExpectSame(Form->Image().Layers()[1]);
    {
      const TPixelAllocLimit NoBlock(Rows);
      Keys("Ctrl+Y");
    }
    EXPECT_EQ(Form->Image().Layers().Count(), 1);
  }
  EXPECT_EQ(Reports, 0);
}

// Calque > Nouveau > "Vierge..." whose Ok runs out of memory at each
// allocation in turn (its layer, then the undo record's copy of it): the
// new layer goes, once, and the layers around it stay; the step before is
// still the one Ctrl+Z undoes.
TEST_F(MainFormFailedStepTest, ANewBlankLayerWithoutItsRecordLeavesTheOtherLayers) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenu({"MenuCalque", "MenuCalqueDupliquer"});
  ClickMenu({"MenuCalque", "MenuCalqueDupliquer"});
  // The new layer goes above the current one, under the last.
  SelectLayer(*Form->LayerNav(), 1);
  const auto Captions = [this] {
    QStringList C;
    for (int I = 0; I < Form->Image().Layers().Count(); ++I) C << Form->Image().Layers()[I].Caption;
    return C;
  };
  const QStringList Stack = Captions();
  ASSERT_EQ(Stack.size(), 3);
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  int Refused = 0;
  for (int Granted = 0;; ++Granted) {
    ASSERT_LT(Granted, 60) << "the new layer never comes";
    SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
    const TState Before(*Form);
    ClickMenu({"MenuCalque", "MenuCalqueNouveau", "MenuCalqueVierge"});
    auto* D = Form->findChild<TSelParamsForm*>();
    ASSERT_TRUE(D && WaitUntil([D] { return D->isVisible(); }));
    Reports = 0;
    {
      const TPixelAllocLimit Short(Rows, Granted);
      FailingClickThroughWindow(D->BOk);
    }
    EXPECT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
    if (Form->Image().Layers().Count() == 4) break;
    ++Refused;
    // A repaint short of memory meanwhile says so too.
    EXPECT_GE(Reports, 1);
    EXPECT_EQ(Captions(), Stack);
    EXPECT_EQ(Form->Image().LayerIndex(), 1);
    ExpectUnchanged(Before);
  }
  // Refused before anything, then without the layer or its record.
  EXPECT_GE(Refused, 2);
  CtrlZ();
  EXPECT_EQ(Captions(), Stack);
  CtrlZ();
  EXPECT_EQ(Form->Image().Layers().Count(), 2);
}

// Image > "Taille de l'image..." (Ctrl+H), every layer following, that runs
// out of memory after Filtre > Flou was undone: the change is taken back by
// its step alone, so that "Refaire Flou", Repeat's "Flou" and the current
// layer stay; the message names what the whole change needed, each time.
TEST_F(MainFormFailedStepTest, ARefusedResizeKeepsRedoRepeatAndTheCurrentLayer) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  // A layer larger than the image and without a mask, so that its result
  // at 1200 x 800 is the one block of the change the limit refuses: the
  // background's and the take-back's fit under it. (A layer already at its
  // new size would need a block of that size for its undo's copy.)
  const PBitmap Large = Bands(192, 128);
  Form->LayerNav()->AddLayer(Large.get(), nullptr, {0, 0}, 100, QStringLiteral("#1"));
  Form->Image().Layers()[1].Mask().ReleaseImage();
  SelectLayer(*Form->LayerNav(), 1);
  ClickMenu({"MenuFiltre", "MenuAttenuation", "MenuFiltreFlou"});
  CtrlZ();
  const auto ExpectKept = [this] {
    Form->RefreshMenuStates();
    EXPECT_EQ(Form->MenuItem("MenuEditionRedo")->text(), QStringLiteral("Refaire Flou"));
    EXPECT_EQ(Form->LastFilter().Caption, QStringLiteral("Flou"));
    EXPECT_EQ(Form->Image().LayerIndex(), 1);
  };
  ExpectKept();
  QStringList Shown;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Shown << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  int Refused = 0;
  QString First;
  for (int Granted = 0; Form->LeFond().Width() == 96; ++Granted) {
    ASSERT_LT(Granted, 60) << "the resize never completes";
    SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
    const TState Before(*Form);
    Keys("Ctrl+H");
    auto* D = Form->findChild<TRedimForm*>();
    ASSERT_TRUE(D && WaitUntil([D] { return D->isVisible(); }));
    ASSERT_TRUE(D->CBTous->isVisible() && D->CBTous->isChecked());
    D->EdiL->setFocus();
    D->EdiL->selectAll();
    QTest::keyClick(D->EdiL, Qt::Key_Delete);
    QTest::keyClicks(D->EdiL, QStringLiteral("600"));
    ASSERT_EQ(D->EdiH->text(), QStringLiteral("400"));
    Shown.clear();
    {
      const TPixelAllocLimit Short(1000000, Granted);
      FailingClickThroughWindow(D->BOk);
    }
    EXPECT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
    if (Form->LeFond().Width() == 600) break;
    ++Refused;
    ASSERT_EQ(Shown.size(), 1);
    // The same text as the refusal before any change, which names the
    // whole need.
    if (Refused == 1) First = Shown[0];
    EXPECT_EQ(Shown[0].toStdString(), First.toStdString());
    ExpectUnchanged(Before);
    ExpectKept();
    EXPECT_EQ(Form->Image().Layers()[1].Bitmap().Width(), 192);
  }
  // Refused before any change, then after its step was prepared.
  EXPECT_GE(Refused, 2);
  EXPECT_EQ(Form->Image().Layers()[1].Bitmap().Width(), 1200);
  CtrlZ();
  EXPECT_EQ(Form->LeFond().Width(), 96);
  EXPECT_EQ(Form->Image().Layers()[1].Bitmap().Width(), 192);
}

// A command whose step is made on the background (Image > Transformation >
// Rotation 180° > Fond) makes the background current and hides the
// selection only once its record exists: a record that finds no memory
// leaves the layer current and the selection shown.
TEST_F(MainFormFailedStepTest, ABackgroundStepWithoutItsRecordLeavesTheLayerAndTheSelection) {
  const PBitmap Picture = Bands(96, 64);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ClickMenu({"MenuCalque", "MenuCalqueDupliquer"});
  ASSERT_EQ(Form->Image().LayerIndex(), 1);
  ClickMenu({"MenuSelection", "MenuSelTout"});
  ASSERT_TRUE(Form->Sel()->Visible());
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  int Refused = 0;
  for (int Granted = 0;; ++Granted) {
    ASSERT_LT(Granted, 60) << "the rotation never completes";
    SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
    const TState Before(*Form);
    Reports = 0;
    ClickMenu({"MenuImage", "MenuImageTransform", "MenuImageRot180", "MenuImageRot180_1"}, Granted);
    if (Form->ListeUndo().CurrentUndo()->Id() != Before.CurrentId) break;
    ++Refused;
    EXPECT_EQ(Reports, 1);
    ExpectUnchanged(Before);
    EXPECT_EQ(Form->Image().LayerIndex(), 1);
    // The record's copy and the scratch copy come first; a failure after
    // them is the rotation's, whose step had hidden the selection.
    if (Granted < 2) EXPECT_TRUE(Form->Sel()->Visible());
  }
  EXPECT_GE(Refused, 2);
  // Done: on the background, the selection hidden.
  EXPECT_EQ(Form->Image().LayerIndex(), 0);
  EXPECT_FALSE(Form->Sel()->Visible());
}

// View > Full screen refused for memory, by its key or its menu item: one
// message and no window; the picture's copy and the view's buffer are
// refused before the window shows. Once memory suffices it opens.
TEST_F(MainFormFailedStepTest, ARefusedFullScreenShowsOneMessageAndNoWindow) {
  const PBitmap Picture = Bands(600, 400);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ASSERT_TRUE(Form->UneImage());
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    ++Reports;
    EXPECT_EQ(R.Kind, mdkError);
    return TMsgDlgAnswer{mrOk, QString()};
  });
  // The full-screen window, each time it shows, closed by Escape as a
  // person closes it.
  int Opened = 0;
  QTimer Watch;
  Watch.setInterval(5);
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    auto* View = qobject_cast<TPeForm*>(QApplication::activeModalWidget());
    if (!View || !View->isVisible()) return;
    ++Opened;
    QTest::keyClick(View, Qt::Key_Escape);
  });
  Watch.start();
  const auto AnyFullScreenShown = [] {
    const QWidgetList Windows = QApplication::topLevelWidgets();
    return std::any_of(Windows.begin(), Windows.end(),
                       [](const QWidget* W) { return qobject_cast<const TPeForm*>(W) && W->isVisible(); });
  };
  const auto ExpectRefused = [&] {
    EXPECT_EQ(Reports, 1);
    EXPECT_EQ(Opened, 0) << "a refused opening showed its window";
    EXPECT_FALSE(AnyFullScreenShown());
    EXPECT_EQ(Form->Image().BackColor, clWhite);
  };
  int Refused = 0;
  for (int Granted = 0;; ++Granted) {
    ASSERT_LT(Granted, 10) << "the full screen never opens";
    SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
    Reports = Opened = 0;
    PressKeys(*Form, "Ctrl+F", TShortMemory{ShortOfACopy, Granted});
    if (Reports == 0) {
      EXPECT_EQ(Opened, 1);
      break;
    }
    ++Refused;
    ExpectRefused();
  }
  // The picture's copy, then the view's buffer.
  EXPECT_GE(Refused, 2);
  Reports = Opened = 0;
  ClickMenuPath(*Form, {"MenuAffichage", "MenuZoomPe"}, TShortMemory{ShortOfACopy, 0});
  ExpectRefused();
  Reports = Opened = 0;
  ClickMenu({"MenuAffichage", "MenuZoomPe"});
  EXPECT_EQ(Reports, 0);
  EXPECT_EQ(Opened, 1);
  EXPECT_FALSE(AnyFullScreenShown());
}

} // namespace
