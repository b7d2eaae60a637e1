// The gestures that change a picture are all or nothing when memory runs
// out, as the menus' commands are (CommandSweepTest): each tool of the tool
// palette with its own gesture on the view, the layer tool's drag and keys,
// the layers panel's drag, the palette's layer options, a text layer's
// options from its double click, the filter bar's quick adjustments, the
// jumps of the history's list, the picture browser's uses of a file, a
// file dropped on the picture and the bridge's layer coming back. Each is
// driven as the window system delivers it, the fault in force from its
// first event to its last; then its Undo and its Redo are swept as a
// command's.
#include "SweepGestures.h"
#include "SweepHarness.h"
#include "SweepTables.h"

#include "document/Calque.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/MyImageLayeredView.h"
#include "raster/RandomGen.h"
#include "support/FileDrop.h"
#include "support/WaitFor.h"
#include "support/WindowClick.h"
#include "tools/ui/Outils.h"
#include "tools/ui/StrokeTools.h"
#include "tools/ui/Text.h"
#include "ui/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// One gesture of the table: what a person does first, unarmed (Reach once
// in each fixture, after the tool button Tool is clicked; Ready before each
// run), then the gesture itself (Drive, or the key Key).
struct TGesture {
  const char* Name;
  // The layer made current first (the tool's palette page follows the
  // layer's commands), then the tool picked.
  void (*Layer)(TMainForm&) = nullptr;
  const char* Tool = nullptr;
  std::function<void(TMainForm&)> Reach = {}, Ready = {}, Drive = {};
  const char* Key = nullptr;
  // It moves through the history: swept alone (TSweepCommand::Alone).
  bool Alone = false;
  // It changes the selection only, which lists no step.
  bool SelectionOnly = false;
  // It changes what lists no step (the pattern, a mode on the view), in
  // both modes.
  bool ListsNoStep = false;
};

// The points of the fixture's picture the gestures use: the current layer
// (Calque A) covers (3, 2)-(16, 11), the selection (2, 2)-(20, 13).
constexpr TPoint Inside{6, 5}, Through{9, 7}, Far{14, 9};

void Stroke(TMainForm& F) { DragOnView(F, {Inside, Through, Far}); }
void Click(TMainForm& F) { DragOnView(F, {Inside}); }
void Hold(TMainForm& F) { HoldOnView(F, Inside, Far); }

// The palette's check box Name ticked, unless an earlier fixture of the
// same window ticked it (it stays).
void Tick(TMainForm& F, const char* Name) {
  if (!F.Palette()->Control<QCheckBox>(Name)->isChecked()) ClickPaletteControl(F, Name);
}

// A new selection is drawn where none is shown (a press in a selection
// moves it), at least 8 pixels of the view on each side.
void NoSelection(TMainForm& F) { F.MasquerSelection(); }
void Frame(TMainForm& F) { DragOnView(F, {TPoint{3, 2}, Through, TPoint{15, 13}}); }

// The selection tool's ellipse, with "Contour" and "Remplir" ticked, drawn
// where no selection is shown.
void Shapes(TMainForm& F) {
  ClickPaletteControl(F, "TB1");
  for (const char* Box : {"CBContour", "CBRemplir"}) Tick(F, Box);
  NoSelection(F);
}

// The selection kept as the pattern (Édition > "Motif"), and the palette's
// "Motif" box Box ticked.
std::function<void(TMainForm&)> KeepPattern(const char* Box) {
  return [Box](TMainForm& F) {
    F.MenuItem("MenuEditionMotif")->trigger();
    Tick(F, Box);
  };
}

// The clone's source: a click with Ctrl held, as the palette asks.
void CloneSource(TMainForm& F) {
  QWindow* Window = F.windowHandle();
  QTest::keyPress(Window, Qt::Key_Control);
  DragOnView(F, {TPoint{12, 8}}, Qt::ControlModifier);
  QTest::keyRelease(Window, Qt::Key_Control);
}

// A stroke across a layer that covers the picture, inside the fixture's
// selection: at the sizes the entries pick (a radius of 3), each move
// reaches beyond the footprint of the press and of the moves before it.
constexpr TPoint From{4, 4}, Via{9, 6}, Past{14, 8}, To{18, 10};
void Across(TMainForm& F) { DragOnView(F, {From, Via, Past, To}); }
void AcrossRight(TMainForm& F) { DragOnView(F, {From, Via, Past, To}, {}, Qt::RightButton); }
void HoldAcross(TMainForm& F) { HoldOnView(F, From, To); }
void HoldAcrossRight(TMainForm& F) { HoldOnView(F, From, To, Qt::RightButton); }
void ClickVia(TMainForm& F) { DragOnView(F, {Via}); }
void ClickViaRight(TMainForm& F) { DragOnView(F, {Via}, {}, Qt::RightButton); }

