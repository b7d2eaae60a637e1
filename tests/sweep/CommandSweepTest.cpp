// Every command that changes a picture is all or nothing when memory runs
// out, and so are its Undo and its Redo: each is run again with the 1st, 2nd,
// 3rd ... allocation failing (transient: that one only; persistent: that one
// and every later one until the message) until it completes, and after each
// failure the document and its history are compared in full with the state
// before. The commands come from the menu table: every item of the menus
// that change a picture, less those listed below with the reason, the
// popup menus' items that have a command of their own, and those that run
// a menu bar item's command from a handler of their own (each also shown to
// give what its original gives; the others pass their click to their
// original, or are listed as changing no picture). The
// table runs in ctest entries side by side (GTEST_TOTAL_SHARDS).
#include "SweepGestures.h"
#include "SweepHarness.h"
#include "SweepTables.h"

#include "dialogs/ui/RotSelForm.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/MyImageLayeredView.h"
#include "filters/ui/CorrectionForm.h"
#include "raster/RandomGen.h"
#include "support/DialogWalker.h"
#include "support/FilePicker.h"
#include "support/RightClick.h"
#include "support/WindowClick.h"
#include "tools/ui/DeformControl.h"
#include "tools/ui/PathOverlay.h"
#include "ui/DlgMain.h"
#include "ui/MySlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

