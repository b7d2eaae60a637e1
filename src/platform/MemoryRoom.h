// The room left for the interface when memory runs short. The libraries
// under the windows (Qt, GLib, the C library's threads) do not fail
// gracefully: a dialog built or a thread started without memory can end the
// program. So the program's own large allocations fail first: a pixel block
// is refused when it would leave less than InterfaceMargin, enough for a
// file dialog, the message dialog and a repaint; a window is not built when
// even that little is gone. No dependency beyond the C library.
#pragma once

#include <cstdint>

// Measured with the release program under address-space limits on X11: a
// file dialog (its worker thread's stack, the model and its icons) takes
// about 10 MB of address space while it opens, the program's threads sharing
// two heaps of the C library; the message dialog and a repaint of the main
// window a few MB. The rest is for the threads Qt starts when it needs them
// (8 MB of stack each) and what the libraries allocate for them.
inline constexpr int64_t InterfaceMargin = int64_t(256) << 20;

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
