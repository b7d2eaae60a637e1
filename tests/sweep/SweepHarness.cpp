#include "SweepHarness.h"

#include "dialogs/ui/Histo.h"
#include "dialogs/ui/OverlayForm.h"
#include "document/ImageToolHost.h"
#include "document/Pattern.h"
#include "document/ShapeManager.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/Past.h"
#include "document/ui/SelectionControl.h"
#include "files/ui/BmpOE2.h"
#include "filters/Deform24.h"
#include "filters/ui/CourbesForm.h"
#include "i18n/LibLang.h"
#include "raster/RandomGen.h"
#include "support/DialogWalker.h"
#include "support/FilePicker.h"
#include "support/ImageCompare.h"
#include "support/WindowClick.h"
#include "tools/PathControl.h"
#include "tools/ui/Outils.h"
#include "ui/Application.h"
#include "ui/MySlider.h"
#include "ui/SpinEdit.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSlider>
#include <QThreadPool>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

// The dialog's button that accepts it with what it shows: a button named or
// captioned Ok, else the Ok of its button box, else its default button (a
// dialog's focus may make Cancel the default).
QPushButton* OkButton(QWidget* Dialog) {
  const QList<QPushButton*> Buttons = Dialog->findChildren<QPushButton*>();
  for (QPushButton* B : Buttons) {
    const QString Text = B->text().remove('&').trimmed();
    if (B->isVisible() && B->isEnabled() &&
        (B->objectName() == QLatin1String("BOk") || Text == QLatin1String("OK") || Text == QLatin1String("Ok")))
      return B;
  }
  for (QDialogButtonBox* Box : Dialog->findChildren<QDialogButtonBox*>())
    if (QPushButton* B = Box->button(QDialogButtonBox::Ok); B && B->isVisible()) return B;
  for (QPushButton* B : Buttons)
    if (B->isVisible() && B->isEnabled() && B->isDefault()) return B;
  return nullptr;
}

// The dialog's button that cancels it: named or captioned Annuler, else the
// Cancel of its button box.
QPushButton* CancelButton(QWidget* Dialog) {
  for (QPushButton* B : Dialog->findChildren<QPushButton*>())
    if (B->isVisible() && B->isEnabled() &&
        (B->objectName() == QLatin1String("BAnnuler") || B->text().remove('&').trimmed() == QLatin1String("Annuler")))
      return B;
  for (QDialogButtonBox* Box : Dialog->findChildren<QDialogButtonBox*>())
    if (QPushButton* B = Box->button(QDialogButtonBox::Cancel); B && B->isVisible()) return B;
  return nullptr;
}

// The chain of menus from one of Tops down to Item's menu.
QList<QMenu*> MenusTo(const QList<QMenu*>& Tops, const QAction* Item) {
  std::function<bool(QMenu*, QList<QMenu*>&)> Find = [&](QMenu* Menu, QList<QMenu*>& Chain) {
    Chain << Menu;
    for (QAction* A : Menu->actions()) {
      if (A == Item) return true;
      if (A->menu() && Find(A->menu(), Chain)) return true;
    }
    Chain.removeLast();
    return false;
  };
  QList<QMenu*> Chain;
  for (QMenu* Top : Tops)
    if (Top && Find(Top, Chain)) return Chain;
  return {};
}

// The menus of the menu bar.
QList<QMenu*> BarMenus(TMainForm& Form) {
  QList<QMenu*> Menus;
  for (QAction* Top : Form.menuBar()->actions()) Menus << Top->menu();
  return Menus;
}

// A fault in force for a scope, which records at its end, however the scope
// ends (a command's failure unwinds through the event that ran it), whether
// the fault struck. Without a fault nothing is armed. The leak check ignores
// the scope: a failure unwinding through Qt's frames, built without
// exceptions, leaves their few locals behind.
class TArmed {
public:
  TArmed(const std::optional<TSweepFault>& Fault, TSweepRun& Run) : FRun(Run) {
    if (Fault) FFault.emplace(Fault->N, Fault->Mode, Fault->PixelRequest, Fault->PixelsOnly);
  }
  ~TArmed() {
    if (!FFault) return;
    FRun.Counted = FFault->Counted();
    FRun.StruckAt = FFault->StruckAt();
    FFault.reset();
    FRun.Pixels = TAllocFault::PixelRequests();
  }
  TArmed(const TArmed&) = delete;
  TArmed& operator=(const TArmed&) = delete;

private:
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler FQtFrames;
#endif
  TSweepRun& FRun;
  std::optional<TAllocFault> FFault;
};

// Enough for any command of small pictures; a sweep that goes beyond never
// completes.
constexpr int64_t MaxN = 20000;
// Every allocation up to this one is tried, the history walked after each.
constexpr int64_t EveryUpTo = 8;

// The faults a phase tries, in the order of the allocations they strike,
// from its run with memory enough (Profile). Each is followed by the state
// compared with the one before and the whole result; those listed first
// also by the history walked:
// - every allocation while the command's first steps are met, then
//   doubling through the rest;
// - where the phase asks the pixel allocator, the first and the last
//   request of each group (requests less than Gap allocations apart) and
//   the first of each size (each layer of the fixture has its own), placed
//   by their rank among the pixel requests: there a command builds its
//   blocks and its record's copies, and a failure of a later one finds what
//   the earlier ones already changed. Before a group, the few allocations
//   just before its first request (a record, or the work of a command that
//   changes pixels in place and asks no block); after it, the few just
//   after its last (the record or the list that takes what the group
//   built). Beyond the phase's allocations it completes.
// Then the rest, the history not walked after them (a catch that puts back
// what one failure found runs wherever it lies, and the state compared finds
// what it left): every allocation of every phase, in both modes. In the
// persistent mode a failure's take-back runs short (a record swapped back, a
// preview taken off, an Undo's half-made change taken back), wherever the
// blocks fall, the Undo's and the Redo's as much as the command's.
// LUMA_SWEEP_EVERY set, every allocation of every phase in both modes, the
// history walked after each (a sweep of some commands run by hand).
std::deque<TSweepFault> Schedule(const TSweepRun& Profile, TAllocFaultMode Mode) {
  constexpr int64_t Gap = 16;
  constexpr int AroundGroup = 2;
  const int64_t End = Profile.Counted + 1;
  const bool ByHand = std::getenv("LUMA_SWEEP_EVERY") != nullptr;
  // By the allocation each strikes in the profile.
  std::vector<std::pair<int64_t, TSweepFault>> At;
  for (int64_t N = 1; N < End; N = ByHand || N < EveryUpTo ? N + 1 : 2 * N) At.push_back({N, {N, Mode}});
  const std::vector<TPixelRequest>& P = Profile.Pixels;
  std::set<int64_t> Sizes;
  for (size_t I = 0; I < P.size() && !ByHand; ++I) {
    const bool Starts = I == 0 || P[I].At - P[I - 1].At >= Gap;
    const bool Ends = I + 1 == P.size() || P[I + 1].At - P[I].At >= Gap;
    if (Sizes.insert(P[I].Bytes).second || Starts || Ends)
      At.push_back({P[I].At, {int64_t(I) + 1, Mode, true, Starts ? AroundGroup : 0, Ends ? AroundGroup : 0}});
  }
  // Beyond, should a run count more than the profile did.
  for (int64_t N = End; N < MaxN; N *= 2) At.push_back({N, {N, Mode}});
  // The others, the history not walked after them (those that the runs
  // around a group try again are walked there).
  if (!ByHand)
    for (int64_t N = EveryUpTo; N < End; ++N) At.push_back({N, {.N = N, .Mode = Mode, .Walk = false}});
  // One fault per allocation: the pixel request's where both strike it,
  // else the first listed.
  std::stable_sort(At.begin(), At.end(), [](const auto& A, const auto& B) {
    return A.first < B.first || (A.first == B.first && A.second.PixelRequest && !B.second.PixelRequest);
  });
  At.erase(std::unique(At.begin(), At.end(), [](const auto& A, const auto& B) { return A.first == B.first; }),
           At.end());
  std::deque<TSweepFault> Faults;
  for (const auto& A : At) Faults.push_back(A.second);
  return Faults;
}

// The harness whose test runs, for the gestures' SweepCommandClicked.
TSweepHarness* Running = nullptr;

// The random numbers and the deform's sampler (which follows a count of its
// calls) drawn as at every run: the same events give the same pixels.
void SameDraws() {
  SeedRandom(7);
  SetDeformCounter(0);
}

