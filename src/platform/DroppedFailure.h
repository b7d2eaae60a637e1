// A failure with nowhere to go: caught in a destructor, or on a thread of
// its own, where nothing can show it and letting it out would end the
// program (a destructor that throws, or an exception that leaves a thread's
// event loop, terminates). It is written to stderr, one line, and dropped.
// Depends on QtCore (the program's name); used by the brackets of commands,
// the settings files and the single-instance gate.
#pragma once

// Call inside a catch handler: writes "<program>: <Where>: <what()>" (or
// "unknown exception" for anything that is not a std::exception) to stderr.
// Never throws, whatever the failure or the shortage.
void DropFailure(const char* Where) noexcept;
