// Image > Transformation's turn and flip of every layer, and their Ctrl+Z and
// Ctrl+Y, with memory running out at each of their allocations in turn, on
// a picture of three layers of distinct sizes and places (one with a mask of
// its own, one a text layer): each is all or nothing. After every failure,
// a message, and the picture is exactly as before (each layer's size,
// pixels, mask, place and text angle, the composite's size) with the Edit
// menu as before, or, when only the view failed after it, exactly as after
// with the Edit menu saying so. The text is pinned to DejaVu Sans, which
// scripts/bootstrap installs.
#include "MainFormFixture.h"

#include "../document/LayerStackState.h"
#include "platform/FontUtils.h"

#include <QFontDatabase>

#include <string>

namespace {

// Blocks of a few rows and up fail: every layer's pixels and mask, the
// composite's, a rendered text; not the small buffers of the interface.
constexpr int64_t Rows = int64_t(96) * 3 * 8;

class MainFormRotateAllLayersTest : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
      GTEST_FAIL() << "DejaVu Sans is missing: run scripts/bootstrap";
  }

  // A 96 x 64 background; "#1" 40 x 24 at (10, 8) with a graded mask of its
  // own; "#2" 24 x 36 at (60, 20), reaching out of the picture; with
  // WithText, "#3" a text layer at (5, 30).
  void OpenPicture(bool WithText) {
    const PBitmap Picture = Bands(96, 64);
    Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
    ASSERT_TRUE(Form->UneImage());
    LayerNavigator& Nav = *Form->LayerNav();
    const PBitmap A = Bands(40, 24);
    TBitmap Mask(40, 24, pf24bit);
    for (int Y = 0; Y < 24; ++Y)
      for (int X = 0; X < 40; ++X) std::fill_n(Mask.ScanLine(Y) + 3 * X, 3, uint8_t(X * 6 + Y));
    Nav.AddLayer(A.get(), &Mask, {10, 8}, 100, "#1");
    QImage BImage = Photo(24, 36);
    Nav.AddLayer(FromQImage(BImage).get(), nullptr, {60, 20}, 80, "#2");
    if (WithText) {
      auto Text = std::make_unique<TTestTextData>();
      Text->TextFont = QStringLiteral("DejaVu Sans");
      Text->TextSize = 24;
      Text->FontType = TRUETYPE_FONTTYPE;
      Text->TextColor = RGB(200, 20, 40);
      Text->Opacity = 90;
      Text->Lines = QStringList{"Lu"};
      TTextData* Data = Text.get();
      const int T = Nav.AddLayerData(std::move(Text), "#3");
      TLayerItem& L = Form->Image().Layers()[T];
      Data->RenderTextLayer(L);
      L.Pos = {5, 30};
    }
    Nav.Synchronize(true);
    // The command and its undo make the background current.
    SelectLayer(Nav, 0);
    Form->RefreshMenuStates();
  }

  // What an all-or-nothing change must leave whole.
  struct TPicture {
    Stack Layers;
    int CompositeW = 0, CompositeH = 0;
    int Current = 0;
    int UndoIndex = 0, UndoCount = 0;
    QString UndoText, RedoText;
    bool UndoOn = false, RedoOn = false;
  };
  TPicture Now() const {
    Form->RefreshMenuStates();
    TPicture P;
    TMyImageLayered& Img = Form->Image();
    P.Layers = StateOf(Img, [](const TLayerData& D) {
      const auto* T = dynamic_cast<const TTextData*>(&D);
      return T ? "angle " + std::to_string(T->TextAngle) : std::string("?");
    });
    P.CompositeW = Img.Bitmap().Width();
    P.CompositeH = Img.Bitmap().Height();
    P.Current = Img.LayerIndex();
    P.UndoIndex = Form->ListeUndo().ItemIndex();
    P.UndoCount = Form->ListeUndo().Count();
    P.UndoText = Form->MenuItem("MenuEditionUndo")->text();
    P.RedoText = Form->MenuItem("MenuEditionRedo")->text();
    P.UndoOn = Form->MenuItem("MenuEditionUndo")->isEnabled();
    P.RedoOn = Form->MenuItem("MenuEditionRedo")->isEnabled();
    return P;
  }
  // "" when A is E, else what differs first.
  static std::string Difference(const TPicture& A, const TPicture& E) {
    if (const std::string D = Diff(A.Layers, E.Layers); !D.empty()) return D;
    if (A.CompositeW != E.CompositeW || A.CompositeH != E.CompositeH) return "composite size";
    if (A.Current != E.Current) return "current layer";
    if (A.UndoIndex != E.UndoIndex || A.UndoCount != E.UndoCount) return "history";
    if (A.UndoText != E.UndoText || A.UndoOn != E.UndoOn) return "Edit > " + A.UndoText.toStdString();
    if (A.RedoText != E.RedoText || A.RedoOn != E.RedoOn) return "Edit > " + A.RedoText.toStdString();
    return "";
  }

  void Key(const char* Keys, std::optional<int> Granted = {}) {
    PressKeys(*Form, Keys, Granted ? std::optional(TShortMemory{Rows, *Granted}) : std::nullopt);
  }

  // Run, with memory running out after 0, 1, 2 ... blocks, until it runs
  // whole, which must give To. After each failure, said in a message: the
  // picture exactly From, or exactly To when only the view failed after
  // the change (Back then returns to From).
  // Returns how often memory ran out with nothing changed.
  int Sweep(const TPicture& From, const TPicture& To, const std::function<void(int)>& Run,
            const std::function<void()>& Back) {
    int Reports = 0;
    const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
      ++Reports;
      EXPECT_EQ(R.Kind, mdkError);
      return TMsgDlgAnswer{mrOk, QString()};
    });
    int Refused = 0;
    for (int Granted = 0;; ++Granted) {
      if (Granted >= 80) {
        ADD_FAILURE() << "it never completes";
        break;
      }
      SCOPED_TRACE("memory out after " + std::to_string(Granted) + " blocks");
      Reports = 0;
      Run(Granted);
      const TPicture After = Now();
      if (Reports == 0) {
        EXPECT_EQ(Difference(After, To), "");
        break;
      }
      const std::string NotBefore = Difference(After, From);
      if (NotBefore.empty()) {
        // The command's own failure; a repaint it forces meanwhile (its
        // status line) may run short on its own and say so too.
        EXPECT_GE(Reports, 1);
        ++Refused;
        continue;
      }
      EXPECT_EQ(Difference(After, To), "") << "neither before nor after: " << NotBefore;
      Reports = 0;
      Back();
      EXPECT_EQ(Reports, 0);
      EXPECT_EQ(Difference(Now(), From), "") << "back";
    }
    return Refused;
  }

  // The command, then Ctrl+Z and Ctrl+Y, each swept. The command must meet
  // a shortage with nothing changed at least Refusals times (a quarter turn
  // takes new blocks, a flip is made in place); Ctrl+Z and Ctrl+Y exchange
  // what the step kept and meet none.
  void SweepCommand(const QStringList& Path, int Refusals) {
    const TPicture Original = Now();
    ClickMenuPath(*Form, Path);
    const TPicture After = Now();
    ASSERT_EQ(After.UndoCount, Original.UndoCount + 1);
    ASSERT_NE(Diff(After.Layers, Original.Layers), "");
    Key("Ctrl+Z");
    // The picture as it was, the step now to redo.
    const TPicture Before = Now();
    ASSERT_EQ(Diff(Before.Layers, Original.Layers), "");
    ASSERT_TRUE(Before.RedoOn);
    {
      SCOPED_TRACE("the command");
      EXPECT_GE(Sweep(
                    Before, After,
                    [&](int Granted) { ClickMenuPath(*Form, Path, TShortMemory{Rows, Granted}); },
                    [&] { Key("Ctrl+Z"); }),
                Refusals);
    }
    {
      SCOPED_TRACE("Ctrl+Z");
      EXPECT_EQ(Sweep(
                    After, Before, [&](int Granted) { Key("Ctrl+Z", Granted); }, [&] { Key("Ctrl+Y"); }),
                0);
    }
    {
      SCOPED_TRACE("Ctrl+Y");
      EXPECT_EQ(Sweep(
                    Before, After, [&](int Granted) { Key("Ctrl+Y", Granted); }, [&] { Key("Ctrl+Z"); }),
                0);
    }
  }
};

TEST_F(MainFormRotateAllLayersTest, AQuarterTurnOfEveryLayerIsAllOrNothing) {
  OpenPicture(true);
  // Out at the undo record, then at each layer's block in turn.
  SweepCommand({"MenuImage", "MenuImageTransform", "MenuImageRot90", "MenuImageRot90_2"}, 5);
}

TEST_F(MainFormRotateAllLayersTest, AFlipOfEveryLayerIsAllOrNothing) {
  OpenPicture(false);
  SweepCommand({"MenuImage", "MenuImageTransform", "MenuImageSymVerti", "MenuImageSymVerti2"}, 0);
}

} // namespace
