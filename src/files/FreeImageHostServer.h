// The FreeImage host's side: the program FreeImageHostName is this loop. It
// limits its own address space, loads the library given on its command
// line, sends the library's messages into its answers instead of stderr,
// and serves the editor's requests on the socket given with it until the
// editor closes that socket. TIFF files the library refuses (16-bit grey,
// tiled or planar ones it cannot read) are read by Qt's TIFF plugin here
// too, so that their decoder runs outside the editor as well. Depends on
// the pipelines of FreeBitmap and on HostChannel; used by host/main.cpp.
#pragma once

// Arguments: the library's path, the socket's descriptor number.
int RunFreeImageHost(int argc, char** argv);
