// The editor's side of the FreeImage host. The library decodes files that
// no one here wrote, and some of them crash it: every load and save through
// it, and the writers' probes of the save dialog, run in a child process of
// ours (the host program, FreeImageHostName beside the library in the
// module folder), started at the first request and reused until it ends. A
// crash, a hang past the time limit or a memory blow-up (the host limits
// its address space) ends only the host: the request gets the read or write
// error naming the file, and the next request starts a new host. Pixels
// travel through shared memory, metadata as data; a save comes back as the
// host's scratch file, which the editor puts in place through a safe file.
// Depends on the binding (the library's path), HostChannel and SafeFile;
// used by TFreeBitmap and the binding.
#pragma once

#include "files/FreeUtils.h"

#include <QString>

inline constexpr const char* FreeImageHostName = "lumaretique-freeimage";

// Reads FileName with Extra.ImageFormat and Extra.IOFlag into Bitmap (24
// bits, 32 with alpha) and fills Extra, in the host. False when the library
// refuses the file silently; throws EInvalidGraphic (or its kinds) naming
// the file for a file over the limits, a refusal the library explained, or
// a host that ended or did not answer in time.
bool LoadFreeImageFile(const QString& FileName, TBitmap& Bitmap, TFreeExtraData& Extra);
// Writes Bitmap with Extra's format (by name when -1), flags, depth,
// resolutions and metadata (adjusted in place for the save). False when the
// library wrote nothing; throws ESafeFileError naming the file when the host
// ended, did not answer or the file cannot be put in place.
bool SaveFreeImageBitmap(const QString& FileName, const TBitmap& Bitmap, TFreeExtraData& Extra);
// The library writes a small picture in format Fif without failing (a codec
// left out of its build fails, and one crashes).
bool ProbeFreeImageWriting(int Fif);
