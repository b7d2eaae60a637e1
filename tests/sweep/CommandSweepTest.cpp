// Every command that changes a picture is all or nothing when memory runs
// out, and so are its Undo and its Redo: each is run again with the 1st, 2nd,
// 3rd ... allocation failing (transient: that one only; persistent: that one
// and every later one until the message) until it completes, and after each
// failure the document and its history are compared in full with the state
// before. The commands come from the menu table: every item of the menus
// that change a picture, less those listed below with the reason. The
// table runs in ctest entries side by side (GTEST_TOTAL_SHARDS).
#include "SweepHarness.h"

#include "filters/ui/CorrectionForm.h"
#include "raster/RandomGen.h"
#include "support/DialogWalker.h"
#include "tools/ui/DeformControl.h"
#include "ui/MySlider.h"
#include "ui/SpinEdit.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

struct TItem {
  const char* Name;
  const char* Caption;
};

const std::pair<const char*, std::vector<TItem>> Tree[] = {
#include "app/MainFormMenuTree.inc"
};

// The menus whose items change a picture.
const char* const SweptMenus[] = {"Edition", "Image", "Calque", "Sélection", "Réglage", "Filtre"};

// Items of those menus the sweep leaves out, each with the reason.
const std::map<std::string, const char*> LeftOut = {
    {"MenuEditionUndo", "swept as the Undo of every command"},
    {"MenuEditionRedo", "swept as the Redo of every command"},
    {"MenuEditionHistoriques", "a list of the history to pick from: no change of its own"},
    {"MenuCalqueExporter", "writes the layer to a file: the picture does not change"},
    {"MenuSelEnregistrer", "writes the shape to a file: the picture does not change"},
    {"MenuCalqueOuvrir", "its file dialog picks the picture to add, which the sweep has none of"},
    {"MenuSelCharger", "its file dialog picks the shape to load, which the sweep has none of"},
    {"MenuTextureAutre", "its texture is a picture picked with the file dialog of its browse button, which the sweep "
                         "has none of"},
};

// The top menu of a path ("Image > Mode" -> "Image").
std::string TopOf(const char* Path) {
  const std::string P(Path);
  return P.substr(0, P.find(" > "));
}

// Commands whose sweep still finds a failure that is not all or nothing,
// each with what it found.
const std::map<std::string, const char*> NotYet = {
};

// The layer made current, as a click on it in the layers panel makes it.
void MakeCurrent(TMainForm& F, int Index) {
  F.Image().SetLayerIndex(Index);
  F.LayerNav()->ResetLayerIndex();
}

void MergeLayers(TMainForm& F) { F.MenuItem("MenuCalqueFusionAll")->trigger(); }

void TextToBitmap(TMainForm& F) {
  MakeCurrent(F, 3);
  F.MenuItem("MenuCalqueTxtToCalque")->trigger();
  MakeCurrent(F, 1);
}

// The work area made Width x Height around the picture through its dialog
// (the sizes typed, Enter): a frame of one colour.
void WorkArea(TMainForm& F, int Width, int Height) {
  F.MenuItem("MenuImageZone")->trigger();
  QWidget* Dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Dialog = DialogShown()) && Dialog->isVisible(); }));
  for (const auto& [Name, Value] : {std::pair{"EdiL", Width}, std::pair{"EdiH", Height}}) {
    auto* Edit = Dialog->findChild<TCustomSpinEdit*>(QLatin1String(Name));
    ASSERT_NE(Edit, nullptr) << Name;
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClicks(Edit, QString::number(Value));
  }
  QTest::keyClick(Dialog->focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); }));
  ASSERT_EQ(F.LeFond().Width(), Width);
}

// The mouse pressed at From, moved to To and released there, through
// Target's window (points in Target).
void DragThroughWindow(QWidget* Target, QPoint From, QPoint To) {
  QWindow* Window = Target->window()->windowHandle();
  const auto In = [&](QPoint P) { return Window->mapFromGlobal(Target->mapToGlobal(P)); };
  QTest::mousePress(Window, Qt::LeftButton, {}, In(From));
  QTest::mouseMove(Window, In((From + To) / 2));
  QTest::mouseMove(Window, In(To));
  QTest::mouseRelease(Window, Qt::LeftButton, {}, In(To));
}

