// Whether the window system already has a new owner of a selection whose
// news has not reached the program yet. The news of a change comes as an
// event, handled in turn; a look at the clipboard made before it would ask
// the new owner, then ask it again once the news has emptied what it
// answered: twice for one change, and an owner that hangs makes each of
// them wait. On X11 the owner the news named last is kept, and compared
// with the owner the X server has now. Depends on xcb and QtGui's X11
// interface; used by the clipboard's offer (ClipboardOffer.h).
#pragma once

#include <QClipboard>

// From now on, while the application lives, the news of Mode's owners is
// followed. Once per application; nothing when it does not run on X11.
void FollowClipboardNews();

// True when Mode's owner is not the one the last news named (its news is
// on its way); false off X11 and before FollowClipboardNews.
bool ClipboardNewsPending(QClipboard::Mode Mode);
