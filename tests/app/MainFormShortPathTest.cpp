// The path editor left short of memory through its popup on the view:
// "Fermer" keeps the path for "Rétablir", "Transformer en sélection" makes
// it the selection as well. With the 1st, 2nd ... allocation failing (and
// every one after it until the report), each failure is reported once and
// leaves the editor, its path, the kept path and the selection as they
// were, or the command whole with its selection shown; never half done.
#include "MainFormFixture.h"

#include "document/ShapeManager.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "i18n/LibLang.h"
#include "support/AllocFault.h"
#include "support/DialogWalker.h"
#include "support/FilePicker.h"
#include "support/RightClick.h"
#include "support/WindowClick.h"
#include "tools/ui/PathOverlay.h"

#include <QDir>

#include <optional>

namespace {

class MainFormShortPathTest : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    Window = OpenBands();
    ASSERT_NE(Window, nullptr);
  }

  QWidget* Port() const { return Window->Image->viewport(); }
  QPoint At(int X, int Y) const {
    const TPoint P = Window->Image->BmpToClient(TPoint{X, Y});
    return {P.X, P.Y};
  }
  // A new path of four points, clicked on the view, from the Tools menu;
  // nothing kept before.
  void FourPoints() {
    FreePathClipboard();
    ClickMenuPath(*Form, {"MenuOutils", "MenuOutilsPath", "MenuOutilsPathNew"});
    ASSERT_TRUE(Form->Path);
    for (const auto& [X, Y] : {std::pair{20, 20}, {90, 20}, {90, 60}, {20, 60}}) ClickThroughWindow(Port(), At(X, Y));
    ASSERT_EQ(Form->Path->PointsCount(), 4);
  }

  TNewImgForm* Window = nullptr;
};

struct TLeaving {
  const char* Item;
  bool MakesTheSelection;
};

TEST_F(MainFormShortPathTest, LeavingThePathEditorShortOfMemoryIsAllOrNothing) {
  int Errors = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    // Not written to a file first: the question is no part of the command.
    if (R.Msg == Tr(TrId::GetTrDlgPath2)) return TMsgDlgAnswer{mrNo, QString()};
    ++Errors;
    EXPECT_EQ(R.Kind, mdkError) << R.Msg.toStdString();
    return TMsgDlgAnswer{mrOk, QString()};
  });
  for (const TLeaving& L : {TLeaving{"PopPathFermer", false}, TLeaving{"PopPathToSel", true}}) {
    SCOPED_TRACE(L.Item);
    for (int N = 1;; ++N) {
      SCOPED_TRACE(N);
      FourPoints();
      const TMyShape Shape = Form->Sel()->Shape();
      const TRect Rect = Form->Sel()->BmpSelRect();
      const std::vector<TPoint> Points = Form->Sel()->ShapeManager().RefData().Points;
      QMenu* Menu = RightClick(Port(), At(55, 40));
      ASSERT_TRUE(Menu);
      const QPoint OnItem = Menu->actionGeometry(Form->MenuItem(L.Item)).center();
      Errors = 0;
      bool Struck = false;
      {
        const TAllocFault Fault(N, TAllocFaultMode::Persistent);
        FailingClickThroughWindow(Menu, OnItem);
        Struck = Fault.Struck();
      }
      QApplication::processEvents();
      // A failure is said once (a paint short of memory is none), and
      // the command that stopped short says it.
      EXPECT_LE(Errors, 1);
      if (!Form->Path) {
        // Whole: the path kept, and made the selection, shown.
        ASSERT_TRUE(PathClipboard());
        EXPECT_EQ(PathClipboard()->Count(), 4);
        EXPECT_EQ(Form->VerticesMode, 0);
        if (L.MakesTheSelection) {
          EXPECT_TRUE(Form->Sel()->Visible());
          EXPECT_EQ(Form->Sel()->Shape(), ssPolygon);
          EXPECT_EQ(Form->Sel()->ShapeManager().RefData().Points.size(), 4u);
        }
      } else {
        // Nothing: the editor on its path, nothing kept, the selection as
        // it was, hidden.
        EXPECT_EQ(Errors, 1);
        EXPECT_EQ(Form->VerticesMode, 2);
        EXPECT_EQ(Form->Path->PointsCount(), 4);
        EXPECT_EQ(PathClipboard(), nullptr);
        EXPECT_FALSE(Form->Sel()->Visible());
        EXPECT_EQ(Form->Sel()->Shape(), Shape);
        EXPECT_EQ(Form->Sel()->BmpSelRect(), Rect);
        EXPECT_EQ(Form->Sel()->ShapeManager().RefData().Points, Points);
        Form->FreePath();
      }
      if (!Struck || HasFailure()) break;
      if (Form->Sel()->Visible()) Form->MasquerSelection();
    }
  }
}

