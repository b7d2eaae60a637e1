// The fault-simulation sweep's harness: the fixture document, the runs of a
// command as a person runs it (its menu item clicked through the menu bar
// or in the popup its right click opened, its dialog's Ok clicked with the
// default values, a file picked in its file dialog, a key pressed in the
// window) with the Nth allocation failing, and the checks after each run.
#pragma once

#include "SweepState.h"

#include "app/MainFormFixture.h"
#include "support/AllocFault.h"

#include <QKeySequence>

#include <cstdlib>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One command of the sweep: the object name of its menu item, a key, or a
// stroke of the brush across the current layer.
struct TSweepCommand {
  const char* Item = nullptr;
  const char* Key = nullptr;
  bool Stroke = false;
  // What a person does first to reach a command greyed or refused in the
  // fixture as it is, done (unarmed) in each fixture made for it.
  std::function<void(TMainForm&)> Reach{};
  // What a person does to finish a command that starts a mode on the view
  // (Dialog null: a drag of a handle) or shows a dialog whose Ok wants a
  // gesture first (a cursor dragged), done unarmed once the item is clicked
  // or the dialog shows. With a Key besides the Item, that key validates the
  // mode then, with the fault in force.
  std::function<void(TMainForm&, QWidget* Dialog)> Gesture{};
  // For an item of a popup menu: the right click that opens the popup (on
  // the picture, in the selection, on a row of the layers panel ...), done
  // at every run, which answers the popup shown. The fault is in force from
  // its press (the click may make a layer current or pick a tool), unless a
  // Key or a File ends the command.
  std::function<QMenu*(TMainForm&)> Popup{};
  // The key that leaves the mode the command works in, pressed unarmed once
  // it ran (the path editor blocks Undo and the window's closing).
  const char* Leave = nullptr;
  // The file a person picks in the file dialog that the command shows (a
  // name of PickedFile): its path typed into the dialog's name field, then
  // Return. The fault is in force from the dialog's end.
  const char* File = nullptr;
  // An item the program adds as it starts (a plug-in's, a module's), which
  // has no name of its own: the captions a person reads from the menu bar
  // down to it, " > " between (MenuItemAt). Item then names it in the
  // sweep's output.
  const char* Captions = nullptr;
  // The dialog's Cancel clicked in place of its Ok: the command's whole
  // result is the state before it, and so is every failure's.
  bool Cancel = false;
  // A gesture a person makes on the window, named Label (a tool's press,
  // moves and release on the view, a drag or a click in a panel, keys to
  // the focused widget): Ready done unarmed at every run (the clone's
  // source clicked, a dialog opened), then Drive with the fault in force
  // from the gesture's first event to its last. Label also names a Key.
  const char* Label = nullptr;
  std::function<void(TMainForm&)> Ready{}, Drive{};
  // Swept alone, without an Undo and a Redo of its own: it moves through
  // the history (a jump, a step taken back).
  bool Alone = false;
  std::string Name() const { return Label ? Label : Item ? Item : Key ? Key : "BrushStroke"; }
};

inline void PrintTo(const TSweepCommand& C, std::ostream* Out) { *Out << C.Name(); }

// What a sweep found the command to be; NoDialog: one to cancel that shows
// no dialog in the fixture.
enum class TSweepOutcome { Swept, NoStep, Greyed, NoDialog };

// A fault to simulate in a run: allocation N in Mode; with PixelRequest,
// the Nth request to the pixel allocator, then each of the Before
// allocations just before the one it struck and of the After ones just
// after it, numbered as that run found them (their number shifts with what
// earlier runs left in caches).
struct TSweepFault {
  int64_t N;
  TAllocFaultMode Mode;
  bool PixelRequest = false;
  int Before = 0, After = 0;
  // Only the pixel allocator's requests fail.
  bool PixelsOnly = false;
  // After a failure, the history is walked.
  bool Walk = true;
};

// The document at each place of its history, from before its first record
// to after its last: what Undo to the start, then Redo to the end, shows.
using THistoryWalk = std::vector<TSweepState>;

// The walks of a phase's history with memory enough: from the state before
// it, and from its whole result.
struct TWalks {
  const THistoryWalk* Before = nullptr;
  const THistoryWalk* Whole = nullptr;
  // After a run that completed in spite of its failure, the document as the
  // phase found it again, its history aside (a step's Undo, which leaves
  // the step to redo in place of the record the phase dropped); false when
  // it is not. The runs whose history is not walked may start there, and
  // are spared the phase's start made again.
  std::function<bool(const std::string& Where)> Back{};
  // The whole result is a new picture's window: the history walked after a
  // failure absorbed whole is that of the window the run started in, whose
  // history must be intact.
  bool NewWindow = false;
};

