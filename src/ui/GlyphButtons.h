// Small glyph buttons: the pipette beside the colour edits, and the pictures
// that small buttons show in place of a text character. The glyphs are drawn
// by our own code at the image list's size on its key colour, then resized
// for the button by MakeScaledGlyph, which also makes their disabled look.
// Depends on the edit-height helper, the glyph helpers and the toolbar
// images of ui/ and QtWidgets; used by the dialogs and the tool palette.
#pragma once

enum class TGlyph : int;

class QAbstractButton;
class QString;
class QToolButton;
class QWidget;

// The side of a glyph button: the edit-box height of the application font.
int GlyphButtonSize();

// A flat button of GlyphButtonSize showing Glyph, with a normal and a
// disabled image; when Control is given, level with it, 1 pixel right of
// it, and at least as tall as it.
void SetupGlyphButton(TGlyph Glyph, QToolButton* Button, const QWidget* Control);
// The same with the open-file glyph, the folder glyph, and the pipette.
void SetupOpenFileButton(QToolButton* Button, const QWidget* Control);
void SetupFolderButton(QToolButton* Button, const QWidget* Control);
void SetupColorButton(QToolButton* Button, const QWidget* Control);

// Our own pictures for the small buttons that the toolbar images have no
// glyph for: a half-filled disc (negative), a line with an arrow head at its
// end, and one with a head at both ends.
enum class TButtonPicture { Negative, ArrowEnd, ArrowBoth };

// A picture at the glyph size in place of Button's text: Name becomes its
// accessible name, and its tooltip unless it already has one. The toolbar
// glyphs serve where they mean the same (open, mirror, turn, align).
void SetButtonPicture(QAbstractButton* Button, TButtonPicture Picture, const QString& Name);
void SetButtonPicture(QAbstractButton* Button, TGlyph Glyph, const QString& Name);
