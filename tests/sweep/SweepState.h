// What a command, an Undo or a Redo that fails must leave as it found it,
// taken in full from the main window: the document (every layer's pixels,
// mask, size, position, caption and properties, a text layer's settings,
// the bitmaps' transparency settings, the current layer, the selection with
// its outline, the resolutions, comment, back colour and colour count), what
// the program keeps beside it (the selection's mode, smoothing and
// proportions, the pattern, the path, the mode on the view, the shape
// clipboard, the clipboard, the clone tool's source and offset, the tool
// picked in the palette) and its history (each record's caption and
// identity, the cursor, Recycled, the modified state, the Edit menu's Undo,
// Redo, Repeat and Fade items, the command Repeat runs).
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class TMainForm;

struct TSweepLayer {
  QString Caption;
  bool Visible = true, Locked = false;
  int BlendMode = 0, LayerType = 0, Opacity = 0;
  TColor Color = 0, Color2 = 0;
  TPoint Pos{0, 0};
  QString Infos; // the adjustment and shadow settings
  QStringList Text; // a text layer's lines
  QString TextSettings; // its font, size, colours, alignment, style, shadow, border
  QString Transparency; // the bitmap's and the mask's transparency settings
  std::shared_ptr<TBitmap> Bitmap, Mask;
};

struct TSweepState {
  // The document.
  std::vector<TSweepLayer> Layers;
  int Current = -1;
  bool SelVisible = false, SelInvert = false;
  int SelShape = 0;
  TRect SelRect{0, 0, 0, 0};
  QString SelOutline; // the selection's points
  double Resolution = 0, ResolutionY = 0;
  QString Comment;
  TColor BackColor = 0;
  int Colors = 0;
  // Beside the document.
  int SelMode = 0, SelSmoothing = 0;
  bool SelAspectRatio = false;
  std::shared_ptr<TBitmap> Pattern, PatternMask;
  QString Path; // the path edited, and the one kept for the next
  // The mode on the view: the distortion frame's corners, the current
  // layer's pending transformation, the path editor's mode and drag.
  QString Mode;
  QString ShapeClipboard;
  // Its formats, its owner, digests of its image and text, and the side
  // data a paste of the program's own copy trusts.
  QString Clipboard;
  QString Clone; // the source (view, layer, point) and the aligned offset
  QString Nozzle; // the nozzle's next frame, and the nozzle it counts for
  QString Tool; // the palette's tool down and the options page it shows
  // The history.
  QStringList Captions;
  std::vector<int> Ids;
  int Cursor = -1;
  bool Recycled = false, Modified = false;
  QString UndoItem, RedoItem, RepeatItem, FadeItem;
  QString RepeatTarget; // the handler Repeat calls, its sender and condition

  static TSweepState Of(TMainForm& Form);
  // Tool's text: the palette's tool down and the options page it shows.
  static QString ToolOf(TMainForm& Form);
  // Only the layers, the current one, the selection and the history's
  // records and cursor, the menus left as they are: a place of a walk
  // through the history.
  static TSweepState PictureOf(TMainForm& Form);
  // What PictureOf reads, the history aside.
  std::string PlaceDiff(const TSweepState& Expected) const;
  // "" when equal, else each difference on a line of its own.
  std::string DocumentDiff(const TSweepState& Expected) const;
  // With Ids, the records must be the same ones, not only alike (a state of
  // another window has others).
  std::string HistoryDiff(const TSweepState& Expected, bool Ids) const;
  std::string Diff(const TSweepState& Expected, bool Ids) const {
    return DocumentDiff(Expected) + HistoryDiff(Expected, Ids);
  }
  // The pixels and layers alone (an undo need not show the selection again).
  std::string LayersDiff(const TSweepState& Expected) const;
};
