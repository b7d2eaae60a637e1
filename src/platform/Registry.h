// The registry stand-in: the few per-user values the program would keep in
// the system registry (the wallpaper settings) kept in "Registry.ini" of the
// per-user settings folder, one section per key path. Depends on the ini
// file; used by the wallpaper service.
#pragma once

#include <QString>

// The store's file: the per-user settings folder + "/Registry.ini".
QString RegistryFileName();
// Writes a string value under Key (a path such as
// "HKEY_CURRENT_USER\Control Panel\Desktop"); errors are swallowed, as
// registry writes are.
void RegistryWriteString(const QString& Key, const QString& Name, const QString& Value);