// The picture resampled to Width, every layer with it (Image >
// "Redimensionner...", the proportions kept), no selection shown.
void ResampledTo(TMainForm& F, int Width) {
  SizedInDialog(F, "MenuImageRedim", Width, 0);
  ASSERT_EQ(F.LeFond().Height(), Width * 2 / 3);
  NoSelection(F);
}
// 96 x 64: there the deform's least radius (20) is smaller than the
// picture, and a drag from (20, 20) to (76, 44) leaves the press's
// footprint.
void LargerPicture(TMainForm& F) { ResampledTo(F, 96); }
constexpr TPoint DeformFrom{20, 20}, DeformVia{48, 32}, DeformTo{76, 44};
void DeformAcross(TMainForm& F) { DragOnView(F, {DeformFrom, DeformVia, DeformTo}); }
void DeformAcrossRight(TMainForm& F) { DragOnView(F, {DeformFrom, DeformVia, DeformTo}, {}, Qt::RightButton); }

// The nozzle's frames run on from stroke to stroke: each run starts from
// its first, as the run with memory enough did.
void FirstNozzleFrame(TMainForm& F) { F.StrokeTools()->SetNozzleCount({}); }

// The picture's window maximized, so that the layers panel shows every
// row.
void ShowEveryRow(TMainForm& F) {
  F.EnfantActif()->showMaximized();
  ASSERT_TRUE(WaitUntil([&F] { return F.LayerNav()->height() > 300; }));
}

// The background made current by a click on its row in the layers panel,
// the panel scrolled down to it by its arrow (the picture's window keeps
// its size: a larger view takes longer to paint at every run).
void OnBackground(TMainForm& F) {
  for (QToolButton* Arrow : F.LayerNav()->findChildren<QToolButton*>())
    for (int I = 0; I < 8 && Arrow->arrowType() == Qt::DownArrow && Arrow->isVisible() && Arrow->isEnabled(); ++I)
      ClickThroughWindow(Arrow);
  ClickThroughWindow(F.LayerNav(), LayerRow(F, 0));
  ASSERT_EQ(F.Image().LayerIndex(), 0);
}
// A copy of the background with transparency, current: Calque >
// "Dupliquer", then Transparence > "Dégradé transparent" > "Radial". It
// covers the picture, and the tools draw on its transparency too.
void OnTransparency(TMainForm& F) {
  OnBackground(F);
  F.MenuItem("MenuCalqueDupliquer")->trigger();
  F.MenuItem("MenuCalqueDegradeRadial1")->trigger();
  const TLayerItem* Copy = F.Image().CurrentLayer();
  ASSERT_EQ(F.Image().LayerIndex(), 1);
  ASSERT_FALSE(Copy->Mask().Empty());
  ASSERT_EQ(Copy->BoundsRect(), (TRect{0, 0, F.LeFond().Width(), F.LeFond().Height()}));
}
// The palette's size Spin picked from its presets (Preset), then Then.
std::function<void(TMainForm&)> Sized(const char* Spin, const char* Preset, std::function<void(TMainForm&)> Then = {}) {
  return [=](TMainForm& F) {
    PickPreset(F, Spin, Preset);
    if (Then) Then(F);
  };
}

// The filter bar's button Name clicked.
std::function<void(TMainForm&)> FilterBarClick(const char* Name) {
  return [Name](TMainForm& F) {
    QToolBar* Bar = F.ToolBar(3);
    ClickThroughWindow(Bar->widgetForAction(Bar->findChild<QAction*>(QString::fromLatin1(Name))));
  };
}

// The history's list opened (Édition > "Historiques..."); then its row Row
// picked and the jump clicked. The list stays open: the harness reads the
// row it marks then, and closes it by its Ok.
void OpenHistory(TMainForm& F) {
  F.MenuItem("MenuEditionHistoriques")->trigger();
  ASSERT_TRUE(WaitUntil([] { return ShownDialog("HistoForm") != nullptr; }));
}
std::function<void(TMainForm&)> JumpTo(int Row) {
  return [Row](TMainForm&) {
    QWidget* Dialog = ShownDialog("HistoForm");
    auto* List = Dialog->findChild<QListWidget*>(QStringLiteral("List"));
    ClickThroughWindow(List->viewport(), List->visualItemRect(List->item(Row)).center());
    ClickThroughWindow(Dialog->findChild<QPushButton*>(QStringLiteral("BUndoRedo")));
  };
}

