// The layered image as a whole file: header, thumbnail, preview and layers,
// and the file operations around them.
#include "document/LayerStream.h"
#include "document/MyImageLayered.h"
#include "document/MyImageLayeredReg.h"
#include "platform/SafeFile.h"
#include "raster/DataFileError.h"

#include <cmath>
#include <limits>

namespace {

// Trunc(dpi x 1000), held in the int32 range.
int32_t StoredResolution(double Dpi) {
  // For example, 96.5 dpi gives 96500.
  const double V = std::trunc(Dpi * 1000.0);
  // NaN is stored as 0; infinities are clamped by the next line.
  if (std::isnan(V)) return 0;
  constexpr double Lo = std::numeric_limits<int32_t>::min(), Hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(V < Lo ? Lo : (V > Hi ? Hi : V));
}

} // namespace

void TMyImageLayered::SaveToStream(TStream& Stream) {
  const TBlockBufferScope SharedBuffers;
  Stream.Write(LayeredFileMagic, sizeof LayeredFileMagic);
  Stream.WriteByte(LayeredFileVersion);
  Stream.WriteInt32(FBitmap.Width());
  Stream.WriteInt32(FBitmap.Height());
  Stream.WriteInt32(StoredResolution(ResolutionX));
  Stream.WriteInt32(StoredResolution(ResolutionY));
  WriteAnsi256(Stream, Comment);
  // A background with a mask makes the stored ColorCount -1, whatever ColorCount holds.
  const bool BkgMask = FLayerList->Count() > 0 && !(*FLayerList)[0].Mask().Empty();
  Stream.WriteInt32(BkgMask ? -1 : ColorCount);
  // The composite is built first, so that the thumbnail is made from it.
  MergeLayersForPreview(false);
  {
    const std::unique_ptr<TBitmap> Thumb = MakeThumbnail(FBitmap, ThumbnailSize);
    WriteThumbnailBlock(*Thumb, Stream);
  }
  // The merged bitmap goes to the layer list only when there are two or more layers; with one it
  // gets null.
  FLayerList->SaveToStream(Stream, FLayerList->Count() >= 2 ? &FBitmap : nullptr);
}

void TMyImageLayered::LoadFromStream(TStream& Stream) {
  const TBlockBufferScope SharedBuffers;
  const uint8_t Version = ReadLayeredFileStart(Stream);
  Stream.ReadInt32(); // the size comes from the background
  Stream.ReadInt32();
  ResolutionX = Stream.ReadInt32() / 1000.0;
  ResolutionY = Stream.ReadInt32() / 1000.0;
  Comment = ReadAnsi256(Stream);
  ColorCount = Stream.ReadInt32();
  SkipThumbnailBlock(Stream);
  // The composite is dropped because it no longer matches the loaded layers.
  FBitmap.ReleaseImage();
  const bool Complete = FLayerList->LoadFromStream(Stream, Version > 1);
  // A layer list that reports an incomplete load leaves the document marked modified.
  Modified = !Complete;
  if (FLayerList->Count() > 0) HookBackgroundChange();
  Invalidate();
}

void TMyImageLayered::SaveToFile(const QString& FileName) {
  TSafeFile File(FileName);
  TSafeFileStream Stream(File);
  SaveToStream(Stream);
  File.Commit();
}

bool TMyImageLayered::LoadFromFile(const QString& FileName) {
  try {
    TFileReadStream Stream(FileName);
    LoadFromStream(Stream);
    return true;
  } catch (const EStreamError& E) {
    // On either failure the partly loaded layers are cleared; a stream error is reported and false
    // returned, while bad_alloc propagates.
    FLayerList->Clear();
    ReportFileError(E.TextNaming(FileName));
  } catch (const std::bad_alloc&) {
    // Not a fault of the file: the open command reports the memory it lacked.
    FLayerList->Clear();
    throw;
  }
  return false;
}

void TMyImageLayered::SaveToFile_tmp(const QString& FileName) {
  SaveLayeredFileSafely(FileName, [this](TStream& Stream) { SaveToStream(Stream); });
}
