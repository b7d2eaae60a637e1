// Cheap reads of the headers of files handed to FreeImage, for the formats
// whose decoders in the library trust what they read: the image size a
// header declares (also where the library's header-only load would hide a
// negative one), and the structure that must hold before any decoder runs
// (sections, chunks and data that fit in the file). Depends on QtCore only;
// used by the binding's file checks (FreeUtils).
//
// How to add a format: give it a case in ProbeFreeImageHeader that reads
// only the bytes it needs, sets the size when the header has one, and names
// a Problem when the file cannot be whole.
#pragma once

#include <QIODevice>

#include <cstdint>
#include <string>

struct TFreeHeaderProbe {
  bool HasSize = false;
  int64_t Width = 0;
  int64_t Height = 0;
  // Not empty: the file is refused for this reason, as damaged unless it is
  // Truncated or Unsupported.
  std::string Problem;
  // The Problem is that the file holds less than the image it declares.
  bool Truncated = false;
  // Not 0: the Problem is a form of the format the library does not decode
  // (a TUnsupportedKind), though the file may be whole.
  int Unsupported = 0;
};

// Reads what format Fif (a FreeImage format number) needs from File, an
// open, seekable device holding the whole file. GIF (first frame), SGI,
// DDS, JPEG 2000 (file and codestream), WBMP, IFF, MNG (and its first PNG or
// JNG header), XBM, PICT, PSD, Sun raster, OpenEXR, ICO, BMP, PNG, JPEG,
// Targa and PCX are read; any other format gives an empty answer.
TFreeHeaderProbe ProbeFreeImageHeader(int Fif, QIODevice& File);

// What the first image of a TIFF file says of its samples, read from its
// first IFD: the decoders of the library misread some layouts (alpha the
// file has not, colours multiplied by their alpha, tiles of separate
// planes), and the host mends or refuses them by these fields.
struct TTiffLayout {
  bool Valid = false;        // a TIFF header and a readable first IFD
  int SamplesPerPixel = 1;   // 277
  int BitsPerSample = 1;     // 258, of the first sample
  int SampleFormat = 1;      // 339: 1 unsigned, 2 signed, 3 float
  int Photometric = -1;      // 262
  int PlanarConfig = 1;      // 284: 2 for one plane per sample
  bool Tiled = false;        // 322 present
  int ExtraSamples = 0;      // 338: how many
  int FirstExtraSample = -1; // its first value: 1 associated alpha, 2 unassociated
};
TTiffLayout ReadTiffLayout(QIODevice& File);
