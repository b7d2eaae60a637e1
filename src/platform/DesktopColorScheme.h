// The desktop's colour scheme: whether it asks applications for a dark look.
// The XDG desktop portal's appearance setting (org.freedesktop.appearance
// color-scheme, read over the session bus) when a portal answers with a
// preference; else the GTK theme the desktop names (GTK_THEME, GNOME's
// gsettings, GTK's settings.ini), dark when its name says so. Depends on
// QtCore and QtDBus; used by the start-up's default visual style.
#pragma once

// Dark when the portal prefers dark, or, without a portal preference, when
// a GTK theme source names a dark theme (or asks for the dark variant). A
// desktop without any of them is not dark.
bool DesktopPrefersDark();
