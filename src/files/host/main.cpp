// The FreeImage host program: the editor starts it beside the library in
// the module folder and talks to it over the socket it hands down.
#include "files/FreeImageHostServer.h"

int main(int argc, char** argv) { return RunFreeImageHost(argc, argv); }