// The bottom right corner of the layer's frame on the view dragged outward.
void DragFrameCorner(TMainForm& F, QWidget*) {
  TDeformControl* Frame = F.VerticesSel;
  ASSERT_NE(Frame, nullptr);
  TDeformBoxArray Corners;
  Frame->GetVertices(Corners);
  const TPoint From = Frame->BmpToClient(Corners[2]), To = Frame->BmpToClient(TPoint{Corners[2].X + 5, Corners[2].Y + 4});
  DragThroughWindow(Frame, {From.X, From.Y}, {To.X, To.Y});
}

// The top cursor of a correction dialog dragged to a third of its edge
// (the dialog keeps its cursors from one Ok to the next: the same place
// whatever it starts from).
void DragTopCursor(TMainForm&, QWidget* Dialog) {
  auto* Form = qobject_cast<TCorrectionForm*>(Dialog);
  ASSERT_NE(Form, nullptr);
  TMySlider* Slider = Form->SliderTop;
  const TRect Hit = Slider->CursorHitRect(0);
  const QPoint At((Hit.Left + Hit.Right) / 2, (Hit.Top + Hit.Bottom) / 2);
  DragThroughWindow(Slider, At, {Slider->ValueToPixel(Slider->Min() + (Slider->Max() - Slider->Min()) / 3), At.y()});
}

// Commands greyed or refused in the fixture as it is, and what a person
// does first to reach each.
const std::map<std::string, std::function<void(TMainForm&)>> Reach = {
    // A layer hidden.
    {"MenuCalqueFusionAllVisible",
     [](TMainForm& F) {
       F.Image().Layers()[2].Visible = false;
       F.LayerNav()->Synchronize(false);
     }},
    // The current layer given a drop shadow.
    {"MenuCalqueFusionOmbre", [](TMainForm& F) { F.Image().CurrentLayer()->ShadowInfos.DrawShadow = true; }},
    // A layer above another current.
    {"MenuCalqueOrdre3", [](TMainForm& F) { MakeCurrent(F, 2); }},
    {"MenuCalqueOrdre4", [](TMainForm& F) { MakeCurrent(F, 2); }},
    {"MenuCalqueTxtToCalque", [](TMainForm& F) { MakeCurrent(F, 3); }},
    // The background current.
    {"MenuEditionAssembler", [](TMainForm& F) { MakeCurrent(F, 0); }},
    // The selection kept as the pattern.
    {"MenuEditionRemplirMotif", [](TMainForm& F) { F.MenuItem("MenuEditionMotif")->trigger(); }},
    // The background with transparency.
    {"MenuImageCouleurTrans", [](TMainForm& F) { F.MenuItem("MenuModeRGBA")->trigger(); }},
    {"MenuModeRGB", [](TMainForm& F) { F.MenuItem("MenuModeRGBA")->trigger(); }},
    // The selection's shape copied.
    {"MenuSelColler", [](TMainForm& F) { F.MenuItem("MenuSelCopier")->trigger(); }},
    // The layers merged: these work on a picture of one layer.
    {"MenuModeIndex", MergeLayers},
    {"MenuImageMaskTransp", MergeLayers},
    // The text layer made a bitmap layer: a flip of every layer refuses text.
    {"MenuImageSymHoriz2", TextToBitmap},
    {"MenuImageSymVerti2", TextToBitmap},
    // The text layer made a bitmap layer: its Ok skews every layer, and
    // refuses text as the flips do.
    {"MenuImageIncliner", TextToBitmap},
    // The current layer's left columns selected and cleared: a transparent
    // border.
    {"MenuCalqueCropTrans",
     [](TMainForm& F) {
       F.Sel()->SetBmpSelRect({0, 0, 6, 16});
       F.AfficherSelection();
       F.MenuItem("MenuEditionEffacer")->trigger();
     }},
    // The work area enlarged: a frame of one colour around the picture.
    {"MenuImageRecadrerAuto", [](TMainForm& F) { WorkArea(F, 30, 22); }},
    // The corrections want a picture of 100 pixels at least.
    {"MenuImageHorizon", [](TMainForm& F) { WorkArea(F, 100, 100); }},
    {"MenuImagePerspective", [](TMainForm& F) { WorkArea(F, 100, 100); }},
    // The layers merged, the selection shown again.
    {"MenuImageTransAutoExt",
     [](TMainForm& F) {
       MergeLayers(F);
       F.AfficherSelection();
     }},
    {"MenuImageTransAutoIn",
     [](TMainForm& F) {
       MergeLayers(F);
       F.AfficherSelection();
     }},
};