// A history whose jump can stop half way: a stroke of the brush past
// Calque A's edge, which grows the layer (its Undo makes the blocks of the
// old size again, and so can fail), between the fixture's negative and
// another (the blur's Redo record dropped).
void GrownBetweenNegatives(TMainForm& F) {
  PickTool(F, "BtnPinceau1");
  DragOnView(F, {Inside, TPoint{21, 14}});
  F.MenuItem("MenuReglageNegatif")->trigger();
  ASSERT_EQ(F.ListeUndo().Count(), 3);
  ASSERT_NE(F.Image().Layers()[1].Bitmap().Width(), 14);
}

// The text layer's row (current) double-clicked in the layers panel: its
// dialog shows; "Lu" typed at the end of its text, then its Ok.
void TextLayerOptions(TMainForm& F) {
  // The panel reads the row under the pointer.
  TLayerNavigator* Nav = F.LayerNav();
  const QPoint Row = LayerRow(F, 3);
  QCursor::setPos(Nav->mapToGlobal(Row));
  DoubleClickThroughWindow(Nav, Row);
  auto* Dialog = static_cast<TTextForm*>(ShownDialog("TextForm"));
  if (!Dialog) return;
  ClickThroughWindow(Dialog->Memo);
  QTest::keyClick(Dialog->Memo, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(Dialog->Memo, QStringLiteral("Lu"));
  ClickThroughWindow(Dialog->BOk);
  // A failed Ok leaves the dialog, which a person then cancels.
  if (Dialog->isVisible()) ClickThroughWindow(Dialog->BAnnuler);
}

// The picture browser shown on the data folder Folder (the fixture's data
// folders each hold a copy of the picked picture, the selections' one of
// the picked shape), File's thumbnail in view; or on the home folder.
std::function<void(TMainForm&)> BrowserOn(QString TDataFolders::*Folder, const char* File) {
  return [Folder, File](TMainForm& F) {
    const QString Dir = Folder ? F.DataFolders().*Folder : QDir::homePath();
    ShowBrowserOn(F, Dir, QDir(Dir).filePath(QString::fromLatin1(File)));
  };
}
std::function<void(TMainForm&)> BrowserUse(const char* Item, const char* Dialog = nullptr) {
  return [Item, Dialog](TMainForm& F) { UseFromBrowser(F, Item, Dialog); };
}

// The picked picture as a file manager's drag carries it: made unarmed,
// once for the window, which owns it.
QPointer<QMimeData> Dragged;
void DragOfPickedPicture(TMainForm& F) {
  if (Dragged) return;
  Dragged = new QMimeData;
  Dragged->setParent(&F);
  SetDraggedFiles(*Dragged, {TSweepHarness::PickedFile("picture.png")});
}
// That drag dropped on the middle of the open picture.
void DropOnPicture(TMainForm& F) {
  TMyImageLayeredView* View = F.EnfantActif()->Image;
  const TPoint At = View->BmpToClient(TPoint{12, 8});
  DropThroughWindow(View->viewport(), {At.X, At.Y}, *Dragged);
}

// The menu bar's item Name clicked: triggered from a posted event, as the
// menu's release triggers it (the menus' own handling is Qt's), the test's
// posting not counted.
std::function<void(TMainForm&)> MenuClick(const char* Name) {
  return [Name](TMainForm& F) {
    bool Ran = false;
    {
      const TAllocFaultPause Mine;
      F.RefreshMenuStates();
      QAction* Item = F.MenuItem(QString::fromLatin1(Name));
      QMetaObject::invokeMethod(
          Item,
          [Item, &Ran] {
            Ran = true;
            Item->trigger();
          },
          Qt::QueuedConnection);
    }
    EXPECT_TRUE(WaitUntil([&Ran] { return Ran; }));
  };
}

// The bottom right corner of the layer's frame dragged outward.
void FrameCorner(TMainForm& F) { DragLayerFrameCorner(F, 5, 4); }

// The layer's frame shown by the item Name, unless a run before left it.
std::function<void(TMainForm&)> FrameOf(const char* Name) {
  return [Name](TMainForm& F) {
    if (!F.VerticesSel) F.MenuItem(QString::fromLatin1(Name))->trigger();
    ASSERT_TRUE(F.VerticesSel);
  };
}

const TGesture Gestures[] = {
    // The selection tool: a rectangle drawn; with "Contour" and "Remplir"
    // ticked (ticked by an earlier fixture of the same window, they stay),
    // an ellipse drawn is outlined and filled on the layer.
    {.Name = "SelectionTool", .Tool = "BtnSel", .Reach = NoSelection, .Drive = Frame, .SelectionOnly = true},
    {.Name = "SelectionToolShapes", .Tool = "BtnSel", .Reach = Shapes, .Drive = Frame},
    // The magic wand where no selection shows (a press in one moves it),
    // on a band of the background, 7 x 5 pixels of one colour: its fill
    // walks five rows, its seeds' stack growing on the way.
    {.Name = "MagicWand",
     .Layer = OnBackground,
     .Tool = "BtnMagic",
     .Reach = NoSelection,
     .Drive = ClickVia,
     .SelectionOnly = true},
    {.Name = "LineTool", .Tool = "BtnLigne", .Drive = Stroke},
    {.Name = "FillTool", .Tool = "BtnRemplir", .Drive = Click},
    // The airbrush and the deform tool paint again while the button is
    // held still, from their repeat timer.
    {.Name = "Airbrush", .Tool = "BtnAero", .Drive = Hold},
    {.Name = "AdvancedBrush", .Tool = "BtnPinceau2", .Drive = Stroke},
    {.Name = "Eraser", .Tool = "BtnGomme", .Drive = Stroke},
    {.Name = "DropTool", .Tool = "BtnGoutte", .Drive = Stroke},
    {.Name = "FingerTool", .Tool = "BtnDoigt", .Drive = Stroke},
    {.Name = "CloneTool", .Tool = "BtnTampon", .Ready = CloneSource, .Drive = Stroke},
    // The selection kept as the pattern, "Motif" ticked (ticked by an
    // earlier fixture of the same window, it stays).
    {.Name = "PatternClone", .Tool = "BtnTampon", .Reach = KeepPattern("CBTamponMotif"), .Drive = Stroke},
    {.Name = "RetouchTool", .Tool = "BtnRetouche", .Drive = Stroke},
    {.Name = "DeformTool", .Tool = "BtnDeform", .Drive = Hold},
    {.Name = "ArtBrush", .Tool = "BtnArt", .Drive = Stroke},
    {.Name = "NozzleTool", .Tool = "BtnNozzle", .Ready = FirstNozzleFrame, .Drive = Stroke},
    // Each painting tool on a layer that covers the picture, where its step
    // saves the region it changes, not the whole layer it grows: the
    // background (the brush with the right button), or a copy of it with
    // transparency, drawn on too. The palette's options a person uses
    // ride along: the line's styles and arrows, the pattern fill.
    {.Name = "BrushOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnPinceau1",
     .Reach = Sized("SERBrush", "3"),
     .Drive = AcrossRight},
    {.Name = "AdvancedBrushOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnPinceau2",
     .Reach = Sized("SEBrushTaille", "25%  (1:4)"),
     .Drive = Across},
    {.Name = "AdvancedBrushRightOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnPinceau2",
     .Reach = Sized("SEBrushTaille", "25%  (1:4)"),
     .Drive = AcrossRight},
    {.Name = "EraserOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnGomme",
     .Reach = Sized("SERBrush", "3"),
     .Drive = Across},
    // Without an alpha mask the eraser paints the secondary colour.
    {.Name = "EraserOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnGomme",
     .Reach = Sized("SERBrush", "3"),
     .Drive = Across},
    // Held: its repeat timer paints between the moves.
    {.Name = "AirbrushOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnAero",
     .Reach = Sized("SERAero", "3"),
     .Drive = HoldAcross},
    {.Name = "AirbrushRightOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnAero",
     .Reach = Sized("SERAero", "3"),
     .Drive = HoldAcrossRight},
    {.Name = "DropOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnGoutte",
     .Reach = Sized("SERGoutte", "3"),
     .Drive = Across},
    {.Name = "FingerOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnDoigt",
     .Reach = Sized("SERDoigt", "3"),
     .Drive = Across},
    {.Name = "CloneOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnTampon",
     .Reach = Sized("SERTampon", "3"),
     .Ready = CloneSource,
     .Drive = Across},
    {.Name = "PatternCloneOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnTampon",
     .Reach = Sized("SERTampon", "3", KeepPattern("CBTamponMotif")),
     .Drive = Across},
    {.Name = "RetouchOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnRetouche",
     .Reach = Sized("SERRetouche", "3"),
     .Drive = Across},
    // Its least radius on a larger picture; dragged (its timer is swept on
    // the small layer). The right button pushes the other way.
    {.Name = "DeformOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnDeform",
     .Reach = Sized("SERDeform", "20", LargerPicture),
     .Drive = DeformAcross},
    {.Name = "DeformRightOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnDeform",
     .Reach = Sized("SERDeform", "20", LargerPicture),
     .Drive = DeformAcrossRight},
    {.Name = "ArtBrushOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnArt",
     .Reach = Sized("SERArt", "3"),
     .Drive = Across},
    {.Name = "NozzleOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnNozzle",
     .Reach = Sized("SENozTaille", "50%  (1:2)"),
     .Ready = FirstNozzleFrame,
     .Drive = Across},
    // A wide line of two colours with an arrow at its end; a line brush's
    // style with arrows at both ends, on the transparency.
    {.Name = "LineOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnLigne",
     .Reach = Sized("SELineWidth", "5",
                    [](TMainForm& F) {
                      PickListRow(F, "CBLineStyle", 1);
                      Tick(F, "CBFleche2");
                    }),
     .Drive = Across},
    {.Name = "LineOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnLigne",
     .Reach = Sized("SELineWidth", "3",
                    [](TMainForm& F) {
                      PickListRow(F, "CBLineStyle", 3);
                      Tick(F, "CBFleche1");
                    }),
     .Drive = Across},
    // A line brush's style 3 wide with arrows at both ends, on a picture
    // resampled to 48 x 32 and wholly selected (Sélection > "Tout"): the
    // line needs 24 pixels for its arrows, which reach 8 pixels and a half
    // to each side of it, and its step saves its rectangle grown by the
    // margin they need, less than the selection.
    {.Name = "BrushLineArrowsInsideSelection",
     .Layer =
         [](TMainForm& F) {
           OnBackground(F);
           ResampledTo(F, 48);
           F.MenuItem("MenuSelTout")->trigger();
         },
     .Tool = "BtnLigne",
     .Reach = Sized("SELineWidth", "3",
                    [](TMainForm& F) {
                      PickListRow(F, "CBLineStyle", 3);
                      Tick(F, "CBFleche1");
                    }),
     .Drive = [](TMainForm& F) { DragOnView(F, {TPoint{8, 16}, TPoint{24, 16}, TPoint{40, 16}}); }},
    // A thin line without arrows inside the selection: its step saves less
    // than the selection's rectangle.
    {.Name = "LineInsideSelection",
     .Layer = OnBackground,
     .Tool = "BtnLigne",
     .Drive = [](TMainForm& F) { DragOnView(F, {TPoint{8, 6}, TPoint{13, 8}}); }},
    // The selection kept as the pattern, "Motif" ticked.
    {.Name = "PatternFillOnBackground",
     .Layer = OnBackground,
     .Tool = "BtnRemplir",
     .Reach = KeepPattern("CBMotifRemplir"),
     .Drive = ClickVia},
    {.Name = "FillOnTransparency", .Layer = OnTransparency, .Tool = "BtnRemplir", .Drive = ClickVia},
    {.Name = "FillRightOnBackground", .Layer = OnBackground, .Tool = "BtnRemplir", .Drive = ClickViaRight},
    // An ellipse drawn inside the layer, outlined and filled.
    {.Name = "SelectionShapesOnTransparency",
     .Layer = OnTransparency,
     .Tool = "BtnSel",
     .Reach = Shapes,
     .Drive = Frame},
    // The layer tool: the current layer dragged from a point no layer above
    // it covers (a press picks the layer under it), and moved by an arrow
    // key.
    {.Name = "LayerToolDrag",
     .Tool = "BtnLayer",
     .Drive =
         [](TMainForm& F) {
           DragOnView(F, {TPoint{15, 3}, TPoint{13, 5}, TPoint{11, 7}});
         }},
    {.Name = "LayerToolArrowKey", .Tool = "BtnLayer", .Key = "Right"},
    // The layers panel: Calque A's row dragged onto Calque B's (the layers
    // reordered), the picture's window maximized so that the panel shows
    // every row. The palette's layer page: visible, locked, the opacity
    // picked from its presets, the blend mode.
    {.Name = "LayersPanelDrag", .Reach = ShowEveryRow, .Drive = [](TMainForm& F) { DragRow(F, 1, 2); }},
    {.Name = "LayerVisible", .Tool = "BtnLayer", .Drive = [](TMainForm& F) { ClickPaletteControl(F, "CBVisible"); }},
    {.Name = "LayerLocked", .Tool = "BtnLayer", .Drive = [](TMainForm& F) { ClickPaletteControl(F, "CBLocked"); }},
    {.Name = "LayerOpacity",
     .Tool = "BtnLayer",
     .Reach = [](TMainForm& F) { MakeMenuPicker(F, "50%"); },
     .Drive =
         [](TMainForm& F) { PickFromList(F, F.Palette()->Control<TSpinEdit2>("SELayerAlpha")->DropButton(), "50%"); }},
    {.Name = "LayerBlendMode",
     .Tool = "BtnLayer",
     .Reach = [](TMainForm& F) { MakeMenuPicker(F, "Produit"); },
     .Drive = [](TMainForm& F) { PickFromList(F, F.Palette()->Control<QWidget>("EdiLayerMode"), "Produit"); }},
    {.Name = "TextLayerOptions",
     .Reach = [](TMainForm& F) { ClickThroughWindow(F.LayerNav(), LayerRow(F, 3)); },
     .Drive = TextLayerOptions},
    // The filter bar's quick adjustments; the opposite button of the step
    // just made takes that step back.
    {.Name = "FilterBarLumMoins", .Drive = FilterBarClick("BtnLumMoins")},
    {.Name = "FilterBarLumPlus", .Drive = FilterBarClick("BtnLumPlus")},
    {.Name = "FilterBarColMoins", .Drive = FilterBarClick("BtnColMoins")},
    {.Name = "FilterBarColPlus", .Drive = FilterBarClick("BtnColPlus")},
    {.Name = "FilterBarCtrMoins", .Drive = FilterBarClick("BtnCtrMoins")},
    {.Name = "FilterBarCtrPlus", .Drive = FilterBarClick("BtnCtrPlus")},
    {.Name = "FilterBarGamMoins", .Drive = FilterBarClick("BtnGamMoins")},
    {.Name = "FilterBarGamPlus", .Drive = FilterBarClick("BtnGamPlus")},
    {.Name = "FilterBarOpposite",
     .Reach = FilterBarClick("BtnLumPlus"),
     .Drive = FilterBarClick("BtnLumMoins"),
     .Alone = true},
    // The modes on the view, which list no step until validated (their
    // validation, Return, is swept with their items): the current layer's
    // frame shown by its item's click, and its corner dragged. The frame
    // hides the selection as it shows: for the drag, none is shown first,
    // so that the history walked from the fixture is the one the frame
    // starts from.
    {.Name = "DistortionStart", .Drive = MenuClick("MenuCalqueTransformDistort"), .ListsNoStep = true},
    {.Name = "ScaleStart", .Drive = MenuClick("MenuCalqueTransformEchelle"), .ListsNoStep = true},
    {.Name = "DistortionFrameDrag",
     .Reach = NoSelection,
     .Ready = FrameOf("MenuCalqueTransformDistort"),
     .Drive = FrameCorner,
     .ListsNoStep = true},
    {.Name = "ScaleFrameDrag",
     .Reach = NoSelection,
     .Ready = FrameOf("MenuCalqueTransformEchelle"),
     .Drive = FrameCorner,
     .ListsNoStep = true},
    // The path editor's mouse work: its last point added by a click, a point
    // dragged (a press on a point grabs it), a point deleted by a click with
    // Shift held.
    {.Name = "PathAddPoint",
     .Reach = [](TMainForm& F) { PathOfPoints(F, 3); },
     .Drive = [](TMainForm& F) { DragOnView(F, {PathPoints[3]}); },
     .ListsNoStep = true},
    {.Name = "PathDragPoint",
     .Reach = PathOfFourPoints,
     .Drive = [](TMainForm& F) { DragOnView(F, {PathPoints[1], TPoint{19, 5}, TPoint{16, 8}}); },
     .ListsNoStep = true},
    {.Name = "PathDeletePoint",
     .Reach = PathOfFourPoints,
     .Drive = [](TMainForm& F) { DragOnView(F, {PathPoints[2]}, Qt::ShiftModifier); },
     .ListsNoStep = true},
    // The picture browser's right click on a thumbnail > Action: the file
    // opened as a layer, as the texture (its dialog's Ok), with the mask
    // overlay (its dialog's Ok), as the pattern, as the selection's shape.
    {.Name = "BrowserLayer", .Ready = BrowserOn(nullptr, "picture.png"), .Drive = BrowserUse("MenuActionCalque")},
    {.Name = "BrowserTexture",
     .Ready = BrowserOn(&TDataFolders::TextureDir, "picture.png"),
     .Drive = BrowserUse("MenuActionTexture", "TextureForm")},
    {.Name = "BrowserMask",
     .Ready = BrowserOn(&TDataFolders::MasqueDir, "picture.png"),
     .Drive = BrowserUse("MenuActionMasque", "LQForm")},
    // The selection kept as the pattern first, so that the file's makes a
    // change in each fixture (the pattern outlives them).
    {.Name = "BrowserPattern",
     .Reach = [](TMainForm& F) { F.MenuItem("MenuEditionMotif")->trigger(); },
     .Ready = BrowserOn(&TDataFolders::MotifDir, "picture.png"),
     .Drive = BrowserUse("MenuActionMotif"),
     .ListsNoStep = true},
    {.Name = "BrowserShape",
     .Ready = BrowserOn(&TDataFolders::SelDir, "shape.lms"),
     .Drive = BrowserUse("MenuActionSel"),
     .SelectionOnly = true},
    // The picked picture dragged from a file manager and dropped on the
    // open picture: it opens in a window of its own.
    {.Name = "FileDroppedOnPicture", .Ready = DragOfPickedPicture, .Drive = DropOnPicture},
    // The bridge's layer taken back: the program installed as the bridge
    // inverts the work rectangle it is handed.
    {.Name = "BridgeLayerBack", .Ready = OpenFilterMenu, .Drive = RunBridge},
    // Édition > "Historiques...": from the blur redone, both steps undone
    // by one jump to "<Aucun>"; from both undone, both redone.
    {.Name = "HistoryJumpBack",
     .Reach = [](TMainForm& F) { F.MenuItem("MenuEditionRedo")->trigger(); },
     .Ready = OpenHistory,
     .Drive = JumpTo(0),
     .Alone = true},
    {.Name = "HistoryJumpForward",
     .Reach = [](TMainForm& F) { F.MenuItem("MenuEditionUndo")->trigger(); },
     .Ready = OpenHistory,
     .Drive = JumpTo(2),
     .Alone = true},
    // Across the grown layer's step: from the last step to "<Aucun>", and
    // back from there to the last.
    {.Name = "HistoryJumpBackAcrossGrownLayer",
     .Reach = GrownBetweenNegatives,
     .Ready = OpenHistory,
     .Drive = JumpTo(0),
     .Alone = true},
    {.Name = "HistoryJumpForwardAcrossGrownLayer",
     .Reach =
         [](TMainForm& F) {
           GrownBetweenNegatives(F);
           for (int I = 0; I < 3; ++I) F.MenuItem("MenuEditionUndo")->trigger();
         },
     .Ready = OpenHistory,
     .Drive = JumpTo(3),
     .Alone = true},
};

// The tool palette's buttons no gesture of the table uses, each with the
// reason.
const std::map<std::string, const char*> ToolsLeftOut = {
    {"BtnPipette", "picks a colour: the picture does not change"},
    {"BtnScroll", "scrolls the view: the picture does not change"},
};

std::vector<TSweepCommand> GestureCommands() {
  std::vector<TSweepCommand> Result;
  for (const TGesture& G : Gestures) {
    TSweepCommand C;
    C.Label = G.Name;
    C.Key = G.Key;
    C.Ready = G.Ready;
    C.Drive = G.Drive;
    C.Alone = G.Alone;
    C.Reach = [Layer = G.Layer, Tool = G.Tool, Then = G.Reach](TMainForm& F) {
      if (Layer) Layer(F);
      if (Tool) PickTool(F, Tool);
      if (Then) Then(F);
    };
    Result.push_back(C);
  }
  return Result;
}

const TGesture& GestureNamed(const std::string& Name) {
  for (const TGesture& G : Gestures)
    if (Name == G.Name) return G;
  std::abort();
}

const TAllocFaultMode Modes[] = {TAllocFaultMode::Transient, TAllocFaultMode::Persistent};

// The main window started with a nozzle in its data folder: a strip of
// three frames of 5 x 5, each its own, with an alpha ramp.
class GestureSweepTest : public TSweepHarness, public ::testing::WithParamInterface<TSweepCommand> {
protected:
  void SetUp() override {
    TSweepHarness::SetUp();
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Nozzles"))));
    QImage Strip(15, 5, QImage::Format_ARGB32);
    for (int Y = 0; Y < Strip.height(); ++Y)
      for (int X = 0; X < Strip.width(); ++X)
        Strip.setPixel(X, Y, qRgba(50 * (X % 5), 40 * Y, 90 + 70 * (X / 5), 50 * Y + 20));
    ASSERT_TRUE(Strip.save(Path(QStringLiteral("Nozzles/tube.png")), "PNG"));
    // The data folders the picture browser's uses read from.
    for (const char* Folder : {"Textures", "Masks", "Patterns"}) {
      ASSERT_TRUE(QDir().mkpath(Path(QString::fromLatin1(Folder))));
      ASSERT_TRUE(QFile::copy(PickedFile("picture.png"), Path(QString::fromLatin1(Folder) + "/picture.png")));
    }
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Selections"))));
    ASSERT_TRUE(QFile::copy(PickedFile("shape.lms"), Path(QStringLiteral("Selections/shape.lms"))));
    // The stand-in companion as the bridge, which inverts what it takes.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Plugins"))));
    ASSERT_TRUE(QFile::link(QStringLiteral(LUMA_TEST_COMPANION), Path(QStringLiteral("Plugins/LumaBridge32.exe"))));
    qputenv("LUMA_COMPANION_MODE", "invert");
    qputenv("LUMA_COMPANION_LOG", Path(QStringLiteral("companion.log")).toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("LUMA_COMPANION_MODE");
    qunsetenv("LUMA_COMPANION_LOG");
    TSweepHarness::TearDown();
  }
};

// Both modes in one test: they share its main window. A gesture that
// changes the picture adds a step; one that changes the selection only may
// list none.
TEST_P(GestureSweepTest, IsAllOrNothing) {
  const TSweepCommand& Command = GetParam();
  const TFixedRandomize Fixed(7);
  for (TAllocFaultMode Mode : Modes) {
    const TSweepOutcome Outcome = Sweep(Command, Mode, false);
    if (Outcome == TSweepOutcome::NoStep && GestureNamed(Command.Name()).SelectionOnly) {
      std::printf("[sweep] covered %s, %s: it adds no step, and does not change the picture\n",
                  Command.Name().c_str(), ModeName(Mode).c_str());
      continue;
    }
    if (Outcome == TSweepOutcome::NoStep && GestureNamed(Command.Name()).ListsNoStep) {
      std::printf("[sweep] covered %s, which lists no step\n", Command.Name().c_str());
      continue;
    }
    ASSERT_EQ(Outcome, TSweepOutcome::Swept)
        << Command.Name() << (Outcome == TSweepOutcome::NoStep ? " adds no step" : " is greyed");
    std::printf("[sweep] covered %s\n", Command.Name().c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Gestures, GestureSweepTest, ::testing::ValuesIn(GestureCommands()),
                         [](const ::testing::TestParamInfo<TSweepCommand>& Info) { return Info.param.Name(); });

class GestureCoverageTest : public TSweepHarness {};

// Every button of the tool palette's tool bar is used by a gesture of the
// table, or left out with the reason: a new tool is not left out of the
// sweep unseen.
TEST_F(GestureCoverageTest, EachToolIsSweptOrLeftOut) {
  MakeFixture(false);
  ASSERT_FALSE(HasFailure());
  std::set<std::string> Used;
  for (const TGesture& G : Gestures)
    if (G.Tool) Used.insert(G.Tool);
  std::set<std::string> Shown;
  for (QToolButton* B : Form->Palette()->findChild<QWidget*>(QStringLiteral("TlbBtn"))->findChildren<QToolButton*>()) {
    const std::string Name = B->objectName().toStdString();
    Shown.insert(Name);
    EXPECT_EQ(int(Used.count(Name)) + int(ToolsLeftOut.count(Name)), 1)
        << Name << ": used by a gesture of the sweep, or left out with the reason, and one of them only";
  }
  EXPECT_EQ(Shown.size(), size_t(ToolCount));
  for (const std::string& Name : Used) EXPECT_TRUE(Shown.count(Name)) << Name << " is no button of the tool palette";
  for (const auto& [Name, Reason] : ToolsLeftOut) {
    EXPECT_TRUE(Shown.count(Name)) << Name << " is no button of the tool palette";
    std::printf("[sweep] left out %s: %s\n", Name.c_str(), Reason);
  }
}

// The filter bar's buttons that pass to a menu item chosen as they are
// clicked, each with the reason.
const std::map<std::string, const char*> FilterBarPassesOn = {
    {"BtnSymVert", "runs the Layer menu's flip on a layer, the Image menu's on the background: swept there"},
    {"BtnSymHorz", "runs the Layer menu's flip on a layer, the Image menu's on the background: swept there"},
    {"BtnRotation90a", "runs the Layer menu's turn on a layer, the Image menu's on the background: swept there"},
    {"BtnRotation90h", "runs the Layer menu's turn on a layer, the Image menu's on the background: swept there"},
};

// Every button of the filter bar is a gesture of the table, runs its menu
// item's command (swept in the command table), or passes to one.
TEST_F(GestureCoverageTest, EachFilterBarButtonIsSweptOrRunsAMenuItem) {
  MakeFixture(false);
  ASSERT_FALSE(HasFailure());
  std::set<std::string> Swept;
  for (const TGesture& G : Gestures)
    if (std::string(G.Name).rfind("FilterBar", 0) == 0) Swept.insert("Btn" + std::string(G.Name).substr(9));
  int Seen = 0;
  for (QAction* A : Form->ToolBar(3)->actions()) {
    if (A->isSeparator()) continue;
    ++Seen;
    const std::string Name = A->objectName().toStdString();
    const QString Command = A->property("Command").toString();
    const bool RunsItem = !Command.isEmpty() && Form->findChild<QAction*>(Command);
    EXPECT_EQ(int(Swept.count(Name)) + int(RunsItem) + int(FilterBarPassesOn.count(Name)), 1)
        << Name << ": a gesture of the sweep, running a menu item, or passing to one, and one of them only";
  }
  for (const auto& [Name, Reason] : FilterBarPassesOn) std::printf("[sweep] %s %s\n", Name.c_str(), Reason);
  EXPECT_GT(Seen, 0);
}

} // namespace

TSweepCommand SweptGesture(const std::string& Name) {
  for (const TSweepCommand& C : GestureCommands())
    if (C.Name() == Name) return C;
  ADD_FAILURE() << Name << " is no entry of the gesture sweep";
  return {};
}
