// The toolkit's text and number fields (line edits, spin boxes, plain and
// rich text edits, the edits of combo boxes) paste through the clipboard's
// offer (ClipboardOffer.h) rather than asking the clipboard themselves: Qt's
// own fields ask its owner at each context menu and each paste, and wait
// for it each time. One application-wide filter takes their context-menu
// events and their paste keys: the menu is the toolkit's standard one,
// built with Qt's own (translated) captions and slots, whose Paste entry is
// enabled by the offer and pastes its text; the paste keys insert the same
// text. Undo, redo, cut, copy, delete and select-all are the field's own.
// A read-only field keeps the toolkit's menu, which reads no clipboard.
//
// Depends on QtWidgets; installed once by the main window.
#pragma once

// Installs the filter on the application (once; again for a new one).
void PasteFieldsThroughClipboardOffer();
