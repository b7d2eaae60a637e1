// A tool's gesture is a command: the fill, the line and the outline and
// fill of a shape just drawn, each driven with the mouse through the real
// main window while the pixel allocator fails at each of its requests in
// turn; and so is an effect dialog's Ok whose effect reaches beyond the
// selection. A gesture refused changes no pixel, lists no step and keeps
// the Redo record, and the program goes on taking commands; one that
// completes is one step that Undo takes back exactly. A step that grew a
// layer (a stroke, Édition's outline and fill, its pattern fill) is undone
// and redone all or nothing while memory runs short.
#include "MainFormFixture.h"

#include "dialogs/ui/CRForm.h"
#include "document/ui/SelectionControl.h"
#include "filters/ui/EffectForms.h"
#include "support/ImageCompare.h"
#include "support/WindowClick.h"
#include "tools/ui/Outils.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QWindow>

#include <vector>

namespace {

struct TToolGesture {
  const char* Name;
  int Tool;
  // Image pixels: pressed at the first, moved through the others, released
  // at the last.
  std::vector<QPoint> Points;
  // The step's caption starts so.
  QString Caption;
};

class MainFormToolStepFixture : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    Window = OpenBands();
    ASSERT_NE(Window, nullptr);
    Palette = Form->Palette();
  }
  template <class T> T* C(const char* Name) { return Palette->Control<T>(Name); }
  QWidget* Viewport() const { return Window->Image->viewport(); }
  // The gesture over image pixels, as the window system delivers it, so
  // that a failure ends at the application's net.
  void Drive(const std::vector<QPoint>& Pixels) {
#if defined(__SANITIZE_ADDRESS__)
    // Qt's own frames, built without exceptions, leave their locals behind.
    const __lsan::ScopedDisabler QtFrames;
#endif
    QWindow* Win = Viewport()->window()->windowHandle();
    const auto In = [&](QPoint P) {
      const TPoint C = Window->Image->BmpToClient(TPoint{P.x(), P.y()});
      return Win->mapFromGlobal(Viewport()->mapToGlobal(QPoint(C.X, C.Y)));
    };
    QTest::mousePress(Win, Qt::LeftButton, {}, In(Pixels.front()));
    for (size_t I = 1; I < Pixels.size(); ++I) QTest::mouseMove(Win, In(Pixels[I]));
    QTest::mouseRelease(Win, Qt::LeftButton, {}, In(Pixels.back()));
  }
  // The Edit items a failure must leave as they were.
  std::vector<bool> EditItems() {
    Form->RefreshMenuStates();
    std::vector<bool> Enabled;
    for (const char* Name : {"MenuEditionUndo", "MenuEditionRedo", "MenuEditionRepeter", "MenuAttenuer"})
      Enabled.push_back(Form->MenuItem(QString::fromLatin1(Name))->isEnabled());
    return Enabled;
  }
  QString ItemText(const char* Name) const { return Form->MenuItem(QString::fromLatin1(Name))->text(); }

  // A step to undo and a Redo record, which a refused command keeps; then
  // what it must leave as it found it.
  void MakeHistory() {
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
    PressKeys(*Form, "Ctrl+Z");
    ASSERT_TRUE(WaitUntil([this] { return Form->ListeUndo().ItemIndex() == 0; }));
    Before = Copy(Form->LeBitmap());
    UndoText = ItemText("MenuEditionUndo");
    RedoText = ItemText("MenuEditionRedo");
    ASSERT_TRUE(RedoText.endsWith(QStringLiteral("Négatif"))) << RedoText.toStdString();
    Items = EditItems();
    Count = Form->ListeUndo().Count();
    SelectionShown = Form->Sel()->Visible();
  }
  // Open with memory enough, then Run with memory short after Granted
  // pixel requests, each time from the history made, until it completes:
  // each refusal says so and leaves everything as it was.
  void Sweep(
      const std::function<void()>& Run, const std::function<void()>& Open = [] {}) {
    QStringList Shown;
    const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
      Shown << R.Msg;
      EXPECT_EQ(R.Kind, mdkError) << R.Msg.toStdString();
      return TMsgDlgAnswer{mrOk, QString()};
    });
    int Refused = 0;
    for (int Granted = 0;; ++Granted) {
      ASSERT_LT(Granted, 40) << "it never completes";
      SCOPED_TRACE(::testing::Message() << "pixel requests granted: " << Granted);
      Open();
      Shown.clear();
      {
        const TPixelAllocLimit Short(1024, Granted);
        Run();
      }
      QApplication::processEvents();
      // Done (a repaint or thumbnail short of memory after it may say so).
      if (Form->ListeUndo().ItemIndex() == 1) break;
      ++Refused;
      // A repaint or a move short of memory meanwhile says so too.
      EXPECT_GE(Shown.size(), 1);
      EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
      EXPECT_EQ(Form->ListeUndo().ItemIndex(), 0);
      EXPECT_EQ(Form->ListeUndo().Count(), Count);
      EXPECT_EQ(ItemText("MenuEditionUndo"), UndoText);
      EXPECT_EQ(ItemText("MenuEditionRedo"), RedoText);
      EXPECT_EQ(EditItems(), Items);
      EXPECT_EQ(Form->Sel()->Visible(), SelectionShown);
      EXPECT_TRUE(ShortCutRuns(*Form)) << "commands are taken";
      if (HasFailure()) return;
    }
    EXPECT_GT(Refused, 0) << "memory ran short at least once";
  }
  // The step made undoes to the pixels from before.
  void ExpectUndoneExactly(const QString& Caption) {
    EXPECT_TRUE(Form->ListeUndo().CurrentUndo()->Caption.startsWith(Caption))
        << Form->ListeUndo().CurrentUndo()->Caption.toStdString();
    EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), *Before)) << "it painted";
    PressKeys(*Form, "Ctrl+Z");
    ASSERT_TRUE(WaitUntil([this] { return Form->ListeUndo().ItemIndex() == 0; }));
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
  }

  PBitmap Before;
  QString UndoText, RedoText;
  std::vector<bool> Items;
  int Count = 0;
  bool SelectionShown = false;
  TOutilsForm* Palette = nullptr;
  TNewImgForm* Window = nullptr;
};

