// Every command that changes a picture is all or nothing when memory runs
// out, and so are its Undo and its Redo: each is run again with the 1st, 2nd,
// 3rd ... allocation failing (transient: that one only; persistent: that one
// and every later one until the message) until it completes, and after each
// failure the document and its history are compared in full with the state
// before. The commands come from the menu table: every item of the menus
// that change a picture, less those listed below with the reason. The
// table runs in ctest entries side by side (GTEST_TOTAL_SHARDS).
#include "SweepHarness.h"

#include "raster/RandomGen.h"

#include <algorithm>
#include <cstdlib>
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
};

// Persistent mode at every ctest run for one command of each kind: a pixel
// command, a filter dialog, an adjustment, a turn of every layer, a layer
// deleted, a new layer from its dialog, a frame around the image, a merge,
// an edit, a pattern fill, a new window, a paste, and the brush stroke. It
// costs as much again as the transient table: LUMA_SWEEP_ALL set sweeps
// every command in it too (by hand, sharded with GTEST_TOTAL_SHARDS).
const std::set<std::string> PersistentAtEveryRun = {
    "MenuFiltreFlou",       "MenuFiltreFlouGauss", "MenuReglageNegatif", "MenuImageRot90_2",
    "MenuCalqueSupprimer",  "MenuCalqueVierge",    "MenuImageEncadrerExt", "MenuCalqueFusionAll",
    "MenuEditionEffacer",   "MenuImageRot180_1",   "MenuCalqueDupliquer",  "MenuEditionRemplirMotif",
    "MenuDupliquer",        "MenuEditionCollerIn1", "BrushStroke"};

// The modes Command is swept in.
std::vector<TAllocFaultMode> ModesOf(const TSweepCommand& Command) {
  if (std::getenv("LUMA_SWEEP_ALL") || PersistentAtEveryRun.count(Command.Name()))
    return {TAllocFaultMode::Transient, TAllocFaultMode::Persistent};
  return {TAllocFaultMode::Transient};
}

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
  for (TAllocFaultMode Mode : ModesOf(Command)) {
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
  for (TAllocFaultMode Mode : ModesOf(Command)) ASSERT_EQ(Sweep(Command, Mode, true), TSweepOutcome::Swept);
  std::printf("[sweep] covered %s in a full history\n", Command.Name().c_str());
}

const auto ParamName = [](const ::testing::TestParamInfo<TSweepCommand>& Info) { return Info.param.Name(); };

INSTANTIATE_TEST_SUITE_P(Menus, FullHistorySweepTest, ::testing::ValuesIn(InFullHistory), ParamName);

INSTANTIATE_TEST_SUITE_P(Menus, CommandSweepTest, ::testing::ValuesIn(Commands()), ParamName);

} // namespace
