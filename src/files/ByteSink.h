// Where a writer puts the bytes of a file it encodes: a safe file on disk, or
// memory (the copy another program asks of the clipboard). A sink throws
// when it cannot take them.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

using TByteSink = std::function<void(const void* Data, size_t Size)>;

// A sink that appends to Bytes.
inline TByteSink AppendTo(QByteArray& Bytes) {
  return [&Bytes](const void* Data, size_t Size) {
    Bytes.append(static_cast<const char*>(Data), static_cast<qsizetype>(Size));
  };
}