// Where a run's fault struck, as a finding names it.
std::string WhereStruck(const TSweepFault& F, const TSweepRun& R) {
  if (!F.PixelRequest) return std::to_string(F.N);
  return std::to_string(R.StruckAt) + " (pixel request " + std::to_string(F.N) + ")";
}

// The failures the running test has met so far: a finding of one mode
// does not stop the next one, a fixture that cannot be made does.
int Failures() {
  const ::testing::TestResult* Result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int N = 0;
  for (int I = 0; I < Result->total_part_count(); ++I) N += Result->GetTestPartResult(I).failed();
  return N;
}

// How a walk of the history differs from the one expected: the first place
// that does.
std::string WalkDiff(const THistoryWalk& Walk, const THistoryWalk& Expected) {
  std::ostringstream Out;
  if (Walk.size() != Expected.size())
    Out << "  " << Walk.size() << " places from its start to its end, expected " << Expected.size() << "\n";
  for (size_t I = 0; I < std::min(Walk.size(), Expected.size()); ++I) {
    const std::string D =
        Walk[I].PlaceDiff(Expected[I]) +
        (Walk[I].Cursor != Expected[I].Cursor ? "  cursor " + std::to_string(Walk[I].Cursor) + "\n" : std::string());
    if (!D.empty()) {
      Out << "  at its place " << I << " (after \""
          << (Expected[I].Cursor >= 0 ? Expected[I].Captions.value(Expected[I].Cursor).toStdString() : "its start")
          << "\"):\n"
          << D;
      break;
    }
  }
  return Out.str();
}

// The history's list (Édition > "Historiques..."), left open by a run, read
// against the picture's history: its rows, the row it marks as the present
// state (bold and underlined), and its jump button, which a picked row
// other than that one enables; "" when they agree.
std::string HistoryListDiff(TMainForm& Form, const THistoForm& Shown) {
  std::ostringstream Out;
  const TUndoList& History = Form.ListeUndo();
  QStringList Rows, Records{Shown.FAucun};
  for (int I = 0; I < Shown.List->count(); ++I) Rows << Shown.List->item(I)->text();
  for (int I = 0; I < History.Count(); ++I) Records << History.GetItem(I)->Caption;
  if (Rows != Records)
    Out << "  the history's list shows " << Rows.join(" | ").toStdString() << ", the history holds "
        << Records.join(" | ").toStdString() << "\n";
  const int Present = History.ItemIndex() + 1, Picked = Shown.List->currentRow();
  if (Shown.FUndoIndex != Present)
    Out << "  the history's list marks row " << Shown.FUndoIndex << ", the history is at row " << Present << "\n";
  if (Shown.BUndoRedo->isEnabled() != (Picked >= 0 && Picked != Present))
    Out << "  the history's list's button is " << (Shown.BUndoRedo->isEnabled() ? "on" : "off") << " with row "
        << Picked << " picked, the history at row " << Present << "\n";
  return Out.str();
}

} // namespace

std::string ModeName(TAllocFaultMode Mode) {
  switch (Mode) {
  case TAllocFaultMode::Transient:
    return "transient";
  case TAllocFaultMode::Persistent:
    return "persistent";
  }
  return "?";
}

QString TSweepHarness::PickedFile(const char* Name) { return QDir::home().filePath(QString::fromLatin1(Name)); }

void TSweepHarness::SetUpTestSuite() {
  // Qt splits its large fills among the threads of its global pool, with
  // the same pixels whatever their number. One is enough for the sweep's
  // small windows: with one per processor, every block the allocator gave
  // back cost a flush on each processor they had run on, a tenth of the
  // sweep's time with eight programs side by side.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  // The files a person picks, in the test's home: a picture (an overlay
  // dialog's, a layer's), colours under an alpha ramp; a selection's shape,
  // an ellipse of the fixture's selection's size, written by the program's
  // shape writer; a closed path of three points, by the path writer.
  QImage Picture(6, 5, QImage::Format_ARGB32);
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X) Picture.setPixel(X, Y, qRgba(40 * X, 50 * Y, 200, 40 * X + 30 * Y + 15));
  ASSERT_TRUE(Picture.save(PickedFile("picture.png"), "PNG"));
  ASSERT_TRUE(TShapeManager().SaveToFile(PickedFile("shape.lms"), ssEllipse, {0, 0, 18, 11}));
  TPathControl Path;
  TPathVertexList Points(3);
  for (size_t I = 0; I < Points.size(); ++I) Points[I].PP = {3 + 8 * int(I), 2 + 5 * int(I % 2)};
  Path.ReplacePath(Points, false, true);
  ASSERT_TRUE(Path.SaveToFile(PickedFile("path.lmv")));
}

QString ShownCaption(const QString& Text) {
  QString Shown;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    if (Text[I] == u'&' && I + 1 < Text.size()) ++I;
    Shown += Text[I];
  }
  return Shown;
}

QAction* MenuItemAt(TMainForm& Form, const QString& Captions) {
  QList<QAction*> Items = Form.menuBar()->actions();
  QAction* Found = nullptr;
  for (const QString& Caption : Captions.split(QStringLiteral(" > "))) {
    const auto At = std::find_if(Items.begin(), Items.end(), [&](const QAction* A) {
      return A->isVisible() && ShownCaption(A->text()) == Caption;
    });
    if (At == Items.end()) return nullptr;
    Found = *At;
    Items = Found->menu() ? Found->menu()->actions() : QList<QAction*>();
  }
  return Found;
}

void SweepCommandClicked() {
  if (Running) Running->FReportsBeforeCommand = Running->FReports;
}

void TSweepHarness::SetUp() {
  MainFormFixture::SetUp();
  Running = this;
  FAnswers = std::make_unique<TScopedMsgDlgAnswers>([this](const TMsgDlgRequest& R) {
    if (R.Kind == mdkError) {
      ++FReports;
      FMessages << R.Msg;
    }
    // The path editor's question whether to write the path before it goes
    // is answered no (a file dialog is no part of the command); any other
    // question before a command, yes.
    if (R.Msg == Tr(TrId::GetTrDlgPath2)) return TMsgDlgAnswer{mrNo, R.Text};
    if (R.Buttons.Contains(mdbYes)) return TMsgDlgAnswer{mrYes, R.Text};
    return TMsgDlgAnswer{mrOk, R.Text};
  });
}

void TSweepHarness::TearDown() {
  Running = nullptr;
  Form.reset();
  FAnswers.reset();
  MainFormFixture::TearDown();
}

