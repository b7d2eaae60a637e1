// The change of size the image size and fit dialogs end with. Depends on
// the host interface, the raster core's resampling and progress, the layer
// commands of document/, the colour reduction of files/.
#pragma once

#include "dialogs/ui/ImageDialogHost.h"
#include "document/Calque.h"

#include <cstdint>
#include <functional>

// The background resampled to NewL x NewH from the copy the undo record of
// kind "background and layers" (titled Titre) keeps, with the kernel code
// Kernel of ScaleBitmapAndMask (0 nearest); an image of 256 colours or
// fewer resampled with a kernel is reduced to its colour count again
// (dithered). With AllLayers every layer above follows by the same factors
// and undo restores them all. Refused as ChangeImageGeometry says; false
// then.
bool ResizeImage(TImageDialogHost& Host, const QString& Titre, int NewL, int NewH, uint8_t Kernel, bool AllLayers);

// A change of the whole image's geometry: the undo record "background and
// layers" titled Titre, Background (the background's result, built into
// Bitmap and Mask, taking BkgBytes; Bitmap comes with the background's
// transparency settings) and, with Layers (what following makes of the
// layers above), Follow (their results added to Change). Every result is
// built before the first change and all are swapped in at once; the step's
// records keep the blocks they replace, so that its undo asks for no
// memory. Refused before anything changes, false answered, when a layer's
// result is larger than the readers open (a warning) or when the memory of
// all the results together cannot be had (the no-memory message). A
// failure while the results are built (memory, as NeedingMemory says)
// leaves the picture as it was, as an exception: the step's transaction
// only removes the step.
bool ChangeImageGeometry(TImageDialogHost& Host, const QString& Titre, int64_t BkgBytes, const TLayersResult* Layers,
                         const std::function<void(TBitmap& Bitmap, TBitmap& Mask)>& Background,
                         const std::function<void(TLayersChange& Change)>& Follow);

// The background's result of a change of size, built apart in Bitmap and
// Mask while the background stays as it is, then put in place at once by
// SwapIn: a command that fails before has nothing to take back. Bitmap
// starts with the background's transparency settings, so that a result
// built into it carries them as one built in place.
class TBackgroundResult {
public:
  explicit TBackgroundResult(TImageDialogHost& Host);
  TBitmap Bitmap, Mask;
  // Once only: the composite's room made (throws, nothing changed), then
  // the result in place; the step's record keeps the blocks it replaces, so
  // that its undo asks for no memory.
  void SwapIn();

private:
  TImageDialogHost& FHost;
};

// The no-memory message: a change needed Needed bytes.
QString NoMemoryText(int64_t Needed);
void ReportNoMemory(int64_t Needed);
// Needed bytes of pixel memory can be had before a change starts; else the
// no-memory message and false, nothing changed.
bool MemoryAvailable(int64_t Needed);
// Work, a change made after its undo step was prepared, whose results take
// Needed bytes in all: memory that runs out in it fails it as needing that
// much (EPixelAllocError), so that the report tells the whole change's
// need. The step's transaction takes the change back, not this.
void NeedingMemory(int64_t Needed, const std::function<void()>& Work);