class MainFormToolStepTest : public MainFormToolStepFixture, public ::testing::WithParamInterface<TToolGesture> {};

TEST_P(MainFormToolStepTest, AGestureShortOfMemoryChangesNothingAndOneThatCompletesUndoesExactly) {
  const TToolGesture& G = GetParam();
  Form->ToolHooks()->SetTool(G.Tool);
  ASSERT_EQ(Palette->Tool(), G.Tool);
  C<TSpinEdit2>("SEFillTolerance")->SetValue(0);
  C<TSpinEdit2>("SEFillOpacite")->SetValue(100);
  // A wide line with arrows, and an outline that reaches beyond the shape.
  C<TSpinEdit2>("SELineWidth")->SetValue(5);
  C<TSpinEdit2>("SELineOpacite")->SetValue(100);
  C<QCheckBox>("CBFleche1")->setChecked(true);
  C<QCheckBox>("CBContour")->setChecked(true);
  C<QCheckBox>("CBRemplir")->setChecked(true);
  Palette->SetColor(0x123456, false);
  Palette->SetColor(0x654321, true);
  MakeHistory();
  Sweep([&] { Drive(G.Points); });
  if (HasFailure()) return;
  ExpectUndoneExactly(G.Caption);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, MainFormToolStepTest,
    ::testing::Values(TToolGesture{"Fill", 4, {{60, 40}}, QStringLiteral("Outil Remplissage")},
                      TToolGesture{"Line", 3, {{10, 20}, {60, 40}, {100, 60}}, QStringLiteral("Outil Ligne")},
                      TToolGesture{
                          "OutlineAndFill", 0, {{20, 15}, {45, 30}, {70, 50}}, QStringLiteral("Contour/Remplir")}),
    [](const ::testing::TestParamInfo<TToolGesture>& I) { return std::string(I.param.Name); });

// A brush stroke of four points across the background of a picture of one
// colour (the background covers the picture: its step saves the region the
// stroke may change, no layer grows), the pixel allocator refusing every
// request after the third: the release's, which narrows the record to the
// pixels changed. One message; the picture as it was, no step listed.
TEST_F(MainFormToolStepFixture, ABrushStrokeOnTheBackgroundShortOfMemoryLeavesNothing) {
  TBitmap Plain(160, 120, pf24bit, TColor(0x3080C0));
  Window = Form->NouvelleImage(nullptr, &Plain, QString(), srcNew, 16777216);
  ASSERT_NE(Window, nullptr);
  Window->Image->SetZoom(1);
  Form->MajMenus();
  QApplication::processEvents();
  ClickThroughWindow(Palette->Control<QWidget>("BtnPinceau1"));
  ASSERT_TRUE(Palette->IsBrushTool());
  C<TSpinEdit2>("SERBrush")->SetValue(5);
  const PBitmap Start = Copy(Form->LeBitmap());
  QStringList Shown;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Shown << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  {
    const TPixelAllocLimit Short(1, 3);
    Drive({{20, 20}, {60, 50}, {100, 70}, {140, 100}});
  }
  QApplication::processEvents();
  ASSERT_EQ(Shown.size(), 1) << Shown.join(u'\n').toStdString();
  EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("Mémoire insuffisante"))) << Shown[0].toStdString();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Start);
  EXPECT_EQ(Form->ListeUndo().Count(), 0);
  Form->RefreshMenuStates();
  EXPECT_FALSE(Form->MenuItem("MenuEditionUndo")->isEnabled()) << ItemText("MenuEditionUndo").toStdString();
  EXPECT_FALSE(Palette->IsDrawing());
  // With memory enough, the same stroke paints, as one step.
  Drive({{20, 20}, {60, 50}, {100, 70}, {140, 100}});
  EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), *Start)) << "the stroke paints";
  Form->RefreshMenuStates();
  EXPECT_EQ(ItemText("MenuEditionUndo"), QStringLiteral("Défaire Outil Pinceau"));
}

