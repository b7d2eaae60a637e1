// The answers to other programs' requests for the program's own copy on an
// X11 clipboard, made here rather than by Qt's clipboard. Qt keeps each
// incremental transfer (INCR) by the requester's window alone: the window id
// of a requester that died mid-transfer is given again to the next program
// that connects, and the dead transfer's timer then drops the new one, whose
// reader waits for ever. Here a transfer is keyed by window and property,
// ends when its window is destroyed or its reader stops reading for a few
// seconds, and its bytes are encoded on a thread of its own as the reader
// takes them: an answer costs one encoding and the memory of a few pieces,
// whatever the picture's size, and one that cannot have even that is
// refused before anything is encoded. Depends on xcb and QtGui's X11
// interface; used by the clipboard (Past.cpp).
#pragma once

#include "files/ByteSink.h"

#include <QString>
#include <QStringList>

#include <functional>

// Writes an answer's bytes into Write, on a thread of its own; throws when
// it cannot.
using TAnswerWriter = std::function<void(const TByteSink& Write)>;
// The writer of the program's answer in Type, or an empty one when the
// clipboard's content is not the program's own (Qt answers then).
using TAnswerSource = std::function<TAnswerWriter(const QString& Type)>;

// From now on, while the application lives, requests for the CLIPBOARD
// selection in one of Types are answered from Source where it gives a
// writer. Once per application; nothing when it does not run on X11.
void ServeClipboardOnX11(const QStringList& Types, TAnswerSource Source);
