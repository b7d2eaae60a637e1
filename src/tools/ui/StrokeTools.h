// The painting tools of the palette at work on an image: the mouse of the
// active image's view reaches the current tool in three phases (press, move
// with a button held, release), each stroke being one undo step prepared at
// the press and completed at the release with the rectangle it changed; and
// the one-click tools (magic wand, fill, line, the automatic outline and
// fill of a new selection). The frame of a stroke (state, spacing, fade,
// axis lock, confinement) is tools/StrokeEngine; the pixel work of each
// stamp is an engine of tools/FiltresOutils24. Depends on the palette
// (which tool, its option controls), the image view and the main window's
// services (TStrokeServices).
//
// A stroke remembers its view and layer: when the window closes, the layer
// goes away or the layer's undo record is undone in the middle, the next
// event ends the stroke without touching anything but the view it had.
//
// A stroke is all or nothing, as a command: its record saves the pixels it
// may change (its clip) at the press, before the first dab, and is narrowed
// to the rectangle changed at the release; its step stays open from the
// press to the end of the stroke (TStrokeServices::StrokeEnded), so that a
// failure in any of its events, press, move or release, has the whole
// stroke taken back with that step, by the step's own transaction.
//
// Each tool has its own begin, continue and end (CommencerGoutte,
// AppliquerGoutte, FinGoutte ...). To add a stroke tool: a begin that
// prepares its undo record and calls BeginStroke, a continue that paints and
// calls RepaintStroke and AddStrokePoint, and an end through EndStroke; then
// a line in each of the three dispatchers of StrokeTools.cpp.
#pragma once

#include "tools/StrokeEngine.h"
#include "tools/ui/StrokeServices.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class TUndoExpandLayer;

class QTimer;
class TLayerItem;
class TMyImageLayered;
class TMyImageLayeredView;
class TOutilsForm;

class TStrokeTools : public QObject {
public:
  TStrokeTools(TOutilsForm& Palette, TStrokeServices& Services);
  ~TStrokeTools() override;

  // A stroke (or the clone's right-button drag) is running.
  bool IsDrawing() const { return S.Drawing || S.CursorOnly; }
  const TStrokeState& State() const { return S; }

  // The image window's mouse, client coordinates of View.
  void MouseDown(TMyImageLayeredView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Keys, int X, int Y);
  void MouseMove(TMyImageLayeredView& View, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys, int X, int Y);
  void MouseUp(TMyImageLayeredView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Keys, int X, int Y);
  // The running stroke ends as its release would end it (before an undo or
  // a redo, so that the stroke is a whole step of its own).
  void FinishStroke();
  // A failure ends the running stroke where it is, its step left open: the
  // step's take-back gives the pixels back from its record.
  void AbandonStroke();

  // ---- One-click tools (StrokeTools_Click.cpp)
  void BaguetteMagic(TMyImageLayeredView& View, bool LeftButton, int X, int Y);
  void InverserBaguetteMagique();
  void RemplirZone(TMyImageLayeredView& View, bool LeftButton, int X, int Y);
  // The line just dragged: (Left, Top) its start, (Right, Bottom) its end,
  // client coordinates of the active view.
  void TracerLigne(const TRect& R);
  // The selection just drawn outlined and/or filled, as the selection page
  // asks ("Contour", "Remplir").
  void DessinSelAuto();

  // The clone state, kept across strokes (StrokeTools_Clone.cpp).
  static constexpr int OffsetNotSet = -999999;
  struct TCloneState {
    QPointer<TMyImageLayeredView> CloneSrcImage; // the view of the image picked as source
    TLayerItem* CloneSrcLayer = nullptr;
    const TBitmap* CloneSrcBitmap = nullptr; // CloneSrcLayer's, the key it is found by
    const TBitmap* CloneSrcMask = nullptr;
    TBitmap* CloneLastTarget = nullptr;  // none after a new source is picked
    TPoint CloneSrcPoint{};              // source-layer coordinates
    TPoint CloneOffset{OffsetNotSet, 0}; // aligned mode: source point minus the first target point
    TPoint CloneSrcLayerPos{};           // the source layer's position in its image
    // Per stroke: the source point (fixed mode) or CloneOffset (aligned).
    TPoint CloneShift{};
    TPoint CloneCursorPos{}; // client point of the stroke's view where the cross was drawn
    bool ClonePrecise = false, CloneDiffuse = false;
    // What the stroke reads: the undo copies when cloning within the target
    // bitmap, else the source layer's bitmap and mask.
    const TBitmap* CloneReadBitmap = nullptr;
    const TBitmap* CloneReadMask = nullptr;
  };
  const TCloneState& CloneState() const { return FClone; }
  // The nozzle's frame counter: the frame its next dab paints, and the
  // nozzle it counts for (-1 before its first stroke). Frames run on across
  // strokes of one nozzle; a stroke taken back leaves them as they were.
  struct TNozzleCount {
    int NozzleFrame = 0, Nozzle = -1;
  };
  TNozzleCount NozzleCount() const { return FNozzle; }
  // Set as it was at the window's start, or as a test needs it.
  void SetNozzleCount(TNozzleCount Count) { FNozzle = Count; }
  // The undo (Undo2) or redo of a layer growth that moved the clone source
  // point (flag 9 of the record): the point moves back by its offset, or
  // again.
  void OffsetTampon(const TUndoExpandLayer& UndoItem, bool Undo2);

