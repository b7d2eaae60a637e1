// The gestures a person makes on the main window to change a picture, as
// the window system delivers them: presses, moves and releases through the
// window under the view, the tool palette or the layers panel, keys to the
// focused widget. Each allocates nothing of the test's own once the sweep
// arms its fault (the count is the program's): the points are worked out
// on the stack, the events are Qt's.
#pragma once

#include "app/ui/MainForm.h"
#include "platform/Types.h"

#include <QPoint>

#include <initializer_list>

class QMenu;
class QWidget;

// The tool palette's button Name ("BtnRemplir") clicked through its window.
void PickTool(TMainForm& F, const char* Name);
// The palette's control Name clicked through its window, the palette
// scrolled to it first (a check box ticked or cleared, a list opened).
void ClickPaletteControl(TMainForm& F, const char* Name);

// The mouse pressed on the view at the first picture point of Path, moved
// through the others and released at the last, Keys held throughout; with
// Button (the right one paints in the secondary colour).
void DragOnView(TMainForm& F, std::initializer_list<TPoint> Path, Qt::KeyboardModifiers Keys = {},
                Qt::MouseButton Button = Qt::LeftButton);
// Pressed at picture point From and held until the tool's repeat timer
// ticked once (a failure that ends the stroke ends the wait), then moved to
// To and released; with Button.
void HoldOnView(TMainForm& F, TPoint From, TPoint To, Qt::MouseButton Button = Qt::LeftButton);

// Text typed into the dialog's number field Name, in place of its own.
void TypeNumber(QWidget* Dialog, const char* Name, int Value);
// The menu bar's item Item clicked, a size typed in the dialog it shows
// (its fields EdiL and EdiH; a Height of 0 left as the dialog makes it, the
// proportions kept), then its Ok: Image > "Zone de travail...",
// "Redimensionner...".
void SizedInDialog(TMainForm& F, const char* Item, int Width, int Height);

// The points of a new path, in the order they are clicked: the fixture is
// shown at its own size, and each click keeps the editor's gap from the
// points before it and stays off the segments already made, or it would
// insert or grab.
constexpr TPoint PathPoints[] = {{1, 1}, {22, 2}, {20, 15}, {2, 13}};
// A new path of the first Count of them: the path editor started by its
// item of the Tools menu, the points clicked on the view.
void PathOfPoints(TMainForm& F, int Count);
inline void PathOfFourPoints(TMainForm& F) { PathOfPoints(F, 4); }

// The palette's spin edit Name set to Preset, picked from the list of
// presets its drop button opens.
void PickPreset(TMainForm& F, const char* Name, const char* Preset);
// The palette's drop-down list Name opened by its click and its item Row
// clicked.
void PickListRow(TMainForm& F, const char* Name, int Row);

// The point of layer Index's row in the layers panel (its caption's
// height); a test failure when the row is not shown.
QPoint LayerRow(TMainForm& F, int Index);
// Layer From's row dragged onto layer To's row of the layers panel.
void DragRow(TMainForm& F, int From, int To);

// The item captioned Caption clicked in the next popup menu that opens
// while the picker runs (a drop-down list's menu, which runs its own loop).
// Made before the fault is armed (MakeMenuPicker), named by its caption;
// Start and Stop allocate nothing.
class TMenuPicker : public QObject {
  Q_OBJECT
public:
  TMenuPicker(QObject* Owner, const char* Caption);
  void Start();
  void Stop();

private:
  void Poll();
  void timerEvent(QTimerEvent*) override { Poll(); }
  const char* FCaption;
  int FTimer = 0;
};

// A picker of Caption owned by F, made once.
void MakeMenuPicker(TMainForm& F, const char* Caption);
// Opener (a control of the palette) clicked, and Caption picked in the list it opens. The list does
// not open again within a moment of its closing: the program's clock moves
// on by a second at each pick.
void PickFromList(TMainForm& F, QWidget* Opener, const char* Caption);

// The picture browser (Affichage > "Explorateur d'images") shown on
// Folder, its scan ended and File's thumbnail scrolled into view: the one
// UseFromBrowser right-clicks.
void ShowBrowserOn(TMainForm& F, const QString& Folder, const QString& File);
// That thumbnail right-clicked as the window system delivers it, the
// popup's "Action" submenu opened and its item Item clicked; the dialog the
// item shows, named Dialog, accepted by its Ok (a failed Ok leaves it, and
// a person then cancels it). A failure that keeps the popup or its submenu
// from showing ends the gesture there.
void UseFromBrowser(TMainForm& F, const char* Item, const char* Dialog = nullptr);

// The picture's popup opened by a right click on the view beside the
// fixture's selection, (2, 2)-(20, 13); the popup shown, or null.
QMenu* BesideSelection(TMainForm& F);

// The menu bar's Filtre menu opened by its click.
void OpenFilterMenu(TMainForm& F);
// Its item "LumaBridge..." clicked: the layer handed to the program
// installed as the bridge, which sends it back and ends; waited for until
// it ended and the window is back.
void RunBridge(TMainForm& F);

// The dialog shown apart whose object name is Name, or null.
QWidget* ShownDialog(const char* Name);