void TSweepHarness::MakeFixture(bool FullHistory) {
  // Built unseen, then drawn once: the sweep makes the fixture again after
  // most of its runs, and drawing each of its steps took a quarter of that.
  const auto Unseen = [this] { Form->setUpdatesEnabled(false); };
  const auto Drawn = qScopeGuard([this] {
    if (Form) Form->setUpdatesEnabled(true);
  });
  // Each step checked: a fixture that cannot be made is told once, with
  // the run that left the window so, and the entry's sweep ends.
  const auto Need = [this](bool Holds, const char* Why) {
    if (!Holds) Broken(std::string("the fixture cannot be made: ") + Why);
    return Holds;
  };
  if (FBroken) return;
  if (Form && FullHistory == FFullHistory) {
    Unseen();
    // One main window for the test: its pictures go without a question
    // (answered yes, it would save them), and the tool is the first one
    // again (a command may pick another). A mode on the view that the
    // entry's reach left standing (the path editor) is left by its Escape:
    // the window does not close in it.
    if (Form->VerticesMode > 0) Key("Escape", std::nullopt);
    bool Closed = true;
    for (TNewImgForm* W : std::vector<TNewImgForm*>(ImageWindows())) {
      W->ResetModified();
      W->Image->Image().Modified = false;
      Closed = W->close() && Closed;
    }
    if (!Need(Closed, "a picture's window refuses to close") ||
        !Need(WaitUntil([] { return ImageWindows().empty(); }), "a picture's window stays after its closing"))
      return;
    Settle();
    ImageToolHost()->SetDefaultTool();
    // The smoothing of the next selections as the window started with it
    // (a command may pick another; the fixture's negative follows it).
    Form->MenuSelLissageClick(FStartSmoothing);
  } else {
    Form.reset();
    // Two records make a full history.
    TIniFile(State.MainIniFile).WriteInteger("Params", "History", FullHistory ? 1 : 20);
    FFullHistory = FullHistory;
    Form = Start();
    Unseen();
    FStartSmoothing = Form->SelLissage;
    // A small frame: it repaints at every run.
    Form->resize(640, 480);
  }
  Form->activateWindow();
  if (!Need(QTest::qWaitForWindowActive(Form.get()), "the main window does not become active")) return;
  // A picture of another program copied, for the paste commands; the side
  // data of the program's own last copy forgotten, as after a start.
  TBitmap Copied(9, 7);
  FillRandom(Copied, 3);
  QGuiApplication::clipboard()->setImage(Copied.QImageView().copy());
  ClipboardData().ResetData();
  std::fill(std::begin(ClipboardData().PixelsTest), std::end(ClipboardData().PixelsTest), TColor(0));
  const PBitmap Picture = Bands(24, 16);
  Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  if (!Need(Form->UneImage(), "no picture's window")) return;
  TLayerNavigator& Nav = *Form->EnfantActif()->LayerNav;
  TBitmap A(14, 10), B(12, 9);
  FillRandom(A, 1);
  FillRandom(B, 2);
  const int First = Nav.AddLayer(&A, nullptr, {3, 2}, 100, QStringLiteral("Calque A"));
  Nav.AddLayer(&B, nullptr, {9, 5}, 70, QStringLiteral("Calque B"));
  auto Text = std::make_unique<TTextData>();
  Text->Lines = QStringList{QStringLiteral("Lu")};
  Text->TextSize = 8;
  TTextData& Lines = *Text;
  const int TextLayer = Nav.AddLayerData(std::move(Text), QStringLiteral("Texte"));
  TMyImageLayered& Img = Form->Image();
  // Rendered now, not at the first repaint: the state before is whole.
  Lines.RenderTextLayer(Img.Layers()[TextLayer]);
  TLayerItem& Masked = Img.Layers()[First];
  Masked.CheckCreateMask(false);
  const int Bytes = Masked.Mask().BitsPerPixel() / 8;
  for (int Y = 0; Y < Masked.Mask().Height(); ++Y)
    for (int X = 0; X < Masked.Mask().Width(); ++X)
      for (int B = 0; B < Bytes; ++B) Masked.Mask().ScanLine(Y)[X * Bytes + B] = uint8_t((X * 37 + Y * 11) & 0xFF);
  Img.SetLayerIndex(First);
  Nav.ResetLayerIndex();
  Nav.Synchronize(true);
  // The stores that outlive the window and that the state compares, set
  // anew by the program's own commands to what no entry makes, whatever an
  // earlier run or the entry's reference left there: a command that writes
  // one of them in part before it fails shows it. A small ellipse selected
  // on Calque A: its shape copied (the shape clipboard), its pixels kept as
  // the pattern, and a path made of it kept for the next path (the editor
  // started on it, then left).
  TSelectionControl& Sel = *Form->Sel();
  Sel.SetShape(ssEllipse);
  Sel.SetBmpSelRect({1, 1, 8, 6});
  Form->AfficherSelection();
  Form->RefreshMenuStates();
  for (const char* Item : {"MenuSelCopier", "MenuEditionMotif", "MenuOutilsPathConvertSel"})
    Form->MenuItem(QString::fromLatin1(Item))->trigger();
  if (!Need(TMainForm::ShapeClipboard().Flag == ssEllipse, "the ellipse's shape is not copied") ||
      !Need(!CurrentPattern().BmpEmpty(), "the ellipse is not kept as the pattern") ||
      !Need(Form->Path, "no path is made of the ellipse"))
    return;
  Form->FreePath();
  if (!Need(PathClipboard() && PathClipboard()->Count() > 0, "the ellipse's path is not kept")) return;
  Form->MasquerSelection();
  // A polygon selection in (2, 2)-(20, 13), as the lasso leaves it, shown.
  TShapeManager& Outline = Sel.ShapeManager();
  const std::vector<TPoint> Corners{{2, 2}, {19, 2}, {19, 12}, {10, 12}, {2, 8}};
  Outline.BeginPoints(Corners[0]);
  for (size_t I = 1; I < Corners.size(); ++I) Outline.AddPoint(Corners[I]);
  Outline.EndPoints(1);
  Sel.SetShape(ssPolygon);
  Sel.SetBmpSelRect({2, 2, 20, 13});
  Form->AfficherSelection();
  if (!Need(Sel.Shape() == ssPolygon && Sel.Visible(), "the polygon is not selected")) return;
  // The history: a negative, a blur undone (Redo gives it back, Repeat runs
  // it again); or, full, both kept.
  Form->MenuItem("MenuReglageNegatif")->trigger();
  Form->MenuItem("MenuFiltreFlou")->trigger();
  if (!FullHistory) Form->MenuItem("MenuEditionUndo")->trigger();
  Settle();
  if (!Need(Form->ListeUndo().Count() == 2 && !Form->ListeUndo().Recycled(), "its history is not two records"))
    return;
  Form->setUpdatesEnabled(true);
  Settle();
  if (FReach) {
    FReach(*Form);
    Settle();
  }
}