  // The stamp of the brush list's selected brush, scaled by "Echelle (%)",
  // with the stroke's pressure, spacing and fade from the list page (the
  // eraser spaces by 0.12 of the smaller side and never fades). False, and
  // nothing set, without a selected brush.
  bool PrepareListBrushStamp(TBitmap& Stamp);
  // The selected nozzle's strip read again from its file, with the stroke's
  // half size (RadiusX) and spacing from "Echelle (%)" and "Pas" (3 when
  // that gives 0). False without a selected nozzle or a readable file;
  // memory that runs out while reading it is a failure of the stroke.
  bool PrepareNozzle(TBitmap& Strip);

private:
  // Which stroke runs, so that moves and the release reach its tool.
  enum class TStrokeKind { None, Brush, Drop, Finger, Aero, Clone, PatternClone, Retouch, Deform, Art, Nozzle };

  // ---- The frame (StrokeTools.cpp)
  // The three dispatchers' work: the current tool's begin, the running
  // stroke's continue and its end.
  void PressTool(TMyImageLayeredView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Keys, int X, int Y);
  void MoveTool(Qt::KeyboardModifiers Keys, int X, int Y);
  void ReleaseTool();
  // The stroke starts on the current layer of View's image: undo record
  // Kind titled Title prepared, targets and snapshots, clip, selection mask.
  void BeginStroke(TMyImageLayeredView& View, TToolUndo Kind, const QString& Title);
  // R painted: the outside of the selection's shape restored, R repainted.
  void RepaintStroke(const TRect& R);
  // The common end: DirtyRect grown by the margins and cut to the clip, the
  // confinement ended (softened when Final), the undo record narrowed to
  // the pixels changed, the layer change reported, the step closed.
  void EndStroke(int MarginX, int MarginY, bool Final);
  // The record's copy over R from the snapshots, of the bitmap, the mask or
  // both as the record saves them.
  void SaveInRecord(const TRect& R);
  // The stroke's view, image and layer still stand and its record is still
  // the current one; otherwise the stroke is dropped.
  bool StrokeAlive();
  // The stroke let go as it stands, its record keeping its clip from before
  // it, and its step closed.
  void DropStroke();
  // The stroke's state cleared, its timer stopped, the selection's outline
  // animated again.
  void LetGo();
  // Runs one event's part of the stroke; a failure abandons the stroke and
  // goes on to the step's take-back.
  template <class TWork> void Guarded(TWork&& Work);
  TPoint ToLayer(int X, int Y) const;
  QString Hint(int ToolId) const;
  TColor Color(bool Back) const;
  int Value(const char* Name) const;    // a spin edit's value
  int Position(const char* Name) const; // a slider's position
  bool Checked(const char* Name) const;
  int ItemIndex(const char* Name) const;
  void SyncPalette();
  // The repeat timer of the airbrush and deform.
  void StartRepeatTimer(std::function<void(int X, int Y)> Method);
  void StopRepeatTimer();
  void RepeatTimerTick();

  // ---- Brush and eraser (StrokeTools_Brush.cpp)
  bool PrepareBrush(bool Eraser);
  void PrepareBrushTexture(bool RightButton);
  void CommencerDessin(Qt::MouseButton Button, Qt::KeyboardModifiers Keys, int X, int Y);
  void DessinerVers(int X, int Y, bool IgnoreDirection, Qt::KeyboardModifiers Keys);
  void FinDessin();

