// The program's thumbnail mode, the thumbnailer that file managers run for
// the own files (.lmi, .lms, .lmv):
//   lumaretique -thumbnail <input file> <output PNG> <size>
// The file is read by the readers' thumbnail path (the stored thumbnail of
// a layered image, the outline drawn for a selection or a path), shrunk to
// fit size x size (never enlarged) and written as a PNG through the safe
// writer. No window is opened (the offscreen platform); the readers'
// limits bound the memory, and a time limit ends a read that would hang.
// Exit code 0 with the PNG written; else non-zero and no output file.
// Depends on the load dispatch and the PNG writer; used by main.cpp.
#pragma once

inline constexpr char ThumbnailOption[] = "-thumbnail";
// Seconds a thumbnail may take before the process is ended.
inline constexpr unsigned ThumbnailTimeLimit = 30;

// Argv[1] is ThumbnailOption.
int ThumbnailMain(int Argc, char** Argv);