std::vector<std::function<void()>> TSweepHarness::Nudges(QWidget* Dialog) {
  std::vector<std::function<void()>> Ways;
  const auto Changeable = [](const QWidget* W) { return W->isVisible() && W->isEnabled(); };
  // The control's value as the command's first nudge found it.
  const auto From = [this](const QString& Now) {
    if (!FNudgedFrom) FNudgedFrom = Now;
    return *FNudgedFrom;
  };
  for (QSlider* S : Dialog->findChildren<QSlider*>())
    if (Changeable(S))
      Ways.push_back([S, From] {
        const int Start = From(QString::number(S->value())).toInt();
        S->setValue(Start);
        S->setFocus();
        QTest::keyClick(S, Start < S->maximum() ? Qt::Key_Up : Qt::Key_Down);
      });
  // A cursor slider's keys move its current cursor.
  for (TMySlider* S : Dialog->findChildren<TMySlider*>())
    if (Changeable(S) && S->CurrentCursor() >= 0)
      Ways.push_back([S, From] {
        const int Cursor = S->CurrentCursor();
        const int Start = From(QString::number(S->GetPosition(Cursor))).toInt();
        S->SetPosProperty(Cursor, Start);
        S->setFocus();
        QTest::keyClick(S, Start > S->Min() ? Qt::Key_Left : Qt::Key_Right);
      });
  for (TCustomSpinEdit* E : Dialog->findChildren<TCustomSpinEdit*>())
    if (Changeable(E))
      Ways.push_back([E, From] {
        E->setText(From(E->text()));
        E->setFocus();
        QTest::keyClick(E, Qt::Key_Up);
      });
  // A text typed: a field of its own, not a number's nor a list's.
  for (QLineEdit* E : Dialog->findChildren<QLineEdit*>())
    if (Changeable(E) && !E->isReadOnly() && !qobject_cast<TCustomSpinEdit*>(E) &&
        !qobject_cast<QComboBox*>(E->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(E->parentWidget()))
      Ways.push_back([E, From] {
        E->setText(From(E->text()));
        E->setFocus();
        E->end(false);
        QTest::keyClicks(E, QStringLiteral("Lu"));
      });
  for (QPlainTextEdit* E : Dialog->findChildren<QPlainTextEdit*>())
    if (Changeable(E) && !E->isReadOnly())
      Ways.push_back([E, From] {
        E->setPlainText(From(E->toPlainText()));
        E->setFocus();
        E->moveCursor(QTextCursor::End);
        QTest::keyClicks(E, QStringLiteral("Lu"));
      });
  // An overlay's picture: its browse button clicked, a picture with
  // transparency picked in the file dialog.
  if (auto* Overlay = qobject_cast<TOverlayForm*>(Dialog); Overlay && Changeable(Overlay->Browse))
    Ways.push_back([this, Overlay] {
      const TFilePicker Picker(PickedFile("picture.png"));
      ClickThroughWindow(Overlay->Browse);
    });
  // The tone curve: back to the straight line ("Réinitialiser"), then its
  // middle dragged up through the window.
  if (auto* Curves = qobject_cast<TCourbesForm*>(Dialog); Curves && Changeable(Curves->Path))
    Ways.push_back([Curves] {
      ClickThroughWindow(Curves->BReset);
      TPathOverlay* Curve = Curves->Path;
      QWindow* Window = Curves->windowHandle();
      const auto At = [&](int X, int Y) {
        const TPoint P = Curve->BmpToClient(TPoint{X, Y});
        return Window->mapFromGlobal(Curve->mapToGlobal(QPoint(P.X, P.Y)));
      };
      QTest::mousePress(Window, Qt::LeftButton, {}, At(128, 127));
      QTest::mouseMove(Window, At(128, 111));
      QTest::mouseMove(Window, At(128, 95));
      QTest::mouseRelease(Window, Qt::LeftButton, {}, At(128, 95));
    });
  return Ways;
}

void TSweepHarness::Settle() {
  Awaited([] { return !QApplication::activePopupWidget() && !DialogShown(); }, "a dialog or a popup stays open");
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}

bool TSweepHarness::Awaited(const std::function<bool()>& Condition, const char* Why) {
  if (FBroken) return false;
  if (WaitUntil(Condition)) return true;
  Broken(Why);
  return false;
}

void TSweepHarness::Broken(const std::string& Why) {
  if (FBroken) return;
  FBroken = true;
  const std::string Line = (FLastRun.empty() ? std::string("the fixture's making") : FLastRun) + ": " + Why +
                           "; the entry's sweep ends here";
  std::printf("[sweep] FAULT %s\n", Line.c_str());
  std::fflush(stdout);
  ADD_FAILURE() << Line;
}

TSweepRun TSweepHarness::Key(const char* Sequence, std::optional<TSweepFault> Fault) {
  TSweepRun R;
  if (FBroken) return R;
  FReports = FReportsBeforeCommand = 0;
  FMessages.clear();
  SameDraws();
  // The modifiers pressed first and released last, unarmed: the fault is in
  // force only while the key itself is handled, the event that runs the
  // command.
  const QKeyCombination Combo = QKeySequence(QString::fromLatin1(Sequence))[0];
  // The key goes to the main window once it is active again (a dialog that
  // closed gives it back from the loop): a short-cut runs only there.
  Form->activateWindow();
  Awaited([this] { return QApplication::activeWindow() == Form.get(); }, "the main window does not come back");
  QWindow* Window = Form->windowHandle();
  const Qt::KeyboardModifiers Mods = Combo.keyboardModifiers();
  if (Mods & Qt::ControlModifier) QTest::keyPress(Window, Qt::Key_Control);
  {
    // The key alone (QTest::keyPress would press its modifiers again).
    const TArmed Armed(Fault, R);
    QTest::simulateEvent(Window, true, Combo.key(), Mods, QString(), false, -1);
  }
  QTest::simulateEvent(Window, false, Combo.key(), Mods, QString(), false, -1);
  if (Mods & Qt::ControlModifier) QTest::keyRelease(Window, Qt::Key_Control);
  return Finish(R);
}

TSweepRun TSweepHarness::Stroke(std::optional<TSweepFault> Fault) {
  TSweepRun R;
  FReports = FReportsBeforeCommand = 0;
  FMessages.clear();
  SameDraws();
  TMyImageLayeredView* View = Form->EnfantActif()->Image;
  QWindow* Window = Form->windowHandle();
  const auto At = [&](int X, int Y) {
    const TPoint P = View->BmpToClient(TPoint{X, Y});
    return Window->mapFromGlobal(View->viewport()->mapToGlobal(QPoint(P.X, P.Y)));
  };
  const QPoint From = At(5, 4), Through = At(9, 7), To = At(14, 9);
  {
    const TArmed Armed(Fault, R);
    QTest::mousePress(Window, Qt::LeftButton, {}, From);
    QTest::mouseMove(Window, Through);
    QTest::mouseMove(Window, To);
    QTest::mouseRelease(Window, Qt::LeftButton, {}, To);
  }
  return Finish(R);
}

TSweepRun TSweepHarness::Gesture(const TSweepCommand& Command, std::optional<TSweepFault> Fault) {
  TSweepRun R;
  FReports = FReportsBeforeCommand = 0;
  FMessages.clear();
  SameDraws();
  Form->activateWindow();
  Awaited([this] { return QApplication::activeWindow() == Form.get(); }, "the main window does not come back");
  if (Command.Ready) {
    Command.Ready(*Form);
    QCoreApplication::processEvents();
    R.Ready = TSweepState::Of(*Form);
  }
  {
    const TArmed Armed(Fault, R);
    Command.Drive(*Form);
  }
  return Finish(R);
}

TSweepRun TSweepHarness::Finish(TSweepRun R) {
  // The history's list a jump was made from, read as it stays open, then
  // closed by its Ok as a person closes it.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* List = qobject_cast<THistoForm*>(W); List && List->isVisible()) {
      QCoreApplication::processEvents();
      R.HistoryList = HistoryListDiff(*Form, *List);
      ClickThroughWindow(List->BOk);
    }
  Settle();
  R.Reports = FReports;
  R.ReportsBeforeCommand = FReportsBeforeCommand;
  R.Messages = FMessages;
  R.Busy = QApplication::overrideCursor() != nullptr;
  return R;
}