  // ---- The other stroke tools (StrokeTools_Tools.cpp)
  // The tools that paint once at each mouse position (drop, airbrush,
  // retouch, deform, art brush) share a frame: the begin prepares the
  // tool's record and reads its radius (FRadius) and pressure, then paints
  // at the press; each painted point is repainted around and joins the
  // stroke.
  void BeginPointStroke(TStrokeKind Kind, int ToolId, TToolUndo Undo, const char* Radius, const char* Pressure);
  void StartPointStroke(int X, int Y);
  void PaintPointTool(TPoint At); // the running tool's engine at one point
  void PointPainted(TPoint At);
  void CommencerGoutte(int X, int Y);
  void AppliquerGoutte(int X, int Y);
  void FinGoutte();
  void CommencerAero(int X, int Y);
  void AppliquerAero(int X, int Y, Qt::KeyboardModifiers Keys);
  void FinAero();
  void CommencerRetouche(int X, int Y);
  void AppliquerRetouche(int X, int Y);
  void FinRetouche();
  void CommencerDeform(int X, int Y);
  void AppliquerDeform(int X, int Y);
  void FinDeform();
  void CommencerArt(int X, int Y);
  void AppliquerArt(int X, int Y);
  void FinArt();
  void CommencerDoigt(int X, int Y);
  void DoigtVers(int X, int Y);
  // One smudge step at (X, Y), pulling from LastStamp's side.
  void FingerLineStep(int X, int Y);
  void FinDoigt();
  void CommencerNozzle(Qt::KeyboardModifiers Keys, int X, int Y);
  void AppliquerNozzle(int X, int Y, Qt::KeyboardModifiers Keys);
  void NozzleFrameAt(TPoint P, Qt::KeyboardModifiers Keys);
  void FinNozzle();
  void DebutScroll(TMyImageLayeredView& View, int X, int Y);
  void ScrollVers(int X, int Y);
  void FinScroll();

  // ---- Clone stamps (StrokeTools_Clone.cpp)
  void InitTampon(TMyImageLayeredView& View, int X, int Y);
  void CommencerTampon(Qt::MouseButton Button, int X, int Y);
  void DessinerTamponVers(int X, int Y, Qt::KeyboardModifiers Keys);
  void CloneLineStep(int X, int Y);
  // The source cross (XOR, so a second drawing erases it) on the source
  // image's view, for the stroke's client point (X, Y); nothing when fixed.
  void DessinerCurseurTampon(int X, int Y);
  void FinTampon();
  void CommencerTampon2(Qt::MouseButton Button, int X, int Y);
  void DessinerTampon2Vers(int X, int Y, Qt::KeyboardModifiers Keys);
  // A point of a pattern-clone segment: skipped within StrokeStep of the
  // last stamp, else one pattern stamp.
  void PatternCloneLineStep(int X, int Y);
  void PatternStamp(int X, int Y);
  void FinTampon2();

  TOutilsForm& P;
  TStrokeServices& Svc;
  TStrokeState S;
  TStrokeKind FKind = TStrokeKind::None;
  // The stroke's view, layer and undo record.
  QPointer<TMyImageLayeredView> FView;
  TLayerItem* FLayer = nullptr;
  int FUndoId = 0;
  // The deform routines' call counter at the press, while the stroke's
  // step is open.
  std::optional<int> FDeformCallsBefore;
  // The clone's aligned offset and the target it was taken for at the
  // press, while the stroke's step is open: a stroke taken back leaves them
  // as they were (its source point follows the undo of the growth).
  struct TCloneAim {
    TBitmap* LastTarget;
    TPoint Offset;
  };
  std::optional<TCloneAim> FCloneBefore;
  bool FRightButton = false; // the stroke was begun with the right button
  // The radius of the drop, finger, airbrush, clone, retouch, deform and art
  // brush.
  int FRadius = 0;
  // Hand scroll.
  bool FScrolling = false;
  QPointer<TMyImageLayeredView> FScrollView;
  int FScrollGrid = 8;
  TPoint FScrollLast{};
  // Repeat timer.
  QTimer* FTimer = nullptr;
  std::function<void(int X, int Y)> TimerFonc;
  int TimerCount = 0;
  // Clone.
  TCloneState FClone;
  bool FCloneFixed = false;
  // Nozzle: its counter, and the counter at the press while the stroke's
  // step is open.
  TNozzleCount FNozzle;
  std::optional<TNozzleCount> FNozzleBefore;
};
