// Desktop entries (.desktop files), the form programs take on this desktop
// where the system would name an .exe or a shortcut: the command line of an
// application entry, read from its Exec key, and the keys of its main group. Depends on QtCore; used by the
// shell's open and the outside programs.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Path names a file with the extension ".desktop" (any case).
bool IsDesktopEntryName(const QString& Path);

// The keys of the [Desktop Entry] group of EntryFile and their values,
// unescaped; the first occurrence of a key counts. Empty when the file is
// not a desktop entry or cannot be read.
QMap<QString, QString> DesktopEntryKeys(const QString& EntryFile);

// The program and its arguments that the entry EntryFile runs for Files:
// the Exec key of its [Desktop Entry] group (Type=Application), unescaped
// and split as the desktop entry rules say; %f and %u give the first file,
// %F and %U every file, %% a '%'; the other field codes are dropped. Files
// that no field code takes are added at the end. Empty when the file is not
// such an entry or its Exec is empty.
QStringList DesktopEntryCommand(const QString& EntryFile, const QStringList& Files);