struct TEffectCase {
  const char* Name;
  const char* Item;
  // Options whose effect reaches beyond the selection.
  std::function<void(TFilterNForm&)> Set;
  QString Caption;
};

class MainFormEffectStepTest : public MainFormToolStepFixture, public ::testing::WithParamInterface<TEffectCase> {};

TEST_P(MainFormEffectStepTest, AnOkShortOfMemoryChangesNothingAndOneThatCompletesUndoesExactly) {
  const TEffectCase& E = GetParam();
  Form->MenuSelToutClick();
  Form->Sel()->SetBmpSelRect({40, 25, 80, 55});
  MakeHistory();
  TFilterNForm* D = nullptr;
  Sweep([&] { FailingClickThroughWindow(D->BOk); },
        [&] {
          ClickMenuPath(*Form, {"MenuFiltre", "MenuEsthetique", QString::fromLatin1(E.Item)});
          D = qobject_cast<TFilterNForm*>(Form->DialogueForm());
          ASSERT_TRUE(D && WaitUntil([D] { return D->isVisible(); }));
          E.Set(*D);
        });
  if (HasFailure()) return;
  ExpectUndoneExactly(E.Caption);
}

INSTANTIATE_TEST_SUITE_P(Effects, MainFormEffectStepTest,
                         ::testing::Values(TEffectCase{"Shadow", "MenuFiltreOmbre",
                                                       [](TFilterNForm& D) {
                                                         auto& S = static_cast<TShadowForm&>(D);
                                                         S.EdiDX->SetValue2(12);
                                                         S.EdiDY->SetValue2(-9);
                                                       },
                                                       QStringLiteral("Ombre portée")},
                                           TEffectCase{"ProgressiveContourOutside", "MenuFiltreProgressif",
                                                       [](TFilterNForm& D) {
                                                         auto& P = static_cast<TProgCtrForm&>(D);
                                                         P.EdiWidth->SetValue2(6);
                                                         P.RGEffect->SetItemIndex(1);
                                                         P.CBInvert->setChecked(true);
                                                       },
                                                       QStringLiteral("Contour progressif")}),
                         [](const ::testing::TestParamInfo<TEffectCase>& I) { return std::string(I.param.Name); });

class MainFormGrownLayerUndoTest;

// A step that grew layer "A" (30 x 20 at (10, 10), current) to the picture
// or to the selection, made as a person makes it.
struct TGrowingStep {
  const char* Name;
  void (MainFormGrownLayerUndoTest::*Make)();
};

void PrintTo(const TGrowingStep& S, std::ostream* Os) { *Os << S.Name; }

