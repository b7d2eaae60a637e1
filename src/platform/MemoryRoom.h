// The room left for the interface when memory runs short. The libraries
// under the windows (Qt, GLib, the C library's threads) do not fail
// gracefully: a dialog built or a thread started without memory can end the
// program. So the program's own large allocations fail first: a pixel block
// is refused when it would leave less than InterfaceMargin, enough for a
// file dialog, the message dialog and a repaint; a window is not built when
// even that little is gone. No dependency beyond the C library.
#pragma once

#include <cstdint>

// Measured with the release program on X11 (a 1600 x 1000 screen) under a
// 1.5 GiB address-space limit, once a pixel block had been refused and the
// space left squeezed further (to 32, 12 and 6 MB): the first file dialog
// takes 9 MB as it opens and keeps them (its file-information thread's 8 MB
// stack, and 1 MB), the second 1 MB more; the print dialog and the colour
// dialog about 1 MB each; a repaint of the main window at a larger size
// under 1 MB; the message about the refusal fits in the reserve it is given
// (MemoryReserve.h). With 6 MB left Qt could not start the file
// dialog's thread. So the interface needs about 20 MB at the limit: every
// dialog once (12 MB) and one more thread Qt starts (8 MB of stack; the
// program's threads share two heaps of the C library, app/ui/ProgramMain.cpp,
// so a thread reserves no heap of its own). The allowance on top, to 64 MB:
// the window buffers of a larger screen (a 3840 x 2160 window holds 32 MB of
// pixels) and what the libraries may allocate that was not met here.
inline constexpr int64_t InterfaceMargin = int64_t(64) << 20;

// What a message dialog needs to be built and shown.
inline constexpr int64_t MessageRoom = int64_t(16) << 20;

// Bytes that can still be had: the smaller of the address space left below
// the process's limit (RLIMIT_AS) and the memory the system says is
// available (MemAvailable); INT64_MAX when neither is known. Reads two small
// files of /proc: for decisions about large blocks, not each small one.
int64_t MemoryRoom();

// The address space left below the process's limit (RLIMIT_AS) alone;
// INT64_MAX without a limit. What a start needs is address space: the
// system lends memory beyond what it calls available, and a start under a
// small MemAvailable must not be refused for it.
int64_t AddressSpaceRoom();

// A testing seam: while one lives, the address space is weighed as if the
// process's limit were Room bytes above what it had mapped when the seam
// was made (a sanitizer's build cannot run under a real limit). One at a
// time.
class TAddressSpaceLimit {
public:
  explicit TAddressSpaceLimit(int64_t Room);
  ~TAddressSpaceLimit();
  TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
  TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;
};
