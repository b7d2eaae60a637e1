// The pattern, frame and distortion filter dialogs, twelve descendants of
// TFilterNForm each built in code: tiles, mosaic, puzzle, grid and cross
// points (FiltreDiv.cpp), drawn inside the work rectangle of the current
// layer and most of them followed by the selection's outline in their line
// colour; the frames drawn inside the selection, a simple band of colour, a
// slide mount with blurred rounded corners, a 3D button and 3D edges
// (FiltreDiv_Frames.cpp); the ripple, the radial mask and the wide-angle
// correction (FiltreDiv_Distort.cpp). Depends on TFilterNForm, the pattern,
// distortion and blur filters, the bevel routine and radial gradient of the
// painting tools and TEffectHost.
#pragma once

#include "filters/ui/FilterNForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

// ---- Patterns ----------------------------------------------------------------------

// True when the work rectangle is at least MinSize wide and high; otherwise
// the "selection too small" warning and false. Every size check of the
// texture and frame dialogs.
bool WorkRectAtLeast(const TRect& Rect, int MinSize);

// Filter > Stylize > Tiles: Tiles24 from the unfiltered copy, gaps of S div
// 12 + 3 in the colour, then the outline in it.
class TTilesForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TTilesForm(QWidget* Parent = nullptr);
  QLabel* LblColor = nullptr;
  TColorEdit* ColorEdit = nullptr;
  void ApplyFilter() override;
};

// Filter > Stylize > Mosaic: Mosaic24, then with contours a one-pixel grid
// of the cell size and the outline in the colour.
class TMosaicForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TMosaicForm(QWidget* Parent = nullptr);
  QCheckBox* CBContour = nullptr;
  TColorEdit* ColorEdit = nullptr;
  void UpdateControls() override;
  bool CanApply() override;
  void ApplyFilter() override;
};

// Filter > Stylize > Puzzle: the pieces' edges in the colour, or with relief
// embossed into the layer; below 100 % opacity the unfiltered image shows
// through.
class TPuzzleForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TPuzzleForm(QWidget* Parent = nullptr);
  QLabel* LblColor = nullptr;
  QLabel* LblWidth = nullptr;
  TColorEdit* ColorEdit = nullptr;
  TSpinEdit2* SETrait = nullptr;
  QLabel* LblAlpha = nullptr;
  TSpinEdit2* EdiAlpha = nullptr;
  QCheckBox* CBRelief = nullptr;
  void UpdateControls() override;
  bool CanApply() override;
  void ApplyFilter() override;
  // The edges of pieces of the main slider's size, Width wide, painted in
  // Color at Opacity into Rect of Dest with feathered edges.
  void DrawPuzzleLines(TBitmap& Dest, int Width, TColor Color, const TRect& Rect, int Opacity) const;

private:
  void ReliefClick();
};

// The relief texture of a puzzle of pieces Size wide with edges T wide:
// Work black, its rect shrunk by M grey 128, the edges lit white from one
// side (through rect moved by T div 2 + 1, with the selection's outline)
// and shaded from the other, dark edges through the middle, blurred by C.
void DrawPuzzleRelief(TBitmap& Work, int Size, int T, int M, int C);

// Filter > Other > Grid: Grid24 in the colour (also black on the layer's
// mask when painting on it), optionally embossed, then the outline.
class TGridForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TGridForm(QWidget* Parent = nullptr);
  QLabel* LblColor = nullptr;
  QLabel* LblWidth = nullptr;
  TColorEdit* ColorEdit = nullptr;
  TSpinEdit2* SETrait = nullptr;
  QCheckBox* CBContour = nullptr;
  QCheckBox* CBVert = nullptr;
  QCheckBox* CBHorz = nullptr;
  QCheckBox* CBAjuster = nullptr;
  QCheckBox* CBRelief = nullptr;
  bool CanApply() override;
  void ApplyFilter() override;
};

// Filter > Stylize > Cross point: stitches of the main slider's length on a
// background colour, crosses, one diagonal or triangles, optionally with a
// black grid.
class TCrossPointForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TCrossPointForm(QWidget* Parent = nullptr);
  QLabel* LblColor = nullptr;
  QLabel* LblWidth = nullptr;
  QLabel* LblStyle = nullptr;
  TColorEdit* ColorEdit = nullptr;
  TSpinEdit2* SETrait = nullptr;
  QCheckBox* CBGrid = nullptr;
  QComboBox* CmbStyle = nullptr;
  void UpdateControls() override;
  bool CanApply() override;
  void ApplyFilter() override;
};