TSweepRun TSweepHarness::Run(const TSweepCommand& Command, std::optional<TSweepFault> Fault) {
  if (FBroken) return {};
  if (Command.Drive) return Gesture(Command, Fault);
  if (Command.Key && !Command.Item) return Key(Command.Key, Fault);
  if (Command.Stroke) return Stroke(Fault);
  TSweepRun R;
  FReports = FReportsBeforeCommand = 0;
  FMessages.clear();
  SameDraws();
  // A popup's copy of a submenu is no item of the table, nor is a
  // plug-in's.
  QAction* Item = Command.Captions ? MenuItemAt(*Form, QString::fromUtf8(Command.Captions))
                                   : Form->MenuItem(QString::fromLatin1(Command.Item));
  if (!Item && Command.Popup) Item = Form->findChild<QAction*>(QString::fromLatin1(Command.Item));
  if (!Item) {
    ADD_FAILURE() << Command.Item << ": no such item";
    return R;
  }
  // A popup's chain is known once its right click opened it.
  QList<QMenu*> Chain = Command.Popup ? QList<QMenu*>() : MenusTo(BarMenus(*Form), Item);
  if (!Command.Popup && Chain.isEmpty()) {
    ADD_FAILURE() << Command.Item << ": in no menu of the menu bar";
    return R;
  }
  const bool WithDialog = FHasDialog.count(Command.Name()) && FHasDialog[Command.Name()];
  // The selection shown, the current layer, the layers' count and the
  // tool as a dialog (or the popup) shows.
  const auto AtDialog = [&] {
    R.SelectionShownAtDialog = Form->Sel()->Visible();
    R.CurrentAtDialog = Form->Image().LayerIndex();
    R.LayersAtDialog = Form->Image().Layers().Count();
    R.ToolAtDialog = TSweepState::ToolOf(*Form);
  };
  // The dialog in front once the click shows it: its Ok clicked through its
  // window, the fault in force then (a dialog that stays is cancelled).
  QPointer<QWidget> Handled;
  // The fault in force from the end of the command's own file dialog until
  // the command returns: the file dialog is Qt's, whose frames a failure
  // must not cross (the program keeps it clear of a shortage by the
  // allocator's margin); the command proper starts once it is gone.
  std::optional<TArmed> Picked;
  // Without a file dialog, the fault is in force from the item's click:
  // through the command, or through its dialog's opening, preview and
  // nudges up to its Ok or Cancel and what they run.
  std::optional<TArmed> Clicked;
  const TFilePicker Picker(
      Command.File ? PickedFile(Command.File) : QString(),
      [&] {
        if (Handled) return;
        R.Dialog = true;
        AtDialog();
      },
      [&] {
        if (Fault && !Handled && !Picked) Picked.emplace(Fault, R);
      });
  // The test's work uncounted, a fault armed from the click striking only
  // the program's handling of what the person does.
  const auto Accept = [&](QWidget* Dialog) {
    const TAllocFaultPause Mine;
    Handled = Dialog;
    R.Dialog = true;
    AtDialog();
    const std::vector<std::function<void()>> Ways = Nudges(Dialog);
    FNudgeWays = int(Ways.size());
    if (FNudge >= 0 && FNudge < FNudgeWays) {
      // Run from the event loop, as a person's typing is: a failure in what
      // it sets off is the program's to report (the posting is the test's).
      QMetaObject::invokeMethod(Dialog, Ways[size_t(FNudge)], Qt::QueuedConnection);
      const TAllocFaultPause Person(false);
      QCoreApplication::processEvents();
    }
    if (Command.Gesture) {
      const TAllocFaultPause Person(false);
      Command.Gesture(*Form, Dialog);
      QCoreApplication::processEvents();
    }
    // Told that the dialog's opening, its preview or an edit failed, the
    // person cancels it: what the failure left of its fields is no longer
    // the Ok's to judge (typing went on after it), and the picture must be
    // as the Cancel leaves it.
    QPushButton* Cancel = FReports > 0 && !Command.Cancel ? CancelButton(Dialog) : nullptr;
    R.CancelledAfterFailure = Cancel != nullptr;
    if (QPushButton* Button = Command.Cancel ? CancelButton(Dialog) : Cancel ? Cancel : OkButton(Dialog)) {
      // What was said so far, the dialog shown (its preview), was not what
      // its Ok runs.
      FReportsBeforeCommand = FReports;
      const TArmed Armed(WithDialog && !Picked && !Clicked ? Fault : std::nullopt, R);
      const TAllocFaultPause Person(false);
      ClickThroughWindow(Button);
    } else if (Command.Cancel) {
      R.NoCancel = true;
    }
    if (Handled && Handled->isVisible()) {
      if (auto* D = qobject_cast<QDialog*>(Handled.data()))
        D->reject();
      else
        Handled->close();
    }
  };
  // A dialog that shows while the command still runs (its own loop) gets
  // its Ok there, inside the command, as a person's click would be; one
  // that shows once the command returned gets it from the loop below.
  bool Inside = false;
  QTimer Driver;
  Driver.setInterval(5);
  QObject::connect(&Driver, &QTimer::timeout, [&] {
    const TAllocFaultPause Mine;
    QWidget* Dialog = DialogShown();
    if (Inside && Dialog && Dialog->isVisible() && Dialog != Handled && Dialog != Form.get() &&
        !qobject_cast<QFileDialog*>(Dialog))
      Accept(Dialog);
  });
  Form->activateWindow();
  Awaited([this] { return QApplication::activeWindow() == Form.get(); }, "the main window does not come back");
  // A popup opens by its right click at every run (the click may make a
  // layer current or pick a tool, as a person's does), the fault in force
  // from its press through the command; unarmed when a key or a file ends
  // the command, whose fault is in force there.
  const bool ArmedClick = Fault && Command.Popup && !Command.Key && !Command.File;
  // The test's own work between that click and the item's, uncounted (the
  // popup read, the item's click posted).
  std::optional<TAllocFaultPause> Between;
  if (Command.Popup) {
    // What the window still had to do (a repaint posted by the last run)
    // done first: the fault strikes the click's handling.
    if (ArmedClick) Settle();
    if (ArmedClick) Clicked.emplace(Fault, R);
    QMenu* Top = Command.Popup(*Form);
    if (ArmedClick) Between.emplace();
    R.Popup = true;
    AtDialog();
    R.Opened = TSweepState::Of(*Form);
    Chain = MenusTo({Top}, Item);
    // A failure of the right click itself, which opened no popup: the run
    // ends there.
    if (Chain.isEmpty() && ArmedClick) {
      if (Top) Top->close();
      Between.reset();
      Clicked.reset();
      if (R.Struck()) return Finish(R);
    }
    if (Chain.isEmpty()) {
      ADD_FAILURE() << Command.Item << ": not in the popup its right click opened ("
                    << (Top ? Top->objectName().toStdString() : std::string("none")) << ")";
      if (Top) Top->close();
      Settle();
      return R;
    }
  }
  if (!Fault || Command.Popup) {
    // The run with memory enough goes the user's way: the menus opened
    // through the menu bar (or the popup's submenus by their clicks), the
    // item clicked.
    QMenu* Top = Chain.first();
    if (!Command.Popup) {
      QMenuBar* Bar = Form->menuBar();
      ClickThroughWindow(Bar, Bar->actionGeometry(Top->menuAction()).center());
    }
    EXPECT_TRUE(WaitUntil([Top] { return Top->isVisible(); })) << Command.Item;
    bool Greyed = false;
    for (int I = 1; I < Chain.size() && !Greyed; ++I) {
      QMenu* Menu = Chain[I - 1];
      // A greyed submenu does not open (a paste without a picture copied).
      Greyed = !Chain[I]->menuAction()->isEnabled();
      if (Greyed) break;
      ClickThroughWindow(Menu, Menu->actionGeometry(Chain[I]->menuAction()).center());
      EXPECT_TRUE(WaitUntil([Sub = Chain[I]] { return Sub->isVisible(); })) << Command.Item;
    }
    if (Greyed || !Item->isEnabled()) {
      Chain.first()->close();
      Between.reset();
      Clicked.reset();
      Settle();
      R.Reports = -1;
      return R;
    }
  }
  if (!Fault) {
    Driver.start();
    {
      const QScopedValueRollback In(Inside, true);
      ClickThroughWindow(Chain.last(), Chain.last()->actionGeometry(Item).center());
    }
  } else {
    // The runs with a fault trigger the item from a posted event, as the
    // menu's click does (the click's own handling is not the command's):
    // opening the submenus again at every N would cost most of the sweep.
    // A popup was opened all the same, and closes as its click closes it.
    if (Command.Popup)
      for (auto Menu = Chain.rbegin(); Menu != Chain.rend(); ++Menu) (*Menu)->close();
    else
      Form->RefreshMenuStates();
    Driver.start();
    bool Ran = false;
    // Ended once the command is done, however it ends: its failure unwinds
    // to the net, which takes its steps back with the shortage still in
    // force (a take-back that asks for memory fails as it would) and ends
    // it as it gives back its reserve for the message; with a dialog shown
    // once it returned, after that dialog's Ok.
    const auto Disarm = std::make_shared<std::function<void()>>([&] {
      Picked.reset();
      if (!WithDialog) Clicked.reset();
    });
    const auto Forget = qScopeGuard([Disarm] { *Disarm = nullptr; });
    QMetaObject::invokeMethod(
        Item,
        [&] {
          Ran = true;
          if (!Command.Key && !Command.File && !Clicked) Clicked.emplace(Fault, R);
          const QScopedValueRollback In(Inside, true);
          {
            // The harness's own hook, whose blocks are not the command's.
            const TAllocFaultPause Harness;
            WhenCommandDone([Disarm] {
              if (*Disarm) (*Disarm)();
              return true;
            });
          }
          const TAllocFaultPause Person(false);
          Item->trigger();
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(WaitUntil([&] { return Ran; }));
    Between.reset();
    if (*Disarm) (*Disarm)();
  }
  // A dialog shown apart, after the click: its Ok from the loop.
  EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
  QCoreApplication::processEvents();
  Driver.stop();
  if (QWidget* Dialog = DialogShown(); Dialog && Dialog->isVisible() && Dialog != Handled) Accept(Dialog);
  Clicked.reset();
  if (Command.Key) {
    // The mode on the view: the person's gesture, then the validation.
    if (Command.Gesture && !R.Dialog) Command.Gesture(*Form, nullptr);
    Settle();
    // The mode stands as a dialog does: a validation that fails leaves what
    // its start changed, as its Escape does.
    const bool Shown = Form->Sel()->Visible();
    const int Current = Form->Image().LayerIndex(), Layers = Form->Image().Layers().Count();
    const QString Tool = TSweepState::ToolOf(*Form);
    TSweepRun V = Key(Command.Key, Fault);
    // A mode that stands after its validation failed is left as a dialog
    // that stays is: by its cancel, Escape.
    if (Form->VerticesMode > 0) Key("Escape", std::nullopt);
    V.Dialog = true;
    V.SelectionShownAtDialog = Shown;
    V.CurrentAtDialog = Current;
    V.LayersAtDialog = Layers;
    V.ToolAtDialog = Tool;
    return V;
  }
  const TSweepRun Done = Finish(R);
  // A person leaves the mode once the command is done, or once they
  // cancelled its dialog after a failure was said (as the Cancel measured
  // with memory enough leaves it); after a failure of the command itself
  // they are still in it, as before the command.
  if (Command.Leave && (Done.Reports == 0 || Done.CancelledAfterFailure)) Key(Command.Leave, std::nullopt);
  return Done;
}

void TSweepHarness::Finding(const std::string& What, TAllocFaultMode Mode, const std::vector<std::string>& Wheres,
                            const std::string& Detail) {
  std::string List;
  for (size_t I = 0; I < Wheres.size() && I < 12; ++I) List += (I ? "," : "") + Wheres[I];
  if (Wheres.size() > 12) List += ",... (" + std::to_string(Wheres.size()) + " runs)";
  const std::string Line = What + ", " + ModeName(Mode) + ", N=" + List;
  std::printf("[sweep] FAULT %s\n%s", Line.c_str(), Detail.c_str());
  std::fflush(stdout);
  // With what it shows: the harness's own tests check the kind of finding.
  ADD_FAILURE() << Line << "\n" << Detail;
}

bool TSweepHarness::SweepPhase(const std::string& What, TAllocFaultMode Mode,
                               const std::function<TSweepRun(std::optional<TSweepFault>)>& Act,
                               const TSweepState& Result, const std::function<void(const std::string& Where)>& Again,
                               const std::function<void()>& Restore, TWalks Walks) {
  bool Clean = true;
  // The findings by what they broke, each with the faults that showed it.
  std::vector<std::pair<std::string, std::vector<std::string>>> Found;
  const auto Report = [&] {
    for (const auto& [Problems, Wheres] : Found) Finding(What, Mode, Wheres, Problems);
  };
  // The phase's allocations, counted in a run with memory enough (the same
  // for both modes); then the state it starts from again.
  if (!FProfiles.count(What)) {
    FLastRun = What + ", " + ModeName(Mode) + ", its allocations counted with memory enough";
    FProfiles[What] = Act(TSweepFault{MaxN, Mode});
    if (FProfiles[What].Struck()) ADD_FAILURE() << What << " never completes";
    Restore();
  }
  std::deque<TSweepFault> Faults = Schedule(FProfiles[What], Mode);
  if (std::getenv("LUMA_SWEEP_LOG"))
    std::printf("[sweep] phase %s, %s: %lld allocations, %zu pixel requests, %zu runs scheduled\n", What.c_str(),
                ModeName(Mode).c_str(), static_cast<long long>(FProfiles[What].Counted), FProfiles[What].Pixels.size(),
                Faults.size());
  // LUMA_SWEEP_LOG set, the phase's runs and time told at its end.
  int Runs = 0;
  QElapsedTimer Clock;
  Clock.start();
  const auto Told = qScopeGuard([&] {
    if (std::getenv("LUMA_SWEEP_LOG"))
      std::printf("[sweep] phase %s, %s: %d runs in %.1f s\n", What.c_str(), ModeName(Mode).c_str(), Runs,
                  double(Clock.elapsed()) / 1000);
  });
  // How a state differs from the whole result ("" when it is that).
  const auto Done = [&Result](const TSweepState& S) { return S.Diff(Result, false); };
  // The state a run left, when the next one starts from it as it is.
  std::optional<TSweepState> Left;
  // Where Back left the document: only a run whose history is not walked
  // starts there.
  bool Aside = false;
  while (!Faults.empty() && !FBroken) {
    const TSweepFault F = Faults.front();
    Faults.pop_front();
    if (Aside && F.Walk) {
      Restore();
      Left.reset();
      Aside = false;
    }
    const TSweepState Before = Left ? std::move(*Left) : TSweepState::Of(*Form);
    Left.reset();
    const QPointer<TNewImgForm> StartedIn = Form->EnfantActif();
    FLastRun = What + ", " + ModeName(Mode) + ", N=" +
               (F.PixelRequest ? "(pixel request " + std::to_string(F.N) + ")" : std::to_string(F.N));
    const TSweepRun R = Act(F);
    ++Runs;
    const std::string Where = WhereStruck(F, R);
    FLastRun = What + ", " + ModeName(Mode) + ", N=" + Where;
    if (FBroken) break;
    // LUMA_SWEEP_LOG set, each run told (a sweep of some commands run by
    // hand).
    if (std::getenv("LUMA_SWEEP_LOG"))
      std::printf("[sweep] run %s, %s, N=%s: %s, %d messages %s\n", What.c_str(), ModeName(Mode).c_str(), Where.c_str(),
                  R.Struck() ? "struck" : "memory enough", R.Reports, R.Messages.join(" / ").toStdString().c_str());
    if (!R.Struck()) {
      // Memory enough: the whole result.
      if (const std::string D = Done(TSweepState::Of(*Form)) + R.HistoryList; !D.empty()) {
        Report();
        Finding(What + " completes", Mode, {Where}, D);
        return false;
      }
      // A run that asked the pixel allocator less than the profile did
      // completes before the phase's end: the sweep goes on.
      if (F.PixelRequest) {
        Again(Where);
        continue;
      }
      Report();
      return Clean;
    }
    std::string Problems;
    if (R.Reports > 1)
      Problems += "  " + std::to_string(R.Reports) + " messages: " + R.Messages.join(" / ").toStdString() + "\n";
    if (R.Busy) Problems += "  the busy cursor stays\n";
    Problems += R.HistoryList;
    if (!Form->CheckActionKey()) Problems += "  the next command is refused\n";
    // A dialog's opening may hide the selection, make the background
    // current or pick the layer tool; its failed Ok leaves them as its
    // Cancel does (as measured, FAtCancel; else as the opening left them).
    // A new layer shown in its dialog goes with its Cancel, and the one
    // current before is again. A popup's opening may do the same (the
    // layers panel's picks the layer tool; its right click on another row
    // makes that layer current, and the Edit menu's items follow it), its
    // click's own work whole though what follows it (the menus brought up
    // to date) fails, and says so on its own.
    // Either may also be as before the opening: a failure after the Ok's
    // repaint (which the view absorbs) is taken back as the command's.
    const TSweepState After = TSweepState::Of(*Form);
    TSweepState Expected = R.Ready ? *R.Ready : Before;
    if (R.Dialog || R.Popup) {
      const std::optional<TAtCancel> Cancelled = R.Dialog ? FAtCancel : std::nullopt;
      if (After.SelVisible != Before.SelVisible)
        Expected.SelVisible = Cancelled ? Cancelled->SelVisible : R.SelectionShownAtDialog;
      if (After.Tool != Before.Tool) Expected.Tool = Cancelled ? Cancelled->Tool : R.ToolAtDialog;
      if (R.LayersAtDialog == int(Before.Layers.size()) && After.Current != Before.Current) {
        Expected.Current = Cancelled ? Cancelled->Current : R.CurrentAtDialog;
        if (R.Opened && !Cancelled && Expected.Current == R.Opened->Current)
          for (QString TSweepState::*Item :
               {&TSweepState::UndoItem, &TSweepState::RedoItem, &TSweepState::RepeatItem, &TSweepState::FadeItem})
            Expected.*Item = *R.Opened.*Item;
      }
      if (R.CancelledAfterFailure && Cancelled) {
        Expected.RepeatItem = Cancelled->RepeatItem;
        Expected.RepeatTarget = Cancelled->RepeatTarget;
        Expected.Path = Cancelled->Path;
      }
    }
    const std::string Unchanged = After.Diff(Expected, true);
    // The state after a failure: the one before, or the whole result (the
    // change was whole when only showing it failed, and nothing was said).
    const bool Whole = !Unchanged.empty() && Done(After).empty();
    // A jump through the history stopped at a whole step on its way, and
    // said so: it went as far as it could.
    const bool Waypoint = R.Reports == 1 && !Unchanged.empty() && !Whole &&
                          std::any_of(FWaypoints.begin(), FWaypoints.end(),
                                      [&](const TSweepState& S) { return After.Diff(S, false).empty(); });
    // A failure said before the click that runs the command (a dialog's
    // preview that stays open, a key on the way to a popup's item) is one of
    // its own: the command that follows may be whole. The command's own
    // failures are those said from that click on.
    const int CommandReports = R.Reports - R.ReportsBeforeCommand;
    if (R.Reports == 0) {
      // A failure absorbed: the command is whole, or it did nothing and
      // said so (a cancel's whole result is the state before).
      if (Unchanged.empty()) {
        if (!Done(After).empty()) Problems += "  nothing done, and nothing said\n";
      } else if (!Whole) {
        Problems += "  no message, neither whole nor undone:\n" + Done(After);
      }
    } else if (!Unchanged.empty() && Whole && CommandReports > 0) {
      // A failure said is a failure undone: a command that made its whole
      // change and still reports one leaves the person unsure of both.
      Problems += "  reported, but whole:\n" + Unchanged;
    } else if (Unchanged.empty() && !Done(After).empty() && CommandReports == 0 &&
               !R.CancelledAfterFailure) {
      // The failure said before it does not stand for the command's: with
      // memory enough again, the command did nothing, and said nothing.
      Problems += "  a failure said before the command, which then did nothing and said nothing\n";
    } else if (!Unchanged.empty() && !Whole && !Waypoint) {
      Problems += "  reported, but changed:\n" + Unchanged + "  and not whole:\n" + Done(After);
    }
    // The history's content: each record gives what it gave with memory
    // enough. The walk puts the cursor back; what else it moved (the Repeat
    // and Fade items), the phase's start made again puts back.
    bool Walked = false;
    if (F.Walk && Problems.empty() && (Unchanged.empty() || Whole) && (Whole ? Walks.Whole : Walks.Before)) {
      // Out of a mode on the view that the failure left standing, as the
      // fixture's walk is.
      if (Form->VerticesMode > 0) Key("Escape", std::nullopt);
      // The walk expected starts where the phase did.
      if (!Whole && (R.Dialog || R.Popup)) ShowAsBefore(Before);
      const std::string D = WalkDiff(WalkHistory(Whole && Walks.NewWindow ? StartedIn.data() : nullptr),
                                     *(Whole ? Walks.Whole : Walks.Before));
      if (!D.empty()) Problems += "  the history walked differs:\n" + D;
      Walked = !TSweepState::Of(*Form).Diff(After, true).empty();
    }
    if (!Problems.empty() || Walked) {
      // Each failing allocation is listed; the sweep goes on from the state
      // before.
      if (!Problems.empty()) {
        const auto Same = std::find_if(Found.begin(), Found.end(), [&](const auto& P) { return P.first == Problems; });
        if (Same == Found.end())
          Found.push_back({Problems, {Where}});
        else
          Same->second.push_back(Where);
        Clean = false;
      }
      Restore();
      Aside = false;
    } else if (Whole && Walks.Back && !Faults.empty() && !Faults.front().Walk) {
      Aside = Walks.Back(Where);
      if (!Aside) Restore();
    } else if (Whole) {
      Again(Where);
      Aside = false;
    } else if (Waypoint) {
      Restore();
      Aside = false;
    } else if (R.CancelledAfterFailure && (After.RepeatItem != Before.RepeatItem ||
                                           After.RepeatTarget != Before.RepeatTarget || After.Path != Before.Path)) {
      // The person's Cancel forgot Repeat (or kept the dialog's path), as a
      // Cancel does: the next run, whose Ok may complete whole, starts from
      // the phase's start made again, not from what the Cancel left.
      Restore();
      Aside = false;
    } else if (R.Dialog || R.Popup) {
      // The next run starts where this one did (one opened without the
      // selection works on the whole picture).
      ShowAsBefore(Before);
    } else {
      Left = After;
    }
    // The allocations just after the one a pixel request struck, then
    // those just before, next.
    for (int J = F.After; J >= 1; --J) Faults.push_front({R.StruckAt + J, Mode});
    for (int J = 1; J <= F.Before; ++J)
      if (R.StruckAt - J > EveryUpTo) Faults.push_front({R.StruckAt - J, Mode});
  }
  Report();
  if (!FBroken) ADD_FAILURE() << What << " never completes";
  return false;
}

void TSweepHarness::ShowAsBefore(const TSweepState& Before) {
  if (Before.SelVisible && !Form->Sel()->Visible()) Form->AfficherSelection();
  if (Form->Image().LayerIndex() != Before.Current) {
    Form->Image().SetLayerIndex(Before.Current);
    Form->LayerNav()->ResetLayerIndex();
  }
  Settle();
}

THistoryWalk TSweepHarness::WalkHistory(const TNewImgForm* Window) {
  // Another window's history walked in that window, made active as a
  // person makes it (Fenêtre menu), then the one active before again.
  TNewImgForm* Active = Form->EnfantActif();
  const auto Activate = [this](const TNewImgForm* W) {
    Form->MdiArea()->setActiveSubWindow(const_cast<TNewImgForm*>(W));
    Settle();
  };
  if (Window && Window != Active) {
    Activate(Window);
    THistoryWalk Walk = WalkHistory();
    Activate(Active);
    return Walk;
  }
  THistoryWalk Walk;
  const auto Cursor = [this] { return Form->ListeUndo().ItemIndex(); };
  // One step by the item, unless it is greyed or the cursor stays (the
  // menus' rules applied again only when it looks greyed: each command
  // keeps the item's state up to date).
  const auto Step = [&](const char* Name) {
    QAction* Item = Form->MenuItem(QString::fromLatin1(Name));
    if (!Item->isEnabled()) Form->RefreshMenuStates();
    if (!Item->isEnabled()) return false;
    const int Was = Cursor();
    Item->trigger();
    Settle();
    return Cursor() != Was;
  };
  const int From = Cursor();
  while (Step("MenuEditionUndo")) {
  }
  Walk.push_back(TSweepState::PictureOf(*Form));
  while (Step("MenuEditionRedo")) Walk.push_back(TSweepState::PictureOf(*Form));
  while (Cursor() > From && Step("MenuEditionUndo")) {
  }
  return Walk;
}

TSweepHarness::TReference TSweepHarness::Reference(const TSweepCommand& Command, bool FullHistory) {
  TReference R;
  FReach = Command.Reach;
  FLastRun = Command.Name() + (FullHistory ? " (full history)" : "") + ", its run with memory enough";
  const int Failed = Failures();
  MakeFixture(FullHistory);
  if (Failures() > Failed || FBroken) return R;
  R.Fixture = TSweepState::Of(*Form);
  R.Window = Form->EnfantActif();
  const auto NoStep = [&] {
    const TSweepState S = TSweepState::Of(*Form);
    return S.Ids == R.Fixture.Ids && S.Cursor == R.Fixture.Cursor;
  };
  FNudge = -1;
  FNudgeWays = 0;
  R.Run = Run(Command, std::nullopt);
  if (R.Run.Reports < 0) return R;
  // Its dialog's default values changed nothing: again with one value
  // changed, each way the dialog offers in turn until the run adds a step
  // (a cancel adds none).
  for (const int Ways = FNudgeWays; R.Run.Dialog && !Command.Cancel && NoStep() && FNudge + 1 < Ways;) {
    ++FNudge;
    FNudgedFrom.reset();
    MakeFixture(FullHistory);
    R.Fixture = TSweepState::Of(*Form);
    R.Window = Form->EnfantActif();
    R.Run = Run(Command, std::nullopt);
  }
  return R;
}

TSweepOutcome TSweepHarness::Sweep(const TSweepCommand& Command, TAllocFaultMode Mode, bool FullHistory) {
  const std::string What = Command.Name() + (FullHistory ? " (full history)" : "");
  // The whole result, with memory enough, in a fixture of its own.
  const int Failed = Failures();
  TReference First = Reference(Command, FullHistory);
  if (Failures() > Failed || FBroken) return TSweepOutcome::Swept;
  if (First.Run.Reports < 0) return TSweepOutcome::Greyed;
  // What its dialog's Cancel (or, without one, its closing) leaves of what
  // the opening changed: a failed Ok leaves them so, or as before the
  // opening, not as the opening alone left them (a change a failure does
  // not take back). Then the whole result again.
  FAtCancel.reset();
  if (First.Run.Dialog && !Command.Cancel && !Command.Key && !Command.File) {
    TSweepCommand Cancelled = Command;
    Cancelled.Cancel = true;
    MakeFixture(FullHistory);
    Run(Cancelled, std::nullopt);
    if (Form->UneImage()) {
      const TSweepState S = TSweepState::Of(*Form);
      FAtCancel = TAtCancel{Form->Image().LayerIndex(), Form->Sel()->Visible(), S.Tool, S.RepeatItem, S.RepeatTarget,
                            S.Path};
    }
    First = Reference(Command, FullHistory);
    if (FBroken) return TSweepOutcome::Swept;
  }
  const TSweepState& Fixture = First.Fixture;
  const TNewImgForm* Window = First.Window;
  const auto NoStep = [&](const TSweepState& S) { return S.Ids == Fixture.Ids && S.Cursor == Fixture.Cursor; };
  EXPECT_EQ(First.Run.Reports, 0) << What << " fails without a fault: " << First.Run.Messages.join(" / ").toStdString();
  EXPECT_EQ(First.Run.HistoryList, "") << What << " without a fault";
  FHasDialog[Command.Name()] = First.Run.Dialog;
  EXPECT_TRUE(First.Run.Dialog || !Command.File) << What << " shows no file dialog to pick " << Command.File << " in";
  const TSweepState Whole = TSweepState::Of(*Form);
  const auto Rebuild = [&] { MakeFixture(FullHistory); };
  const auto Differs = [&](const TSweepState& Expected) { return TSweepState::Of(*Form).Diff(Expected, false); };
  const auto Command1 = [&](std::optional<TSweepFault> F) { return Run(Command, F); };
  // The fixture's history walked with memory enough, out of a mode on the
  // view that its reach left (as the entry's Leave leaves it after a run):
  // the path editor blocks Undo and Redo.
  const auto FixtureWalk = [&] {
    Rebuild();
    if (Form->VerticesMode > 0) Key("Escape", std::nullopt);
    THistoryWalk Walk = WalkHistory();
    Rebuild();
    return Walk;
  };
  if (Command.Cancel || NoStep(Whole)) {
    // Cancelled, it leaves the picture and the history as they were: their
    // very records too, those its step dropped given back (what the
    // dialog's opening changed around them, the selection hidden, Repeat,
    // its Cancel leaves as it does with memory enough). A command that
    // lists no step does not change the picture. Short of memory, either
    // changes nothing or everything (the selection, the clipboard ...), and
    // the history's records stay what they were.
    if (Command.Cancel) {
      if (!First.Run.Dialog) return TSweepOutcome::NoDialog;
      EXPECT_FALSE(First.Run.NoCancel) << What << ": its dialog has no Cancel";
      EXPECT_EQ(Whole.LayersDiff(Fixture), "") << What << " cancelled is not the picture before it";
      EXPECT_TRUE(Whole.Ids == Fixture.Ids && Whole.Cursor == Fixture.Cursor)
          << What << " cancelled is not the history before it: " << Whole.HistoryDiff(Fixture, true);
    } else {
      EXPECT_EQ(Whole.LayersDiff(Fixture), "") << What << " changes the picture without an undo step";
    }
    // Its whole result's walk (the selection it changed at each place),
    // out of a mode on the view it left, as a failure's is; and the
    // fixture's.
    if (Form->VerticesMode > 0) Key("Escape", std::nullopt);
    const THistoryWalk WalkWhole = WalkHistory();
    const THistoryWalk Walk = FixtureWalk();
    SweepPhase(What, Mode, Command1, Whole, [&](const std::string&) { Rebuild(); }, Rebuild, {&Walk, &WalkWhole});
    return Command.Cancel ? TSweepOutcome::Swept : TSweepOutcome::NoStep;
  }
  // A new picture window has a history of its own, a purged history
  // nothing to undo, and a jump through the history no step of its own:
  // the command alone is swept.
  const bool Undoable = Form->EnfantActif() == Window && Whole.Cursor >= 0 && !Command.Alone;
  if (!Undoable) {
    // The history is walked after each failure all the same: a jump's
    // whole result is the fixture's history from another place, walked
    // from there; a new window's leaves the fixture's window behind it, its
    // history intact (as the popup's or the dialog's opening left it),
    // walked in it.
    const bool NewWindow = Form->EnfantActif() != Window;
    if (Form->VerticesMode > 0) Key("Escape", std::nullopt);
    const THistoryWalk WalkWhole = WalkHistory(NewWindow ? Window : nullptr);
    const THistoryWalk WalkBefore = FixtureWalk();
    // A jump's whole steps on its way, as Undo or Redo takes them one by
    // one with memory enough.
    FWaypoints.clear();
    if (Command.Alone) {
      Rebuild();
      const char* Toward = Whole.Cursor < Fixture.Cursor ? "Ctrl+Z" : "Ctrl+Y";
      for (int Left = std::abs(Whole.Cursor - Fixture.Cursor); Left > 1; --Left) {
        Key(Toward, std::nullopt);
        FWaypoints.push_back(TSweepState::Of(*Form));
      }
    }
    Rebuild();
    SweepPhase(What, Mode, Command1, Whole, [&](const std::string&) { Rebuild(); }, Rebuild,
               {.Before = &WalkBefore, .Whole = &WalkWhole, .NewWindow = NewWindow});
    FWaypoints.clear();
    return TSweepOutcome::Swept;
  }
  const auto Redone = [&] {
    Rebuild();
    Run(Command, std::nullopt);
  };
  const auto Undone = [&] {
    Redone();
    Key("Ctrl+Z", std::nullopt);
  };
  // The whole results of its Undo and of its Redo, with memory enough.
  Key("Ctrl+Z", std::nullopt);
  const TSweepState UndoWhole = TSweepState::Of(*Form);
  Key("Ctrl+Y", std::nullopt);
  const TSweepState RedoWhole = TSweepState::Of(*Form);
  // Undo gives back the picture before exactly, Redo the one after.
  EXPECT_NE(UndoWhole.Cursor, Whole.Cursor) << What << " is not undone";
  EXPECT_EQ(UndoWhole.LayersDiff(Fixture), "") << What << " undone is not the picture it was";
  EXPECT_EQ(RedoWhole.LayersDiff(Whole), "") << What << " redone is not the picture it made";
  // The history walked with memory enough: the command's (its Undo and its
  // Redo move in the same records), and the fixture's.
  const THistoryWalk WalkWhole = WalkHistory();
  const THistoryWalk WalkBefore = FixtureWalk();
  // A failure absorbed whole must leave a step that still goes back: the
  // record it made is taken the other way, with memory enough, and must give
  // the picture it stands for.
  // Each finding told once, with the runs that showed it, at the end.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> WentElsewhere;
  const auto Check = [&](const std::string& Phase, const char* Back, const TSweepState& S, const TSweepState& Expected,
                         const std::string& Where) {
    if (const std::string D = S.LayersDiff(Expected); !D.empty())
      WentElsewhere[{Phase + " absorbed, then " + Back, D}].push_back(Where);
  };
  const auto Goes = [&](const std::string& Phase, const char* Back, const TSweepState& Expected,
                        const std::string& Where) {
    Key(Back, std::nullopt);
    Check(Phase, Back, TSweepState::Of(*Form), Expected, Where);
  };
  const auto TellWentElsewhere = qScopeGuard([&] {
    for (const auto& [Found, Wheres] : WentElsewhere) Finding(Found.first, Mode, Wheres, Found.second);
  });
  // The document as the command found it, by its step's Undo: not in a
  // full history, where the step to redo would leave room for the next one
  // and spare it the record it drops.
  const auto Back = [&](const std::string& Where) {
    Key("Ctrl+Z", std::nullopt);
    ShowAsBefore(Fixture);
    const TSweepState S = TSweepState::Of(*Form);
    Check(What, "Ctrl+Z", S, Fixture, Where);
    return S.DocumentDiff(Fixture).empty();
  };
  if (FBroken) return TSweepOutcome::Swept;
  // The command.
  if (!SweepPhase(
          What, Mode, Command1, Whole,
          [&](const std::string& Where) {
            Goes(What, "Ctrl+Z", Fixture, Where);
            Rebuild();
          },
          Rebuild,
          {&WalkBefore, &WalkWhole, FullHistory ? std::function<bool(const std::string&)>() : Back}))
    Redone();
  if (!SweepPhase(
          What + " Undo", Mode, [&](std::optional<TSweepFault> F) { return Key("Ctrl+Z", F); }, UndoWhole,
          [&](const std::string& Where) { Goes(What + " Undo", "Ctrl+Y", Whole, Where); }, Redone,
          {&WalkWhole, &WalkWhole}))
    Undone();
  SweepPhase(
      What + " Redo", Mode, [&](std::optional<TSweepFault> F) { return Key("Ctrl+Y", F); }, RedoWhole,
      [&](const std::string& Where) { Goes(What + " Redo", "Ctrl+Z", Fixture, Where); }, Undone,
      {&WalkWhole, &WalkWhole});
  // The step just made undone while the large blocks are short (every pixel
  // request refused until the message, the small ones met): that is what a
  // take-back is, and it asks for no block.
  // Not asked of a layer the step grew (a stroke past its edge): its old
  // size comes back in blocks made again, as the record keeps the region
  // changed, not the whole layer it had, which every such step would hold.
  if (FBroken) return TSweepOutcome::Swept;
  if (Mode == TAllocFaultMode::Persistent) Redone();
  if (Mode == TAllocFaultMode::Persistent && dynamic_cast<const TUndoExpandLayer*>(Form->ListeUndo().CurrentUndo())) {
    std::printf("[sweep] %s: its Undo with the large blocks short not asked (a layer it grew)\n", What.c_str());
  } else if (Mode == TAllocFaultMode::Persistent) {
    const TSweepRun R = Key("Ctrl+Z", TSweepFault{.N = 1, .Mode = Mode, .PixelRequest = true, .PixelsOnly = true});
    if (const std::string D = Differs(UndoWhole); !D.empty() || R.Reports > 0)
      Finding(What + " Undo, the large blocks short", Mode, {WhereStruck({1, Mode, true}, R)},
              (R.Reports > 0 ? "  " + R.Messages.join(" / ").toStdString() + "\n" : std::string()) + D);
  }
  return TSweepOutcome::Swept;
}
