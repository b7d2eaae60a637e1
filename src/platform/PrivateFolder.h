// The user's private folder, where the program keeps the files and sockets
// that other programs of the user's read (previews, swap files, the
// companion programs' exchange, the single-instance gate). The temporary
// folder (/tmp) is shared by every user: a fixed name there could be taken
// beforehand by someone else, or be a link that makes the program write over
// another file. A private folder is a real folder (never a link) of this
// user's that no one else may enter; one that fails the check is never used.
// Depends on QtCore and POSIX; used by app (the gate), extensions (companion
// programs, swap files, the animated GIF preview) and files (the JPEG
// preview).
#pragma once

#include <QString>

// Folder made when missing (mode 0700); true when it is then a real folder,
// not a link, owned by this user and closed to everyone else (no group or
// other permission). A folder that fails this is left as it is.
bool MakePrivateFolder(const QString& Folder);

// "lumaretique-<user id>" under Parent, made when missing; empty when Parent
// is empty or the folder fails MakePrivateFolder.
QString PrivateFolderIn(const QString& Parent);

// The program's folder "lumaretique" in the runtime folder (XDG_RUNTIME_DIR,
// an absolute path) when that one is private, else PrivateFolderIn(the
// temporary folder); empty when neither can be had. Read at each call, so
// the environment is followed.
QString UserPrivateFolder();

// Removes XDG_RUNTIME_DIR from this process's environment when it is set to
// anything but an absolute path. Such a value would follow the working
// folder: Qt, and the programs started from here that inherit it, would make
// the runtime folder there. Called before the application object is made.
void DropRelativeRuntimeFolder();

// The folder UserPrivateFolder tries last, "lumaretique-<user id>" in the
// temporary folder: the one a message names when there is no private folder.
QString FallbackPrivateFolder();

// The first private folder (UserPrivateFolder, then PrivateFolderIn the
// temporary folder, then in /tmp) in which a local socket named Name stays
// within the system's limit on a socket's path; empty when none does.
QString PrivateSocketFolder(const QString& Name);

// The file Name in UserPrivateFolder, whatever stood under that name removed
// first (a link is removed, never followed), so that the writer makes a new
// file. Empty when there is no private folder.
QString PrivateScratchFile(const QString& Name);
