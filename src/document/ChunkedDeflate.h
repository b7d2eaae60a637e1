// One zlib stream compressed on every core, as parallel zlib writers make
// it: the input is cut into chunks of a fixed size, each deflated on its own
// at level 3 and, but for the last, ended like a sync flush (an empty stored
// block at a byte boundary); the pieces are joined behind one zlib header and
// followed by the Adler-32 of the whole, combined from the chunks' own. Any
// zlib reader inflates the result as one stream. The chunk size never
// depends on the worker count, so the bytes are the same on any machine.
// Depends on libdeflate (the chunks), zlib (Adler-32) and the worker pool of
// platform; used by the layered file's blocks (LayerStream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The most bytes ZlibCompressChunked writes for Count bytes of input.
size_t ZlibChunkedBound(size_t Count);

// Compresses Count bytes of Data into Out, which holds ZlibChunkedBound(Count)
// bytes, and answers the stream's size. Progress(Done, Total) runs on the
// calling thread as chunks complete.
size_t ZlibCompressChunked(const uint8_t* Data, size_t Count, uint8_t* Out,
                           const std::function<void(int64_t Done, int64_t Total)>& Progress = {});
