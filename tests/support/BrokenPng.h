// Encoded pictures for the readers of other programs' images (the
// clipboard's): a picture whose PNG has a long pixel stream, and that PNG
// broken after its header, so that its size reads and its decode fails.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <zlib.h>

#include <cstdint>

// W x H pixels that differ from their neighbours: the compressed pixel data
// of its PNG is kilobytes long.
inline QImage NoisyPicture(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) I.setPixel(X, Y, qRgb((X * 37) ^ (Y * 11), (X * Y) & 255, (X * 91 + Y * 53) & 255));
  return I;
}

// I encoded in Format ("PNG", "BMP" ...).
inline QByteArray EncodedPicture(const QImage& I, const char* Format) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  I.save(&Buffer, Format);
  return Bytes;
}

// I's PNG ending 20 bytes into its pixel data (IDAT), as a transfer cut off.
inline QByteArray PngCutShort(const QImage& I) {
  const QByteArray Png = EncodedPicture(I, "PNG");
  return Png.left(Png.indexOf("IDAT") + 4 + 20);
}

// I's PNG whose compressed pixels are overwritten past the zlib header, the
// chunk's CRC made right again: whole in its framing, garbage inside.
inline QByteArray PngWithCorruptPixels(const QImage& I) {
  QByteArray Png = EncodedPicture(I, "PNG");
  const int Type = Png.indexOf("IDAT");
  const auto Byte = [&Png](int At) { return uint32_t(uint8_t(Png[At])); };
  const int Length = int(Byte(Type - 4) << 24 | Byte(Type - 3) << 16 | Byte(Type - 2) << 8 | Byte(Type - 1));
  for (int K = 2; K < Length; K += 3) Png[Type + 4 + K] = char(0xFF);
  const uint32_t Crc = crc32(0, reinterpret_cast<const Bytef*>(Png.constData() + Type), uInt(4 + Length));
  for (int K = 0; K < 4; ++K) Png[Type + 4 + Length + K] = char(Crc >> (24 - 8 * K));
  return Png;
}
