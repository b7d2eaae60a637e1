// Placing and sizing controls at the screen resolution: a control's bounds
// scaled from 96 dpi, controls moved down below another, and a tool bar
// sized as a grid of its buttons. Depends on UtilsDPI and QtWidgets; used by
// the main window and the dialogs.
//
// A tool bar here is a widget whose direct child tool buttons are its
// buttons; its button size is kept in its "ButtonWidth" and "ButtonHeight"
// properties (0 while unset) and its border is its left contents margin.
#pragma once

class QWidget;

// Flags of ScaleControlBounds: which bounds are scaled with DpiScaled.
enum TScaleBoundsFlag : int { sbLeft = 1, sbTop = 2, sbWidth = 4, sbHeight = 8 };
void ScaleControlBounds(QWidget* Control, int Flags);

// Every other control of Control's parent whose top is at or below
// Anchor's top moves so that it stands as far below Control's bottom, plus
// DpiScaled(Gap), as it stood below Anchor's top. Nothing when Control has
// no parent.
void MoveControlsBelow(QWidget* Control, const QWidget* Anchor, int Gap);

// The buttons take the larger of (ButtonW, ButtonH) and the bar's button
// size, which the bar keeps; the bar becomes Cols x Rows of them inside its
// border on each side.
void SizeToolBarGrid(QWidget* ToolBar, int Cols, int Rows, int ButtonW, int ButtonH);
// SizeToolBarGrid with square buttons of DpiScaled(27).
void SizeToolBarSmall(QWidget* ToolBar, int Cols, int Rows);