// Outils > "Tracé vectoriel" > "Ouvrir...", the file picked and read short
// of memory: one message that says so, and no editor, the selection shown
// and the kept path as they were; or the editor on the file's path.
TEST_F(MainFormShortPathTest, OpeningAPathFileShortOfMemoryChangesNothing) {
  FourPoints();
  const QString File = QDir::home().filePath(QStringLiteral("four.lmv"));
  ASSERT_TRUE(Form->Path->SaveToFile(File));
  Form->FreePath();
  ASSERT_TRUE(PathClipboard());
  const TPathVertexList Kept = PathClipboard()->Vertices();
  QStringList Messages;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Messages << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  Form->Sel()->SetBmpSelRect({10, 10, 50, 40});
  Form->AfficherSelection();
  // The file is read first: its first allocations.
  for (int N = 1; N <= 8; ++N) {
    SCOPED_TRACE(N);
    Messages.clear();
    std::optional<TAllocFault> Fault;
    {
      // Armed once the file dialog is gone: the reading is the command's.
      const TFilePicker Picker(File, {}, [&] { Fault.emplace(N, TAllocFaultMode::Persistent); });
      ClickMenuPath(*Form, {"MenuOutils", "MenuOutilsPath", "MenuOutilsPathOpen"});
    }
    const bool Struck = Fault && Fault->Struck();
    Fault.reset();
    QApplication::processEvents();
    if (Form->Path) {
      EXPECT_EQ(Form->Path->PointsCount(), 4);
      if (!Struck || HasFailure()) break;
      Form->FreePath();
      Form->AfficherSelection();
      continue;
    }
    ASSERT_TRUE(Struck);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], Tr(TrId::GetOeMsgNoMemory));
    EXPECT_TRUE(Form->Sel()->Visible());
    ASSERT_TRUE(PathClipboard());
    EXPECT_EQ(PathClipboard()->Vertices().size(), Kept.size());
    if (HasFailure()) break;
  }
}

// The editor's outline drawn again short of memory (a repaint inside a
// command, a dialog's Ok on the path): the paint leaves it out and reports
// nothing; the command goes on.
TEST_F(MainFormShortPathTest, APaintOfTheEditorShortOfMemoryReportsNothing) {
  int Errors = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Errors;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  FourPoints();
  TPathOverlay* Overlay = Form->Path;
  ASSERT_TRUE(Overlay->isVisible());
  {
    const TAllocFault Fault(1, TAllocFaultMode::Persistent);
    Overlay->repaint();
    EXPECT_TRUE(Fault.Struck());
  }
  QApplication::processEvents();
  EXPECT_EQ(Errors, 0);
  EXPECT_EQ(Form->VerticesMode, 2);
  EXPECT_EQ(Form->Path->PointsCount(), 4);
  Form->FreePath();
}

// "Contour et remplissage..." on the path, its opening short of memory (the
// region its step saves again as the dialog shows, with the 1st, 2nd ...
// pixel request refused): one message, the dialog gone, and the history as
// it was, the Redo record its step dropped given back.
TEST_F(MainFormShortPathTest, AStrokeAndFillDialogThatCannotOpenKeepsTheHistory) {
  int Errors = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Errors;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  Form->MenuItem("MenuReglageNegatif")->trigger();
  Form->MenuItem("MenuFiltreFlou")->trigger();
  Form->MenuItem("MenuEditionUndo")->trigger();
  const QString History = Form->ListeUndo().ActionList();
  const QString Redo = Form->MenuItem("MenuEditionRedo")->text();
  FourPoints();
  int Failed = 0;
  for (int N = 1;; ++N) {
    SCOPED_TRACE(N);
    ASSERT_LT(N, 40) << "the dialog never opens";
    QMenu* Menu = RightClick(Port(), At(55, 40));
    ASSERT_TRUE(Menu);
    const QPoint OnItem = Menu->actionGeometry(Form->MenuItem("PopPathContourRemplir")).center();
    Errors = 0;
    bool Struck = false;
    {
      const TAllocFault Fault(N, TAllocFaultMode::Transient, true);
      FailingClickThroughWindow(Menu, OnItem);
      Struck = Fault.Struck();
    }
    QApplication::processEvents();
    QWidget* Dialog = DialogShown();
    if (!Struck || !Errors) {
      ASSERT_TRUE(Dialog);
      Dialog->close();
      break;
    }
    ++Failed;
    EXPECT_EQ(Errors, 1);
    EXPECT_TRUE(WaitUntil([] { return !DialogShown(); }));
    EXPECT_EQ(Form->ListeUndo().ActionList(), History);
    EXPECT_EQ(Form->MenuItem("MenuEditionRedo")->text(), Redo);
    if (HasFailure()) break;
  }
  EXPECT_GE(Failed, 1);
  Form->FreePath();
}

} // namespace