// Commands that a person finishes after the item's click: the gesture, and
// the key that validates a mode on the view.
struct TFinish {
  const char* Key;
  std::function<void(TMainForm&, QWidget*)> Gesture;
};
const std::map<std::string, TFinish> Finish = {
    {"MenuCalqueTransformDistort", {"Return", DragFrameCorner}},
    {"MenuCalqueTransformEchelle", {"Return", DragFrameCorner}},
    {"MenuImageHorizon", {nullptr, DragTopCursor}},
    {"MenuImagePerspective", {nullptr, DragTopCursor}},
};

// The modes every command is swept in: that allocation failing alone, and
// every one from there on.
const TAllocFaultMode Modes[] = {TAllocFaultMode::Transient, TAllocFaultMode::Persistent};

// The swept items in menu order: leaves of the swept menus (an item that
// opens a submenu is that submenu's path), then the brush stroke.
std::vector<TSweepCommand> Commands() {
  std::set<std::string> Paths;
  for (const auto& [Path, Items] : Tree) Paths.insert(Path);
  std::vector<TSweepCommand> Result;
  for (const auto& [Path, Items] : Tree) {
    if (std::find(std::begin(SweptMenus), std::end(SweptMenus), TopOf(Path)) == std::end(SweptMenus)) continue;
    for (const TItem& I : Items)
      if (!Paths.count(std::string(Path) + " > " + I.Caption) && !LeftOut.count(I.Name) && !NotYet.count(I.Name)) {
        TSweepCommand C{I.Name, nullptr};
        if (const auto R = Reach.find(I.Name); R != Reach.end()) C.Reach = R->second;
        if (const auto F = Finish.find(I.Name); F != Finish.end()) {
          C.Key = F->second.Key;
          C.Gesture = F->second.Gesture;
        }
        Result.push_back(C);
      }
  }
  Result.push_back(TSweepCommand{nullptr, nullptr, true});
  return Result;
}

class CommandSweepTest : public TSweepHarness, public ::testing::WithParamInterface<TSweepCommand> {};

// Both modes in one test: they share its main window.
TEST_P(CommandSweepTest, IsAllOrNothing) {
  const TSweepCommand& Command = GetParam();
  // Effects that draw random numbers draw the same ones at every run.
  const TFixedRandomize Fixed(7);
  for (TAllocFaultMode Mode : Modes) {
    switch (Sweep(Command, Mode, false)) {
    case TSweepOutcome::Swept:
      std::printf("[sweep] covered %s\n", Command.Name().c_str());
      break;
    case TSweepOutcome::NoStep:
      std::printf("[sweep] %s adds no step: it does not change the picture\n", Command.Name().c_str());
      return;
    case TSweepOutcome::Greyed:
      GTEST_SKIP() << Command.Name() << " is greyed in the fixture";
    }
  }
}

// A full history drops its oldest record for the new one: a command that
// fails gives it back. One command of each kind of record.
const TSweepCommand InFullHistory[] = {{"MenuFiltreFlou"},      {"MenuFiltreFlouGauss"}, {"MenuCalqueSupprimer"},
                                       {"MenuCalqueDupliquer"}, {"MenuImageRot90_2"},    {"MenuCalqueFusionAll"}};

class FullHistorySweepTest : public TSweepHarness, public ::testing::WithParamInterface<TSweepCommand> {};

TEST_P(FullHistorySweepTest, IsAllOrNothing) {
  const TSweepCommand& Command = GetParam();
  const TFixedRandomize Fixed(7);
  for (TAllocFaultMode Mode : Modes) ASSERT_EQ(Sweep(Command, Mode, true), TSweepOutcome::Swept);
  std::printf("[sweep] covered %s in a full history\n", Command.Name().c_str());
}

const auto ParamName = [](const ::testing::TestParamInfo<TSweepCommand>& Info) { return Info.param.Name(); };

INSTANTIATE_TEST_SUITE_P(Menus, FullHistorySweepTest, ::testing::ValuesIn(InFullHistory), ParamName);

INSTANTIATE_TEST_SUITE_P(Menus, CommandSweepTest, ::testing::ValuesIn(Commands()), ParamName);

} // namespace
