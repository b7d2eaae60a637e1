// A copy or a move of a file to a new name, made as a save is made: across
// file systems the bytes go through a TSafeFile in the target's folder,
// written, synced and checked before the copy takes its name, and a move
// removes its source only once the copy is whole. A failure leaves the source
// whole and nothing at the target; an existing name is never replaced, and
// only a regular file goes. Depends on QtCore, the translatable strings and
// POSIX; used by the image management commands.
#pragma once

#include <QString>

#include <stdexcept>

// The copy of a move is whole at its target, but its source could not be
// removed: both files are there. The message names both, the system's reason
// on a line of its own.
class EMoveSourceKept : public std::runtime_error {
public:
  EMoveSourceKept(const QString& From, const QString& To, const QString& Reason);
};

// Copies the regular file From to To, where nothing may exist, keeping its
// permission bits. Throws ENotRegularFile for a source that is no regular
// file, else ESafeFileError, whose message names the file that failed (the
// source read, the target written) with the reason on a line of its own.
void CopyToNewFile(const QString& From, const QString& To);

// Moves the regular file From to To, where nothing may exist: one rename on
// one file system; across file systems a CopyToNewFile, its modification
// time kept, then the source removed. Throws as CopyToNewFile (From whole,
// nothing at To), or EMoveSourceKept.
void MoveToNewFile(const QString& From, const QString& To);

// Test seam: a move's rename fails with RenameError (EXDEV: as across file
// systems, which a test cannot mount), and the removal of its source after a
// whole copy with RemoveError; 0 (the start values) asks the system.
// Process-wide, interface thread only.
void SetFileMoveErrors(int RenameError, int RemoveError);