namespace {

struct TItem {
  const char* Name;
  const char* Caption;
};

const std::pair<const char*, std::vector<TItem>> Tree[] = {
#include "app/MainFormMenuTree.inc"
};

// The menus whose items change a picture.
const char* const SweptMenus[] = {"Fichier", "Edition", "Image", "Calque", "Sélection", "Réglage", "Filtre"};
// Submenus of the other menus that the sweep covers: the path editor's
// starts (the path is part of the state).
const char* const SweptSubmenus[] = {"Outils > Tracé vectoriel"};

// Items of the menu bar the sweep leaves out, by name or, ending in '*', by
// the start of their names; each with the reason.
const std::map<std::string, const char*> LeftOut = {
    {"MenuEditionUndo", "swept as the Undo of every command"},
    {"MenuEditionRedo", "swept as the Redo of every command"},
    {"MenuEditionHistoriques", "a list of the history to pick from: its jumps are swept with the gestures"},
    {"MenuCalqueExporter", "writes the layer to a file: the picture does not change"},
    {"MenuSelEnregistrer", "writes the shape to a file: the picture does not change"},
    // The other menus: files, views, windows, tools around the picture.
    {"MenuFichierNouveau", "opens a new picture: the open one does not change"},
    {"MenuFichierOuvrir", "opens pictures from files: the open one does not change"},
    {"MenuFichierEnregistrer*", "writes the picture to a file: the picture does not change"},
    {"MenuEnregistrerDans*", "writes the picture into a folder: the picture does not change"},
    {"MenuFichierFermer*", "closes the pictures' windows"},
    {"MenuFichierImprimer", "prints the picture: the picture does not change"},
    {"MenuFichierInfos", "shows the picture's properties"},
    {"MenuFichierQuiter", "ends the program"},
    {"MenuTwain*", "takes a picture from a scanner: none here"},
    {"MenuAffichage*", "changes what the window shows, not the picture"},
    {"MenuCadreOmbre", "changes what the window shows, not the picture"},
    {"MenuAfficher*", "changes what the window shows, not the picture"},
    {"MenuZoom*", "zooms the view"},
    {"MenuExplore", "opens the picture browser: its uses of a file on the open picture (a layer, the texture, the "
                    "mask overlay, the pattern, the selection's shape) are swept as the gestures Browser*"},
    {"MenuAutomatisation", "works on files in a folder: the open picture does not change"},
    {"MenuPapierPeint*", "makes the picture the desktop's: the picture does not change"},
    {"MenuExportIcone", "writes the picture as an icon file: the picture does not change"},
    {"MenuRenommerImage", "renames the picture's file: the fixture has none (greyed)"},
    {"MenuDeplacerImage", "moves the picture's file: the fixture has none (greyed)"},
    {"MenuCopierImage", "copies the picture's file: the fixture has none (greyed)"},
    {"MenuSupprimerImage", "deletes the picture's file: the fixture has none (greyed)"},
    {"MenuNaviguer*", "opens the next picture of the folder: the fixture has none (greyed)"},
    {"MenuShell", "opens the picture's file with another program: the fixture has none (greyed)"},
    {"MenuParams", "sets the program's preferences"},
    {"MenuGifAnim", "makes an animated picture from files"},
    {"MenuExtensionShell", "installs the file manager's extension"},
    {"MenuLumaBridge", "hands the layer to the bridge program, shown only with it installed: swept as the gesture "
                       "BridgeLayerBack, whose fixture installs it"},
    {"MenuOuvrirCalqueAvec*", "hands the layer to another program as a file: the picture does not change, and the "
                              "edited layer does not come back by itself (a person pastes it)"},
    {"MenuFenetre*", "arranges the windows"},
    {"MenuAide*", "shows the help or a web page"},
    {"MenuAproposLumaretique", "shows the program's version"},
};

// Why the sweep leaves Item out; null when it sweeps it.
const char* LeftOutReason(const std::string& Item) {
  for (const auto& [Key, Reason] : LeftOut)
    if (Key == Item || (Key.back() == '*' && Item.rfind(Key.substr(0, Key.size() - 1), 0) == 0)) return Reason;
  return nullptr;
}

// The file a person picks in the file dialog of each command that shows one
// (a name of TSweepHarness::PickedFile). An overlay dialog's
// picture is picked through its browse button (TSweepHarness::Nudges).
const std::map<std::string, const char*> FileToPick = {
    {"MenuCalqueOuvrir", "picture.png"},
    {"MenuSelCharger", "shape.lms"},
    {"MenuOutilsPathOpen", "path.lmv"},
};

// The path editor's starts: the editor left by Escape once it shows, as a
// person leaves it.
const char* LeaveOf(const std::string& Item) { return Item.rfind("MenuOutilsPath", 0) == 0 ? "Escape" : nullptr; }

// The top menu of a path ("Image > Mode" -> "Image").
std::string TopOf(const char* Path) {
  const std::string P(Path);
  return P.substr(0, P.find(" > "));
}

// Whether the sweep covers the items of the menu Path.
bool InSweptMenu(const char* Path) {
  const auto In = [](const auto& List, const std::string& Name) {
    return std::find(std::begin(List), std::end(List), Name) != std::end(List);
  };
  return In(SweptMenus, TopOf(Path)) || In(SweptSubmenus, std::string(Path));
}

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

// The work area made Width x Height around the picture through its dialog:
// a frame of one colour.
void WorkArea(TMainForm& F, int Width, int Height) {
  SizedInDialog(F, "MenuImageZone", Width, Height);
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
void FrameCorner(TMainForm& F, QWidget*) { DragLayerFrameCorner(F, 5, 4); }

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

// The layer transformation's angle turned a step by its slider's Page Up.
void TurnLayer(TMainForm&, QWidget* Dialog) {
  auto* Form = qobject_cast<TRotSelForm*>(Dialog);
  ASSERT_NE(Form, nullptr);
  Form->activateWindow();
  ASSERT_TRUE(WaitUntil([Form] { return QApplication::activeWindow() == Form; }));
  Form->TBAngle->setFocus();
  QTest::keyClick(Form->windowHandle(), Qt::Key_PageUp);
}

// The picture's new width typed, half as large again, its proportions
// kept; and the dialog's "Tous les calques" checked by a click, unless it
// is: every layer follows the picture's new size.
void AllLayersLarger(TMainForm& F, QWidget* Dialog) {
  TypeNumber(Dialog, "EdiL", F.LeFond().Width() * 3 / 2);
  auto* Box = Dialog->findChild<QCheckBox*>(QStringLiteral("CBTous"));
  ASSERT_NE(Box, nullptr);
  if (!Box->isChecked()) ClickThroughWindow(Box);
  ASSERT_TRUE(Box->isChecked());
}

// The picture saved as a layered file in the test's home through Fichier >
// "Enregistrer sous..." (the name typed in its file dialog, the layered
// file's options accepted by their Ok), then changed by a step: Rétablir
// has a file to read back and a change to drop. The file an earlier
// fixture saved goes first: the dialog would ask whether to replace it.
void SavedThenChanged(TMainForm& F) {
  const QString File = TSweepHarness::PickedFile("fixture.lmi");
  QFile::remove(File);
  QTimer Options;
  QObject::connect(&Options, &QTimer::timeout, [] {
    if (auto* D = qobject_cast<TMainDialogForm*>(DialogShown());
        D && D->objectName() == QLatin1String("SaveOpForm") && D->isVisible())
      ClickThroughWindow(D->OkButton);
  });
  Options.start(5);
  {
    const TFilePicker Picker(File);
    F.MenuItem("MenuFichierEnregistrerSous")->trigger();
  }
  ASSERT_EQ(F.NomFichier(), File);
  F.MenuItem("MenuReglageNegatif")->trigger();
}

// Limits of 100 x 100 typed: the picture grows all the same, its layers
// resampled at a size that every allocation's run can afford (the dialog's
// own, 800 x 600, made each run resample four layers of half a million
// pixels).
void SmallerLimits(TMainForm&, QWidget* Dialog) {
  TypeNumber(Dialog, "EdiL", 100);
  TypeNumber(Dialog, "EdiH", 100);
}

// The shown selection made a rectangle (Sélection > Forme > Rectangle):
// the frames work in a rectangle or on the whole picture.
void RectangleSelection(TMainForm& F) { F.MenuItem("MenuSelRect")->trigger(); }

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
    // The selection kept as the pattern: to fill with, or to purge (the
    // pattern outlives the fixtures, and a purge of an earlier one's left
    // none).
    {"MenuEditionRemplirMotif", [](TMainForm& F) { F.MenuItem("MenuEditionMotif")->trigger(); }},
    {"MenuPurgerMotif", [](TMainForm& F) { F.MenuItem("MenuEditionMotif")->trigger(); }},
    // A file to read the picture back from, and a change since.
    {"MenuFichierRetablir", SavedThenChanged},
    // A rectangular selection: the path made of the fixture's small
    // polygon keeps one point (its points 33 pixels apart at least), too
    // few for the path's transformation to show.
    {"MenuSelPath", RectangleSelection},
    // A rectangular selection.
    {"MenuEncadrementEncadrer", RectangleSelection},
    {"MenuEncadrementDiapositive", RectangleSelection},
    {"MenuEncadrementBouton3D", RectangleSelection},
    {"MenuEncadrementRelief", RectangleSelection},
    // The polygon shown made the rectangle of a layer without a mask
    // (Calque B current, Sélection > Calque), its points kept: the polygon
    // can come back.
    {"MenuSelPolygone",
     [](TMainForm& F) {
       MakeCurrent(F, 2);
       F.MenuItem("MenuSelCalque")->trigger();
     }},
    // The background with transparency.
    {"MenuImageCouleurTrans", [](TMainForm& F) { F.MenuItem("MenuModeRGBA")->trigger(); }},
    {"MenuModeRGB", [](TMainForm& F) { F.MenuItem("MenuModeRGBA")->trigger(); }},
    // The selection's shape, a polygon, copied; then the whole picture
    // selected: the paste brings the polygon's points back.
    {"MenuSelColler",
     [](TMainForm& F) {
       F.MenuItem("MenuSelCopier")->trigger();
       F.MenuItem("MenuSelTout")->trigger();
     }},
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
    // A path kept for the picture's size: one of four points made, then the
    // editor closed ("Fermer", its path not written).
    {"MenuOutilsPathRevert",
     [](TMainForm& F) {
       PathOfFourPoints(F);
       F.MenuItem("PopPathFermer")->trigger();
       ASSERT_FALSE(F.Path);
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

// ---- The popup menus ----------------------------------------------------------------

// The top menu of the popup whose tree holds Item ("" for none).
std::string PopupOf(const std::string& Item) {
  for (const auto& [Path, Items] : Tree)
    for (const TItem& I : Items)
      if (Item == I.Name && TopOf(Path).rfind("Pop", 0) == 0) return TopOf(Path);
  return {};
}

QWidget* Port(TMainForm& F) { return F.EnfantActif()->Image->viewport(); }

// The view's point of picture pixel (X, Y).
QPoint ViewPoint(TMainForm& F, int X, int Y) {
  const TPoint P = F.EnfantActif()->Image->BmpToClient(TPoint{X, Y});
  return {P.X, P.Y};
}

// The right clicks that open each popup: inside the fixture's selection,
// (2, 2)-(20, 13), or beside it (BesideSelection); on the current layer's
// row of the layers panel; inside the distortion frame; on the empty
// workspace.
QMenu* InSelection(TMainForm& F) { return RightClick(Port(F), ViewPoint(F, 11, 7)); }

// The layer popup on the first row of the layers panel, scrolled to the
// current layer's, whose layer Pick takes.
QMenu* OnRow(TMainForm& F, bool (*Pick)(TMainForm&, int Layer)) {
  TLayerNavigator* Nav = F.LayerNav();
  Nav->MakeCurrentLayerVisible();
  for (int Y = 0; Y < Nav->height(); ++Y)
    if (const int Layer = Nav->ItemAtPos(Nav->width() / 2, Y); Layer >= 0 && Pick(F, Layer))
      return RightClick(Nav, QPoint(Nav->width() / 2, Y + 2));
  ADD_FAILURE() << "no row to right-click in the panel " << Nav->width() << "x" << Nav->height() << " visible "
                << Nav->isVisible() << " rows " << Nav->ThumbCount() << " top " << Nav->TopItem();
  return nullptr;
}
QMenu* OnCurrentRow(TMainForm& F) {
  return OnRow(F, [](TMainForm& F, int Layer) { return Layer == F.Image().LayerIndex(); });
}
// On another layer's row shown beside the current one's: the press makes
// that layer current as the popup opens.
QMenu* OnAnotherRow(TMainForm& F) {
  return OnRow(F, [](TMainForm& F, int Layer) { return Layer != F.Image().LayerIndex(); });
}

QMenu* InFrame(TMainForm& F) {
  TDeformControl* Frame = F.VerticesSel;
  if (!Frame) {
    ADD_FAILURE() << "no distortion frame";
    return nullptr;
  }
  TDeformBoxArray Corners;
  Frame->GetVertices(Corners);
  const TPoint P = Frame->BmpToClient(TPoint{(Corners[0].X + Corners[2].X) / 2, (Corners[0].Y + Corners[2].Y) / 2});
  return RightClick(Frame, QPoint(P.X, P.Y));
}

QMenu* OnWorkspace(TMainForm& F) {
  QWidget* Workspace = F.MdiArea()->viewport();
  return RightClick(Workspace, QPoint(Workspace->width() - 10, Workspace->height() - 10));
}

// The path editor started on the selection's outline (by its item in the
// Tools menu) unless it is on, and a right click on the path.
QMenu* OnPath(TMainForm& F) {
  if (!F.Path) F.MenuItem("MenuOutilsPathConvertSel")->trigger();
  return RightClick(Port(F), ViewPoint(F, 11, 7));
}

// Where a person right-clicks for each popup. The zoom's list opens from
// its edit, and runs no command that changes a picture.
const std::map<std::string, QMenu* (*)(TMainForm&)> PopupOpeners = {
    {"PopImg", BesideSelection}, {"PopSel", InSelection}, {"PopCalque", OnCurrentRow},
    {"PopTortion", InFrame},     {"PopPath", OnPath},     {"PopForm", OnWorkspace}};

// The distortion frame shown and its corner dragged, as its Return or its
// popup's "Valider" finds it.
void DistortionDragged(TMainForm& F) {
  F.MenuItem("MenuCalqueTransformDistort")->trigger();
  DragLayerFrameCorner(F, 5, 4);
}

// The same, its curves made Bézier ones.
void InBezierMode(TMainForm& F) {
  PathOfFourPoints(F);
  F.MenuItem("PopPathBezier")->trigger();
}

// Popup items with a command of their own that changes a picture: swept as
// the menu bar's are, their popup opened by its right click.
struct TPopupSweep {
  const char* Item;
  std::function<void(TMainForm&)> Reach = {};
  const char* Key = nullptr;
  std::function<void(TMainForm&, QWidget*)> Gesture = {};
  const char* Leave = nullptr;
  // Told after the item's name, for a second state it is swept in.
  const char* Variant = nullptr;
  // Its dialog cancelled in place of its Ok.
  bool Cancel = false;
  // The right click that opens its popup, when not the popup's own.
  QMenu* (*Opener)(TMainForm&) = nullptr;
};
const TPopupSweep PopupSweeps[] = {
    // The selection's turns and flips lift its pixels into a new layer.
    {"PopSelTransform_MenuTransformSymHoriz"},
    {"PopSelTransform_MenuTransformSymVerti"},
    {"PopSelTransform_MenuTransform90h"},
    {"PopSelTransform_MenuTransform90a"},
    {"PopSelTransform_MenuTransform180"},
    // The selection made a layer, then distorted or transformed: on any
    // bitmap layer, the background too.
    {"PopSelTransform_MenuCalqueTransformDistort", nullptr, "Return", FrameCorner},
    {"PopSelTransform_MenuCalqueTransformParams"},
    {"PopSelTransform_MenuCalqueTransformDistort", [](TMainForm& F) { MakeCurrent(F, 0); }, "Return", FrameCorner,
     nullptr, "OnTheBackground"},
    {"PopSelTransform_MenuCalqueTransformParams", [](TMainForm& F) { MakeCurrent(F, 0); }, nullptr, nullptr, nullptr,
     "OnTheBackground"},
    // The distortion's start, its right click and its item's click swept
    // (the entries above sweep its Return): the frame shown on the layer
    // made, which holds the layer's step open; left by Escape once it
    // shows, which takes the layer back with its step.
    {"PopSelTransform_MenuCalqueTransformDistort", nullptr, nullptr, nullptr, "Escape", "Start"},
    {"PopSelTransform_MenuCalqueTransformDistort", [](TMainForm& F) { MakeCurrent(F, 0); }, nullptr, nullptr, "Escape",
     "StartOnTheBackground"},
    // Its dialog cancelled once the layer was turned: the layer goes with
    // its step, and the Redo record comes back.
    {"PopSelTransform_MenuCalqueTransformParams", nullptr, nullptr, TurnLayer, nullptr, "Cancelled", true},
    {"PopSelDupliquer"},
    {"PopCalqueVisible"},
    {"PopCalqueVerrou"},
    // Its popup opened on another layer's row, which the right click makes
    // current (the picture's window maximized, so that the panel shows
    // more than the current row).
    {"PopCalqueVisible",
     [](TMainForm& F) {
       F.EnfantActif()->showMaximized();
       ASSERT_TRUE(WaitUntil([&F] { return F.LayerNav()->height() > 300; }));
     },
     nullptr, nullptr, nullptr, "OnAnotherRow", false, OnAnotherRow},
    // Drawn along the path, the editor closed by Escape after it.
    {"PopPathContourRemplir", PathOfFourPoints, nullptr, nullptr, "Escape"},
    // The path editor's commands change the path or, made the selection,
    // the selection: all or nothing though they list no step. Each works on
    // a path of four points, the editor left by Escape after it; those that
    // shape the curves in Bézier mode.
    {"PopPathClosed", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathBezier", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathResetAll", InBezierMode, nullptr, nullptr, "Escape"},
    {"PopPathAntialias", InBezierMode, nullptr, nullptr, "Escape"},
    {"PopPathFlipV", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathFlipH", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathRotate90", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathRotate90a", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathRotate180", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathTransformFree", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathTransformFree", PathOfFourPoints, nullptr, nullptr, "Escape", "Cancelled", true},
    {"PopPathToSel", PathOfFourPoints},
    {"PopPathClear", PathOfFourPoints, nullptr, nullptr, "Escape"},
    {"PopPathFermer", PathOfFourPoints},
};

// Commands that a person finishes after the item's click: the gesture, and
// the key that validates a mode on the view.
struct TFinish {
  const char* Key;
  std::function<void(TMainForm&, QWidget*)> Gesture;
};
const std::map<std::string, TFinish> Finish = {
    {"MenuCalqueTransformDistort", {"Return", FrameCorner}},
    {"MenuCalqueTransformEchelle", {"Return", FrameCorner}},
    {"MenuImageRedim", {nullptr, AllLayersLarger}},
    {"MenuImageAdapter", {nullptr, SmallerLimits}},
    {"MenuImageHorizon", {nullptr, DragTopCursor}},
    {"MenuImagePerspective", {nullptr, DragTopCursor}},
};

// The modes every command is swept in: that allocation failing alone, and
// every one from there on, through the take-back, until the message.
const TAllocFaultMode Modes[] = {TAllocFaultMode::Transient, TAllocFaultMode::Persistent};

// The menu bar's item Name, with what a person does first to reach it and
// to finish it.
TSweepCommand BarCommand(const char* Name) {
  TSweepCommand C;
  C.Item = Name;
  if (const auto R = Reach.find(Name); R != Reach.end()) C.Reach = R->second;
  if (const auto P = FileToPick.find(Name); P != FileToPick.end()) C.File = P->second;
  C.Leave = LeaveOf(Name);
  if (const auto F = Finish.find(Name); F != Finish.end()) {
    C.Key = F->second.Key;
    C.Gesture = F->second.Gesture;
  }
  return C;
}

// The swept items in menu order: leaves of the swept menus (an item that
// opens a submenu is that submenu's path), then the brush stroke.
std::vector<TSweepCommand> Commands() {
  std::set<std::string> Paths;
  for (const auto& [Path, Items] : Tree) Paths.insert(Path);
  std::vector<TSweepCommand> Result;
  for (const auto& [Path, Items] : Tree) {
    if (!InSweptMenu(Path)) continue;
    for (const TItem& I : Items)
      if (!Paths.count(std::string(Path) + " > " + I.Caption) && !LeftOutReason(I.Name))
        Result.push_back(BarCommand(I.Name));
  }
  // The brush with its settings as they come.
  Result.push_back(TSweepCommand{.Stroke = true, .Reach = [](TMainForm& F) { PickTool(F, "BtnPinceau1"); }});
  return Result;
}

// The swept items whose caption says they open a dialog ("..."), less those
// whose dialog is a file's or that a gesture finishes: each swept once more
// with its dialog cancelled, the fault in force from the click to the
// Cancel.
std::vector<TSweepCommand> CancelledCommands() {
  std::set<std::string> Dialogs;
  for (const auto& [Path, Items] : Tree)
    for (const TItem& I : Items)
      if (std::string_view(I.Caption).ends_with("...")) Dialogs.insert(I.Name);
  std::vector<TSweepCommand> Result;
  for (TSweepCommand C : Commands())
    if (C.Item && Dialogs.count(C.Item) && !C.File && !C.Key) {
      C.Cancel = true;
      Result.push_back(C);
    }
  return Result;
}

// The popup sweeps that run.
std::vector<const TPopupSweep*> PopupSweepsRun() {
  std::vector<const TPopupSweep*> Result;
  for (const TPopupSweep& P : PopupSweeps) Result.push_back(&P);
  return Result;
}

// The swept popup items, each with the right click that opens its popup.
std::vector<TSweepCommand> PopupCommands() {
  std::vector<TSweepCommand> Result;
  for (const TPopupSweep* Sweep : PopupSweepsRun()) {
    const TPopupSweep& P = *Sweep;
    TSweepCommand C;
    C.Item = P.Item;
    C.Key = P.Key;
    C.Reach = P.Reach;
    C.Gesture = P.Gesture;
    C.Leave = P.Leave;
    C.Cancel = P.Cancel;
    C.Popup = P.Opener ? P.Opener : PopupOpeners.at(PopupOf(P.Item));
    Result.push_back(C);
  }
  return Result;
}

// Popup items that run a menu bar item's very command, and that item: each
// is shown once to give what its original gives from the same state.
// (The frame's "Valider" is the distortion's validation, its Return.)
const std::map<std::string, const char*> RunsBarCommand = {
    {"PopImgColler", "MenuEditionCollerSel"},
    {"PopImgSelAll", "MenuSelTout"},
    {"PopImgRedim", "MenuImageRedim"},
    {"PopImgZone", "MenuImageZone"},
    {"PopImgAdapter", "MenuImageAdapter"},
    {"PopImgUndo", "MenuEditionUndo"},
    {"PopImgRedo", "MenuEditionRedo"},
    {"PopSelCR", "MenuEditionContourRempl"},
    // The current layer cropped, as the Layer menu's item crops it.
    {"PopSelRecadrer", "MenuCalqueRecadrer"},
    {"PopSelCouper", "MenuEditionCouper"},
    {"PopSelCollerIn1", "MenuEditionCollerIn1"},
    {"PopSelCollerIn2", "MenuEditionCollerIn2"},
    {"PopSelEffacer", "MenuEditionEffacer"},
    {"PopSelInvert", "MenuSelInverser"},
    {"PopSelParams", "MenuSelParams"},
    {"PopSelMasquer", "MenuSelSelection"},
    {"PopFormColler", "MenuEditionCollerImg"},
    {"PopDistorsionValider", "MenuCalqueTransformDistort"},
    {"PopCalqueRenommer", "MenuCalqueRenommer"},
    {"PopCalqueOptions", "MenuCalqueOptions"},
    {"PopCalqueParams", "MenuCalqueParams"},
    {"PopCalqueRedim", "MenuCalqueTransformEchelle"},
    {"PopCalqueDistort", "MenuCalqueTransformDistort"},
    {"PopCalqueTransformParams", "MenuCalqueTransformParams"},
    {"PopCalqueEditAlpha", "MenuCalqueEditAlpha"},
    {"PopEditionCollageAlpha", "MenuEditionCollageAlpha"},
    {"PopCalqueTxtToCalque", "MenuCalqueTxtToCalque"},
    {"PopCalqueFusionOmbre", "MenuCalqueFusionOmbre"},
    {"PopCalqueFusionPrev", "MenuCalqueFusionPrev"},
    {"PopCalqueDupliquer", "MenuCalqueDupliquer"},
    {"PopCalqueSupprimer", "MenuCalqueSupprimer"},
};

// Popups' copies of a submenu of the menu bar, named Prefix_Original, that
// run their original's command.
const char* const CopiedSubmenus[] = {"PopSelForme_", "PopCalqueOrdre_"};

// The original of a popup item that runs a menu bar item's command, or null.
const char* OriginalOf(const std::string& Item) {
  if (const auto R = RunsBarCommand.find(Item); R != RunsBarCommand.end()) return R->second;
  for (const char* Prefix : CopiedSubmenus)
    if (Item.rfind(Prefix, 0) == 0) return Item.c_str() + std::strlen(Prefix);
  return nullptr;
}

// Popup items that change no picture, by name or, ending in '*', by the
// start of their names (less those swept); each with the reason.
const std::map<std::string, const char*> PopupNoChange = {
    {"PopImgEnregistrer", "writes the picture to its file"},
    {"PopImgEnregistrerSous", "writes the picture to a file"},
    {"PopImgFermer", "closes the picture's window"},
    {"PopImgCopier", "copies to the clipboard"},
    {"PopImgCopierFusion", "copies to the clipboard"},
    {"PopSelCopier", "copies to the clipboard"},
    {"PopSelCopierFusion", "copies to the clipboard"},
    {"PopImgForme_*", "picks the next selection's shape: the one shown stays"},
    {"PopSelAucunLissage", "picks how the next selections are smoothed"},
    {"PopSelLisser", "picks how the next selections are smoothed"},
    {"PopSelContourProgressif", "picks how the next selections are smoothed"},
    {"PopSelRatio", "keeps the selection's proportions while it is drawn"},
    {"PopFormNouveau", "opens the dialog of a new picture"},
    {"PopFormOuvrir", "opens pictures from files"},
    {"PopFormFermer", "closes the pictures' windows"},
    {"PopFormReorganiser", "arranges the windows"},
    {"PopFormNumeriser", "takes a picture from a scanner"},
    {"PopZoom*", "zooms the view"},
    {"PopDistorsionRatio", "keeps the frame's proportions while it is dragged"},
    {"PopDistorsionAnnuler", "drops the frame: the layer stays as it was"},
    {"PopPathAjouter", "picks how the path editor's clicks work"},
    {"PopPathSupprimer", "picks how the path editor's clicks work"},
    {"PopPathModif", "picks how the path editor's clicks work"},
    {"PopPathReset", "picks how the path editor's clicks work"},
    {"PopPathDeplacer", "picks how the path editor's clicks work"},
    {"PopPathSymetric", "picks how the control points move when one is dragged"},
    {"PopPathGrid", "shows the grid: the path stays as it was"},
    {"PopPathGridMagnet", "makes the grid pull the points that are placed next"},
    {"PopPathOpen", "reads a path from a file: the fixture has no path file"},
    {"PopPathSave", "writes the path to a file: the path stays as it was"},
};

const char* NoChangeReason(const std::string& Item) {
  for (const auto& [Key, Reason] : PopupNoChange)
    if (Key == Item || (Key.back() == '*' && Item.rfind(Key.substr(0, Key.size() - 1), 0) == 0)) return Reason;
  return nullptr;
}

// Every item of the menu bar is swept or left out with its reason, and the
// sweep lists what it leaves out: a new item is not left out unseen. The
// plug-ins' submenus are checked against the running program's below.
TEST(MenuItems, EachIsSweptOrLeftOutWithItsReason) {
  std::set<std::string> Paths, Items;
  for (const auto& [Path, List] : Tree) Paths.insert(Path);
  int Swept = 0;
  for (const auto& [Path, List] : Tree) {
    const std::string Top = TopOf(Path);
    if (Top.rfind("Pop", 0) == 0) continue;
    const bool InSwept = InSweptMenu(Path);
    for (const TItem& I : List) {
      if (Paths.count(std::string(Path) + " > " + I.Caption)) continue;
      Items.insert(I.Name);
      if (const char* Reason = LeftOutReason(I.Name))
        std::printf("[sweep] leaves out %s > %s: %s\n", Path, I.Caption, Reason);
      else if (InSwept)
        ++Swept;
      else
        ADD_FAILURE() << I.Name << " (" << Path << " > " << I.Caption << ") is neither swept nor left out with a reason";
    }
  }
  // A reason for no item is a stale one.
  for (const auto& [Key, Reason] : LeftOut)
    EXPECT_TRUE(Key.back() == '*' || Items.count(Key)) << Key << " is no item of the menu bar";
  EXPECT_GT(Swept, 200);
}

// Every item of the popups is swept, runs a menu bar item's command, or
// changes no picture: a new item with a command of its own is not left out
// of the sweep unseen.
TEST(PopupItems, EachIsSweptOrRunsABarCommandOrChangesNoPicture) {
  std::set<std::string> Paths;
  for (const auto& [Path, Items] : Tree) Paths.insert(Path);
  std::set<std::string> Swept;
  for (const TPopupSweep& P : PopupSweeps) Swept.insert(P.Item);
  int Seen = 0;
  for (const auto& [Path, Items] : Tree) {
    if (TopOf(Path).rfind("Pop", 0) != 0) continue;
    for (const TItem& I : Items) {
      const std::string Name = I.Name;
      if (Name.rfind("Sep", 0) == 0 || Paths.count(std::string(Path) + " > " + I.Caption)) continue;
      ++Seen;
      // A start of names covers the items not swept.
      const int Kinds = Swept.count(Name)
                            ? 1 + int(OriginalOf(Name) != nullptr) + int(PopupNoChange.count(Name))
                            : int(OriginalOf(Name) != nullptr) + int(NoChangeReason(Name) != nullptr);
      EXPECT_EQ(Kinds, 1) << Name << " (" << Path << "): swept, running a bar item's command, or changing no "
                          << "picture, and one of them only";
      if (const char* Original = OriginalOf(Name)) {
        bool InBar = false;
        for (const auto& [BarPath, BarItems] : Tree)
          for (const TItem& B : BarItems)
            InBar = InBar || (TopOf(BarPath).rfind("Pop", 0) != 0 && Original == std::string(B.Name));
        EXPECT_TRUE(InBar) << Name << "'s original " << Original << " is no item of the menu bar";
      }
    }
  }
  for (const std::string& Name : Swept) EXPECT_FALSE(PopupOf(Name).empty()) << Name << " is in no popup";
  EXPECT_GT(Seen, 0);
}

// Entries greyed in every state a person can reach, or with no dialog to
// cancel in any, by the test's name (a cancelled dialog's ends in
// "_Cancelled"), each with the reason (its enabling rule). Any other entry
// greyed in its fixture, or showing no dialog to cancel there, fails: it
// wants a Reach that makes it run.
const std::map<std::string, const char*> GreyedEverywhere = {
    {"MenuCalqueRenommer_Cancelled",
     "the name is asked in the program's message box, which the sweep's answers take with Ok without showing it: "
     "there is no dialog to cancel in any state (its Ok is swept)"},
};

// A reason for no entry of the table is a stale one.
TEST(GreyedEverywhere, NamesEntriesOfTheTable) {
  std::set<std::string> Entries;
  for (const TSweepCommand& C : Commands()) Entries.insert(C.Name());
  for (const TSweepCommand& C : CancelledCommands()) Entries.insert(C.Name() + "_Cancelled");
  for (const auto& [Entry, Reason] : GreyedEverywhere) EXPECT_TRUE(Entries.count(Entry)) << Entry << " is no entry";
}

class CommandSweepTest : public TSweepHarness, public ::testing::WithParamInterface<TSweepCommand> {};

// Both modes in one test: they share its main window.
TEST_P(CommandSweepTest, IsAllOrNothing) {
  const TSweepCommand& Command = GetParam();
  // Effects that draw random numbers draw the same ones at every run.
  const TFixedRandomize Fixed(7);
  for (TAllocFaultMode Mode : Modes) {
    // A cancelled dialog's opening is swept in the transient mode with its
    // Ok; its Cancel, in the mode that fails every allocation from there.
    if (Command.Cancel && Mode == TAllocFaultMode::Transient) continue;
    const TSweepOutcome Outcome = Sweep(Command, Mode, false);
    switch (Outcome) {
    case TSweepOutcome::Swept:
      std::printf("[sweep] covered %s, %s\n", Command.Name().c_str(), ModeName(Mode).c_str());
      break;
    case TSweepOutcome::NoStep:
      std::printf("[sweep] covered %s, %s: it adds no step, and changes nothing or everything\n",
                  Command.Name().c_str(), ModeName(Mode).c_str());
      break;
    case TSweepOutcome::Greyed:
    case TSweepOutcome::NoDialog: {
      const std::string Test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      const std::string Entry = Test.substr(Test.find('/') + 1);
      const char* Why =
          Outcome == TSweepOutcome::Greyed ? " is greyed in the fixture" : " shows no dialog to cancel in the fixture";
      if (const auto G = GreyedEverywhere.find(Entry); G != GreyedEverywhere.end())
        GTEST_SKIP() << Entry << Why << ", as in every state a person can reach: " << G->second;
      FAIL() << Entry << Why << ", " << ModeName(Mode)
             << ": give it a Reach that makes it run, or list it in GreyedEverywhere with the reason";
    }
    }
  }
}

// A full history drops its oldest record for the new one: a command that
// fails gives it back. One command of each kind of record.
const TSweepCommand InFullHistory[] = {{.Item = "MenuFiltreFlou"},      {.Item = "MenuFiltreFlouGauss"}, {.Item = "MenuCalqueSupprimer"},
                                       {.Item = "MenuCalqueDupliquer"}, {.Item = "MenuImageRot90_2"},    {.Item = "MenuCalqueFusionAll"}};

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

INSTANTIATE_TEST_SUITE_P(Cancelled, CommandSweepTest, ::testing::ValuesIn(CancelledCommands()),
                         [](const ::testing::TestParamInfo<TSweepCommand>& Info) {
                           return Info.param.Name() + "_Cancelled";
                         });

INSTANTIATE_TEST_SUITE_P(Popups, CommandSweepTest, ::testing::ValuesIn(PopupCommands()),
                         [](const ::testing::TestParamInfo<TSweepCommand>& Info) {
                           const TPopupSweep& P = *PopupSweepsRun().at(Info.index);
                           return Info.param.Name() + (P.Variant ? std::string("_") + P.Variant : std::string());
                         });


// The popup items that run a menu bar item's command, by name.
std::vector<std::string> PopupCopies() {
  std::vector<std::string> Result;
  for (const auto& [Path, Items] : Tree)
    if (TopOf(Path).rfind("Pop", 0) == 0)
      for (const TItem& I : Items)
        if (OriginalOf(I.Name)) Result.push_back(I.Name);
  return Result;
}

// Copies the popups' building makes that pass their click to their
// original's item (its trigger): its very command, swept through the bar.
const char* const PassedOnCopies[] = {"PopCalqueOrdre_"};

// The popup item Name that runs its original's command, as a person runs
// it: its popup opened by its right click, the original's reach and
// finish; the frame's "Valider" clicked once the frame was dragged.
TSweepCommand PopupCopy(const std::string& Name, const char* Item) {
  TSweepCommand Copy = BarCommand(OriginalOf(Name));
  Copy.Item = Item;
  Copy.Popup = PopupOpeners.at(PopupOf(Name));
  if (Name == "PopDistorsionValider") {
    Copy.Reach = DistortionDragged;
    Copy.Key = nullptr;
    Copy.Gesture = nullptr;
  }
  // Its Undo and Redo move through the history: swept alone.
  Copy.Alone = Name == "PopImgUndo" || Name == "PopImgRedo";
  return Copy;
}

// The popup items that run their original's command from a handler of
// their own (their own connection, their own sender: a crop of the layer,
// not of the picture; the shown selection's shape, not the next one's):
// swept as the menu bar's items, their popup opened by its right click.
std::vector<TSweepCommand> PopupCopyCommands() {
  // The names live as long as the table: the commands keep their address.
  static std::vector<std::string> Names;
  if (Names.empty())
    for (const std::string& Name : PopupCopies())
      if (std::none_of(std::begin(PassedOnCopies), std::end(PassedOnCopies),
                       [&](const char* Prefix) { return Name.rfind(Prefix, 0) == 0; }))
        Names.push_back(Name);
  std::vector<TSweepCommand> Result;
  for (const std::string& Name : Names) Result.push_back(PopupCopy(Name, Name.c_str()));
  return Result;
}

INSTANTIATE_TEST_SUITE_P(PopupCopies, CommandSweepTest, ::testing::ValuesIn(PopupCopyCommands()), ParamName);

// The popup copies that start a mode on the view, which a key validates
// (the entries above sweep that key): their start, the right click and the
// item's click swept, the mode left by Escape once it shows.
std::vector<TSweepCommand> PopupStartCommands() {
  std::vector<TSweepCommand> Result;
  for (TSweepCommand C : PopupCopyCommands())
    if (C.Key) {
      C.Key = nullptr;
      C.Gesture = nullptr;
      C.Leave = "Escape";
      Result.push_back(C);
    }
  return Result;
}

INSTANTIATE_TEST_SUITE_P(PopupStarts, CommandSweepTest, ::testing::ValuesIn(PopupStartCommands()),
                         [](const ::testing::TestParamInfo<TSweepCommand>& Info) { return Info.param.Name() + "_Start"; });

class PopupCopyTest : public TSweepHarness, public ::testing::WithParamInterface<std::string> {};

// The item clicked in its popup gives the document and the history that its
// original gives from the same fixture, clicked through the menu bar (its
// dialog's Ok clicked, a value changed first when the default values change
// nothing; the distortion frame dragged and validated): a copy given a
// command of its own, which the sweep would not see, fails here.
TEST_P(PopupCopyTest, GivesWhatItsOriginalGives) {
  const std::string Name = GetParam();
  const TFixedRandomize Fixed(7);
  TSweepCommand Original = BarCommand(OriginalOf(Name));
  // The layer popup picks the layer tool as it opens (which hides the
  // selection): its original runs with that tool picked too.
  if (PopupOf(Name) == "PopCalque")
    Original.Reach = [Then = Original.Reach](TMainForm& F) {
      if (Then) Then(F);
      F.ToolHooks()->SetTool(13);
    };
  const TSweepCommand Copy = PopupCopy(Name, Name.c_str());
  const TReference Bar = Reference(Original, false);
  ASSERT_FALSE(HasFailure());
  const TSweepState Expected = TSweepState::Of(*Form);
  const TReference Popup = Reference(Copy, false);
  ASSERT_FALSE(HasFailure());
  // Greyed both, or both run (the current shape's item is greyed).
  ASSERT_EQ(Popup.Run.Reports < 0, Bar.Run.Reports < 0) << Name << " and " << Original.Item << ": one greyed";
  EXPECT_EQ(TSweepState::Of(*Form).Diff(Expected, false), "") << Name << " gives another result than " << Original.Item;
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupCopyTest, ::testing::ValuesIn(PopupCopies()),
                         [](const ::testing::TestParamInfo<std::string>& Info) { return Info.param; });

// ---- The plug-ins' items ------------------------------------------------------------

// The items the installed plug-ins add, by the captions a person reads:
// the 8BF plug-in in its category's submenu, on a packed copy of the
// selection and, without one, on the layer's own pixels; the modules'
// filter and image command.
const TSweepCommand PluginItems[] = {
    {.Item = "Plugin8bfInvert", .Captions = "Filtre > 8BF > Test > Invert"},
    {.Item = "Plugin8bfInvertWithoutSelection",
     .Reach = [](TMainForm& F) { F.MasquerSelection(); },
     .Captions = "Filtre > 8BF > Test > Invert"},
    {.Item = "ModuleInverser", .Captions = "Filtre > Module externe > Inverser..."},
    // The image command of the services' test module works on a picture of
    // one layer: it puts a smaller background in and sets the resolution
    // and the colour count through the services.
    {.Item = "ModuleEssaiDesServices", .Reach = MergeLayers, .Captions = "Image > Module externe > Essai des services"},
};

// The submenus the program fills with the plug-ins' and the modules'
// items in the menus the sweep covers.
const char* const PluginSubmenus[] = {"MenuFiltre8bf", "MenuPluginFiltre", "MenuPluginImage"};

// The main window started with what a person installs in its module
// folder: the 8BF host library with one plug-in (a text file the test host
// reads: category, name, what it does), a module whose filter inverts the
// work rectangle and one whose image command calls the services. All are C
// libraries of their own, loaded into the program for each run: what they
// allocate is not the program's, and the sweep's count covers the
// program's side (the bridge, the modules' services, the undo record, the
// pixels written back).
class TPluginHarness : public TSweepHarness {
protected:
  void SetUp() override {
    TSweepHarness::SetUp();
    const QString Folder = Path(QStringLiteral("Plugins_64"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    ASSERT_TRUE(QFile::link(QStringLiteral(LUMA_8BF_HOST), Folder + QStringLiteral("/8bf_64.lml")));
    ASSERT_TRUE(QFile::link(QStringLiteral(LUMA_FILTER_MODULE), Folder + QStringLiteral("/Inverser.lml")));
    ASSERT_TRUE(QFile::link(QStringLiteral(LUMA_IMAGE_MODULE), Folder + QStringLiteral("/Services.lml")));
    QFile Plugin(Folder + QStringLiteral("/Invert.8bf"));
    ASSERT_TRUE(Plugin.open(QIODevice::WriteOnly));
    ASSERT_EQ(Plugin.write("Test\nInvert\ninvert\n"), 19);
  }
};

// The plug-ins' submenus of the running program show the table's items and
// only those: an item that vanishes, or one added unswept, fails here.
class PluginMenusTest : public TPluginHarness {};

TEST_F(PluginMenusTest, ShowTheSweptItemsAndNoOthers) {
  MakeFixture(false);
  ASSERT_FALSE(HasFailure());
  std::set<QAction*> Shown;
  std::function<void(QMenu*)> Leaves = [&](QMenu* Menu) {
    for (QAction* A : Menu->actions()) {
      if (!A->isVisible() || A->isSeparator()) continue;
      if (A->menu())
        Leaves(A->menu());
      else
        Shown.insert(A);
    }
  };
  for (const char* Name : PluginSubmenus)
    if (QMenu* Menu = Form->MenuNamed(QString::fromLatin1(Name)); Menu->menuAction()->isVisible()) Leaves(Menu);
  std::set<QAction*> Swept;
  for (const TSweepCommand& C : PluginItems) {
    QAction* Item = MenuItemAt(*Form, QString::fromUtf8(C.Captions));
    EXPECT_NE(Item, nullptr) << C.Captions << " is not shown";
    Swept.insert(Item);
  }
  for (QAction* A : Shown)
    EXPECT_TRUE(Swept.count(A)) << ShownCaption(A->text()).toStdString() << " is not swept";
  EXPECT_EQ(Shown, Swept);
}

// Each is swept as the menus' items are; greyed in the fixture, it fails.
class PluginSweepTest : public TPluginHarness, public ::testing::WithParamInterface<TSweepCommand> {};

TEST_P(PluginSweepTest, IsAllOrNothing) {
  const TFixedRandomize Fixed(7);
  for (TAllocFaultMode Mode : Modes) ASSERT_EQ(Sweep(GetParam(), Mode, false), TSweepOutcome::Swept);
  std::printf("[sweep] covered %s\n", GetParam().Name().c_str());
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginSweepTest, ::testing::ValuesIn(PluginItems), ParamName);

} // namespace

TSweepCommand SweptCommand(const std::string& Name) {
  for (const TSweepCommand& C : Commands())
    if (C.Name() == Name) return C;
  ADD_FAILURE() << Name << " is no entry of the command sweep";
  return {};
}
