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

// The processor time a load may take in the host: what its file can
// justify, from the pixel count its header declares (once the host has read
// it) and its size in bytes. A header that declares no size counts as
// PixelsPerUnknownByte pixels per byte of the file (zlib's ratio), within
// the pixel limit. Past the budget the host is stopped and the load fails
// with EDecodingTooLong. The times are the host's own processor time, so a
// busy machine only slows a load down; a host that sleeps instead is
// stopped after WallFactor times its budget, MinWallMs at least.
struct TDecodeBudget {
  int64_t BaseMs = 3000;
  double PixelNs = 500;
  double ByteNs = 250;
  int64_t PixelsPerUnknownByte = 1032;
  int64_t WallFactor = 10;
  int64_t MinWallMs = 120000;
};
// The budget in force; tests shorten it.
inline TDecodeBudget FreeImageDecodeBudget;
// Milliseconds of processor time a file of FileBytes bytes declaring
// Pixels pixels (0: none declared) may take.
int64_t JustifiedDecodeMs(int64_t Pixels, int64_t FileBytes);

// What the editor does while its host loads a file: Waiting is called about
// every HostWaitSliceMs with the processor time spent on the load so far and
// the time the file justifies; answering false cancels the load (the host
// is stopped, the load throws ELoadCancelled). WaitEnded follows the last
// call of a load that called Waiting at all.
class TFreeImageHostWaiter {
public:
  virtual ~TFreeImageHostWaiter() = default;
  virtual bool Waiting(const QString& FileName, int64_t SpentMs, int64_t AllowedMs) = 0;
  virtual void WaitEnded() = 0;
};
inline constexpr int HostWaitSliceMs = 40;
// Not owned; nullptr (the start value): loads wait without a word.
void SetFreeImageHostWaiter(TFreeImageHostWaiter* Waiter);
TFreeImageHostWaiter* FreeImageHostWaiter();

// Reads FileName with Extra.ImageFormat and Extra.IOFlag into Bitmap (24
// bits, 32 with alpha) and fills Extra, in the host; a format of -1 has the
// host read it with Qt's image plugins instead. False when the library
// refuses the file silently; throws EInvalidGraphic (or its kinds) naming
// the file for a file over the limits, a refusal the library explained, a
// host that ended, or a load past its budget (EDecodingTooLong); throws
// ELoadCancelled when the waiter cancelled it. A load asked for while
// another waits (from within the waiter) fails at once.
bool LoadFreeImageFile(const QString& FileName, TBitmap& Bitmap, TFreeExtraData& Extra);
// Writes Bitmap with Extra's format (by name when -1), flags, depth,
// resolutions and metadata (adjusted in place for the save). False when the
// library wrote nothing; throws ESafeFileError naming the file when the host
// ended, did not answer or the file cannot be put in place.
bool SaveFreeImageBitmap(const QString& FileName, const TBitmap& Bitmap, TFreeExtraData& Extra);
// The library writes a small picture in format Fif without failing (a codec
// left out of its build fails, and one crashes).
bool ProbeFreeImageWriting(int Fif);
