// The shell extension: on this desktop a freedesktop thumbnailer, so that
// file managers show thumbnails of .lmi, .lms and .lmv files. Registering
// writes the entry "lumaretique.thumbnailer" in the user's thumbnailers
// folder ($XDG_DATA_HOME/thumbnailers), which runs this program in its
// thumbnail mode (ThumbnailMode.h) for the own MIME types; unregistering
// removes it. Depends on the file association (MIME types, Exec quoting)
// and the safe writer; used by the main window's Tools > "Extension du
// shell" and its settings.
#pragma once

#include <QByteArray>
#include <QString>

QString ThumbnailerEntryFile();
// The entry that runs Program in thumbnail mode.
QByteArray ThumbnailerEntry(const QString& Program);

// The program has its thumbnail mode: its executable is there to be run.
bool ShellExtAvailable();
// The entry exists and is the one this program would write (it runs this
// program).
bool ShellExtRegistered();
// Index 1 writes the entry (through the safe writer), 0 removes it; true
// when the entry is then as asked.
bool CallShellExtServer(int Index);