// The mode as a finding names it.
std::string ModeName(TAllocFaultMode Mode);

// What a run did.
struct TSweepRun {
  int64_t Counted = 0;  // the allocations counted
  int64_t StruckAt = 0; // the first that failed, 0 when none did
  bool Struck() const { return StruckAt > 0; }
  // The numbers of the pixel allocator's requests among them.
  std::vector<TPixelRequest> Pixels;
  int Reports = 0;     // failure messages shown
  // Of them, those said before the click that runs the command (its
  // dialog's Ok, the item a gesture reaches through a popup): a preview's,
  // a key's on the way, each a failure of its own that changed nothing.
  int ReportsBeforeCommand = 0;
  bool Dialog = false; // a dialog showed and its Ok was clicked (a file picked), or a mode was validated
  bool Popup = false;  // a popup opened by its right click
  // The selection shown, the current layer and the layers' count once the
  // dialog (or else the popup) showed.
  bool SelectionShownAtDialog = false;
  // The whole state once the popup opened: the Edit menu's items follow the
  // layer its right click made current.
  std::optional<TSweepState> Opened;
  int CurrentAtDialog = -1, LayersAtDialog = 0;
  QString ToolAtDialog; // the layer tool, which some openings pick
  bool Busy = false; // a busy cursor stayed after the run
  bool NoCancel = false; // its Cancel was to be clicked, and its dialog has none: it was closed
  bool CancelledAfterFailure = false; // its dialog cancelled, a failure said before its Ok
  // How the history's list (Édition > "Historiques...") that the run left
  // open showed another history than the picture's: its rows, the row it
  // marks as the present state, its button ("" when it agreed, or was not
  // open).
  std::string HistoryList;
  QStringList Messages;
  // The state a gesture's Ready left, which its Drive starts from (the
  // clone's source picked).
  std::optional<TSweepState> Ready;
};

// The item of Form's menu bar that Captions names (see TSweepCommand), each
// step shown; null when one is missing or hidden.
QAction* MenuItemAt(TMainForm& Form, const QString& Captions);
// A caption as a person reads it: the short-cut marks gone ("&&" shows one
// '&').
QString ShownCaption(const QString& Text);

// Called by a gesture as it makes the click that runs its command, when it
// reaches it through other steps (a popup opened, a key pressed): the
// failures said before are not the command's.
void SweepCommandClicked();

class TSweepHarness : public MainFormFixture {
public:
  // The files a person picks in the file dialogs, written once into the
  // test's home.
  static void SetUpTestSuite();
  static QString PickedFile(const char* Name);

protected:
  void SetUp() override;
  void TearDown() override;

  // The fixture document in a fresh image window: a background and three
  // layers with distinct pixels (the current one with a mask, the top one a
  // text), a selection shown, a history of two steps with the second undone
  // (a Redo record) and Repeat on it, and a picture on the clipboard. With
  // FullHistory the history holds two records and is full, nothing to redo.
  void MakeFixture(bool FullHistory);

  // Runs Command once, with Fault in force while its own event is handled
  // (the item's click, or its dialog's Ok once the dialog shows).
  TSweepRun Run(const TSweepCommand& Command, std::optional<TSweepFault> Fault);

  // What a run with memory enough makes of the fixture.
  struct TReference {
    TSweepRun Run;
    TSweepState Fixture; // the state it started from
    const TNewImgForm* Window = nullptr;
  };
  // Command run once with memory enough in a fixture of its own; when its
  // dialog's default values add no step, again with one value changed, each
  // way the dialog offers in turn until one does.
  TReference Reference(const TSweepCommand& Command, bool FullHistory);

  // Sweeps Command for N = 1, 2, ... until it completes, in Mode, then its
  // Undo and its Redo the same way; each failure of the all-or-nothing rule
  // is a test failure naming the command, the mode, the phase and N. A
  // command whose run adds no step does not change the picture; one greyed
  // in the fixture cannot run.
  TSweepOutcome Sweep(const TSweepCommand& Command, TAllocFaultMode Mode, bool FullHistory);