class MainFormGrownLayerUndoTest : public MainFormToolStepFixture,
                                   public ::testing::WithParamInterface<TGrowingStep> {
public:
  // A brush stroke from inside the layer out across the picture.
  void Stroke() {
    ClickThroughWindow(Palette->Control<QWidget>("BtnPinceau1"));
    ASSERT_TRUE(Palette->IsBrushTool());
    C<TSpinEdit2>("SERBrush")->SetValue(5);
    Drive({{20, 15}, {60, 40}, {100, 70}});
  }
  // Édition > "Contour et remplissage...", its dialog's Ok.
  void OutlineAndFill() {
    SelectBeyondTheLayer();
    ClickMenuPath(*Form, {"MenuEdition", "MenuEditionContourRempl"});
    auto* D = qobject_cast<TCRForm*>(Form->DialogueForm());
    ASSERT_TRUE(D && WaitUntil([D] { return D->isVisible(); }));
    ClickThroughWindow(D->BOk);
    ASSERT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
  }
  // Édition > "Motif" keeps the selection's pixels, then Édition >
  // "Remplir avec le motif".
  void PatternFill() {
    SelectBeyondTheLayer();
    ClickMenuPath(*Form, {"MenuEdition", "MenuEditionMotif"});
    ClickMenuPath(*Form, {"MenuEdition", "MenuEditionRemplirMotif"});
  }

protected:
  void SelectBeyondTheLayer() {
    Form->MenuSelToutClick();
    Form->Sel()->SetBmpSelRect({25, 20, 90, 60});
  }
  // What Undo and Redo exchange, the history's cursor, and the layer's row
  // in the layers panel.
  struct TLayerState {
    PBitmap Pixels, Mask;
    TPoint Pos;
    int Cursor;
    PBitmap Row;
  };
  TLayerState Layer() {
    const TLayerItem& L = Form->Image().Layers()[1];
    return {Copy(L.Bitmap()), Copy(L.Mask()), L.Pos, Form->ListeUndo().ItemIndex(), Copy(Form->LayerNav()->Thumb(1))};
  }
  void ExpectLayer(const TLayerState& Expected) {
    const TLayerState S = Layer();
    EXPECT_IMAGES_MATCH(*S.Pixels, *Expected.Pixels);
    EXPECT_IMAGES_MATCH(*S.Mask, *Expected.Mask);
    EXPECT_EQ(S.Pos, Expected.Pos);
    EXPECT_EQ(S.Cursor, Expected.Cursor);
  }
  // Key pressed with the pixel allocator refusing every request after the
  // first Granted ones, for Granted = 0, 1 ... until it goes through: each
  // refusal says so once and leaves From; the one that goes through says
  // nothing and leaves To, the layer's row (which memory failed) made when
  // the panel is next drawn. Gives the refusals' count.
  int UntilItGoesThrough(const char* Key, const TLayerState& From, const TLayerState& To) {
    QStringList Shown;
    const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
      Shown << R.Msg;
      return TMsgDlgAnswer{mrOk, QString()};
    });
    for (int Granted = 0;; ++Granted) {
      if (Granted == 40) {
        ADD_FAILURE() << Key << " never goes through";
        return Granted;
      }
      SCOPED_TRACE(::testing::Message() << Key << ", pixel requests granted: " << Granted);
      Shown.clear();
      PressKeys(*Form, Key, TShortMemory{1, Granted});
      QApplication::processEvents();
      const bool Through = Form->ListeUndo().ItemIndex() == To.Cursor;
      if (Through) {
        EXPECT_EQ(Shown.size(), 0) << "a failure said, the step exchanged: " << Shown.join(u'|').toStdString();
        ExpectLayer(To);
        EXPECT_TRUE(WaitUntil([&] { return bool(ImagesMatch(Form->LayerNav()->Thumb(1), *To.Row)); }))
            << "the layer's row shows it";
        return Granted;
      }
      EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
      ExpectLayer(From);
      EXPECT_IMAGES_MATCH(Form->LayerNav()->Thumb(1), *From.Row);
      if (HasFailure()) return Granted;
    }
  }
};

TEST_P(MainFormGrownLayerUndoTest, ItsUndoAndRedoShortOfMemoryAreAllOrNothing) {
  const PBitmap A = Bands(30, 20);
  Form->LayerNav()->AddLayer(A.get(), nullptr, {10, 10}, 100, QStringLiteral("A"));
  Form->LayerNav()->Synchronize(true);
  SelectLayer(*Form->LayerNav(), 1);
  const TLayerState Before = Layer();
  (this->*GetParam().Make)();
  if (HasFailure()) return;
  const TLayerState Done = Layer();
  ASSERT_EQ(Done.Cursor, Before.Cursor + 1) << "no step";
  ASSERT_GT(Done.Pixels->Width(), 30) << "the layer grew";
  // Each asks for blocks before its exchange; a refusal there is said.
  EXPECT_GT(UntilItGoesThrough("Ctrl+Z", Done, Before), 0);
  if (HasFailure()) return;
  EXPECT_GT(UntilItGoesThrough("Ctrl+Y", Before, Done), 0);
  if (HasFailure()) return;
  // A second Undo, the step's blocks no longer its own.
  EXPECT_GT(UntilItGoesThrough("Ctrl+Z", Done, Before), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, MainFormGrownLayerUndoTest,
                         ::testing::Values(TGrowingStep{"BrushStroke", &MainFormGrownLayerUndoTest::Stroke},
                                           TGrowingStep{"OutlineAndFill", &MainFormGrownLayerUndoTest::OutlineAndFill},
                                           TGrowingStep{"PatternFill", &MainFormGrownLayerUndoTest::PatternFill}),
                         [](const ::testing::TestParamInfo<TGrowingStep>& I) { return std::string(I.param.Name); });

} // namespace