// ---- Frames ------------------------------------------------------------------------

// R with every side moved inward by D (outward for a negative D); when the
// sides would meet or cross, an empty rect at R's centre, never a reversed
// one (routines would read a reversed rect as its normalised self).
TRect ShrinkRect(const TRect& R, int D);

// The simple frame: four bands of Width inside Rect (top and bottom the
// whole width, left and right between them), each filled with Color at
// Opacity on Layer and on Mask when one is given (FillColorOnLayer).
void FillFrameBands(TColor Color, TBitmap& Layer, TBitmap* Mask, const TRect& Rect, int Width, int Opacity);

// Filter > Frame > Simple frame: four bands of the width in the colour at
// the main opacity (also on the layer's mask when painting on it).
class TFrameForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TFrameForm(QWidget* Parent = nullptr);
  QLabel* LblColor = nullptr;
  QLabel* LblWidth = nullptr;
  TColorEdit* ColorEdit = nullptr;
  TSpinEdit2* SEWidth = nullptr;
  bool CanApply() override;
  void ApplyFilter() override;
};

// Filter > Frame > Slide: the colour everywhere outside a rounded rectangle
// inset by the width, its edge blurred.
class TSlideForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TSlideForm(QWidget* Parent = nullptr);
  QLabel* LblColor = nullptr;
  QLabel* LblWidth = nullptr;
  TColorEdit* ColorEdit = nullptr;
  TSpinEdit2* SEWidth = nullptr;
  TRadioGroup* RGFlou = nullptr;
  TRadioGroup* RGRound = nullptr;
  bool CanApply() override;
  void ApplyFilter() override;
};

// Filter > Frame > 3D button: a raised bevel of the width inside the rect,
// with double relief a sunken one of half the width inside it.
class TButton3DForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TButton3DForm(QWidget* Parent = nullptr);
  QLabel* LblWidth = nullptr;
  TSpinEdit2* SEWidth = nullptr;
  QRadioButton* RBSimple = nullptr;
  QRadioButton* RBDouble = nullptr;
  bool CanApply() override;
  void ApplyFilter() override;
};

// Filter > Frame > 3D edges: a raised and a sunken bevel of the main
// slider's width at 60 %, with smoothing only the frame blurred.
class TFrame3DForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TFrame3DForm(QWidget* Parent = nullptr);
  QCheckBox* CBBlur = nullptr;
  bool CanApply() override;
  void ApplyFilter() override;
};

// ---- Distortions -------------------------------------------------------------------

// Filter > Distort > Ripple: waves of the main slider's period and the
// second slider's amplitude, displacing rows (horizontal axis) or columns.
class TRippleForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TRippleForm(QWidget* Parent = nullptr);
  QLabel* Lbl2 = nullptr;
  TTrackBar* TB2 = nullptr;
  QRadioButton* RBAxe1 = nullptr;
  QRadioButton* RBAxe2 = nullptr;
  void ApplyFilter() override;

private:
  void AmplitudeChange();
};

// Filter > Other > Radial mask: colour 2 over the rect, colour 1 fading out
// from its centre with the main slider's hardness (an S-shaped fall-off
// with Maximum), softened by a blur of 3.
class TRadialMaskForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TRadialMaskForm(QWidget* Parent = nullptr);
  QLabel* LblColor1 = nullptr;
  QLabel* LblColor2 = nullptr;
  TColorEdit* EdiColor1 = nullptr;
  TColorEdit* EdiColor2 = nullptr;
  QCheckBox* CBMax = nullptr;
  void ApplyFilter() override;
};

// Image > Fisheye correction: the whole background corrected by a width and
// a height percentage; previews sample the nearest pixel, the result kept by
// Ok (and Repeat) is sampled bilinearly.
class TFisheyeForm : public TFilterNForm {
  Q_OBJECT
public:
  explicit TFisheyeForm(QWidget* Parent = nullptr);
  QLabel* LblWidth = nullptr;
  TFloatSpinEdit* SEWidth = nullptr;
  QLabel* LblPct1 = nullptr;
  QLabel* LblHeight = nullptr;
  TFloatSpinEdit* SEHeight = nullptr;
  QLabel* LblPct2 = nullptr;
  void UpdateControls() override;
  void ApplyFilter() override;

protected:
  void hideEvent(QHideEvent* Event) override;
};