  std::unique_ptr<TMainForm> Form;

private:
  friend void SweepCommandClicked();
  // An allocation failing in a phase (run by Act), each that its profile
  // gives (Schedule) in turn until it completes; false once a fault was
  // found.
  // Result is the whole result, with memory enough; Again brings back the state the phase starts from after a run
  // that completed in spite of the failure it absorbed (at Where, as a
  // finding names it); Restore after a run that broke the rule, or the phase's
  // profile (from scratch).
  // After each failure that left the state before or the whole result, the
  // history is walked and compared with Walks' walk of that state, made
  // with memory enough; none given, it is not walked (another window's).
  bool SweepPhase(const std::string& What, TAllocFaultMode Mode,
                  const std::function<TSweepRun(std::optional<TSweepFault>)>& Act,
                  const TSweepState& Result, const std::function<void(const std::string& Where)>& Again,
                  const std::function<void()>& Restore, TWalks Walks = {});
  // The history walked with memory enough, by the Edit menu's Undo to its
  // start, then its Redo to its end; then back to where it was. With
  // Window, that window's history (another is active).
  THistoryWalk WalkHistory(const TNewImgForm* Window = nullptr);
  // The selection shown again and the layer current again that a dialog's
  // or a popup's opening (or an Undo) changed, as they were Before.
  void ShowAsBefore(const TSweepState& Before);
  // A fault found: printed for the record and failed.
  // Wheres: the failing allocations that showed it, as "N", or "N (pixel
  // request K)" for a fault placed by pixel request.
  void Finding(const std::string& What, TAllocFaultMode Mode, const std::vector<std::string>& Wheres,
               const std::string& Detail);
  TSweepRun Key(const char* Sequence, std::optional<TSweepFault> Fault);
  TSweepRun Stroke(std::optional<TSweepFault> Fault);
  TSweepRun Gesture(const TSweepCommand& Command, std::optional<TSweepFault> Fault);
  // The run's outcome read once it settled.
  TSweepRun Finish(TSweepRun R);
  void Settle();
  // A window that stays (a picture's that refuses to close, a dialog, a
  // popup) or a fixture that cannot be made: told once as a finding of the
  // last run, which left it so, and every later step of the test skipped,
  // each of which would wait for it in vain.
  void Broken(const std::string& Why);
  // Waits for Condition; false, told as Broken(Why), when it does not come.
  bool Awaited(const std::function<bool()>& Condition, const char* Why);
  bool FBroken = false;
  // The last run as a finding names it: the phase, the mode and N.
  std::string FLastRun;

  // Each phase's run with memory enough, fault armed but never reached, by
  // the phase's name: its allocations, which the Ns it tries follow.
  std::map<std::string, TSweepRun> FProfiles;
  // Whether a command shows a dialog, from its run with memory enough.
  std::map<std::string, bool> FHasDialog;
  // The way of Nudges its dialog's runs change a value by before its Ok
  // (its default values change nothing), -1 none; every run of the command
  // takes the same way.
  int FNudge = -1;
  // How many ways the last dialog shown offered.
  int FNudgeWays = 0;
  // The ways a person changes a value of Dialog, in a fixed order: each
  // slider by one step (back at its end), each cursor slider by one step,
  // each spin edit by its Up key, each text field typed "Lu" at its end, an
  // overlay's picture picked, the tone curve dragged from the straight line.
  std::vector<std::function<void()>> Nudges(QWidget* Dialog);
  // The value the control nudged had at its first nudge: a dialog keeps its
  // values from one Ok to the next, and each run starts from the same one.
  std::optional<QString> FNudgedFrom;
  // The states a jump through the history may stop at, each a whole step
  // on its way, when a failure ends it early and says so.
  std::vector<TSweepState> FWaypoints;
  // What the Cancel of the swept command's dialog leaves of what the
  // dialog's opening changed, with memory enough: the current layer,
  // whether the selection shows and the tool. None when it shows no dialog.
  struct TAtCancel {
    int Current = -1;
    bool SelVisible = false;
    QString Tool;
    // Repeat and the path kept as the Cancel leaves them (a cancelled
    // filter forgets Repeat, a path's dialog keeps its path for the next),
    // for a run cancelled once a failure was said.
    QString RepeatItem, RepeatTarget, Path;
  };
  std::optional<TAtCancel> FAtCancel;
  // The history's kind of the main window made for the test.
  bool FFullHistory = false;
  int FStartSmoothing = 0;
  // The command's Reach, for MakeFixture.
  std::function<void(TMainForm&)> FReach;
  int FReports = 0, FReportsBeforeCommand = 0;
  QStringList FMessages;
  std::unique_ptr<TScopedMsgDlgAnswers> FAnswers;
};
