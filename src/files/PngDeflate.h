// The image data of a PNG file without interlacing, made here rather than by
// libpng: the rows filtered in bands on every core, the result deflated in
// chunks on every core as one zlib stream, written as IDAT chunks of a fixed
// size, so the file's bytes are the same at any worker count. The rows are
// filtered and deflated a few megabytes at a time: the memory asked for
// stays that, whatever the picture's size. Depends on platform (pixel
// memory, worker pool), the chunked deflate and the row filters; used by
// PngWriter.
#pragma once

#include "files/ByteSink.h"

class TPngImage;

// Png's rows at Depth bits per sample, each filtered with one of Filters
// (the set of row filters allowed, 1 << filter type), deflated at Level,
// into Write as IDAT chunks, then the IEND chunk.
void WriteImageData(const TByteSink& Write, const TPngImage& Png, int Depth, unsigned Filters, int Level);
