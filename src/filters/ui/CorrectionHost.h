// What the horizon and perspective corrections need of the main window
// beyond TFilterHost: the active image's background, the undo record of a
// whole-image change, and the background's replacement by its correction. The main window implements it and
// installs itself; without one the dialogs change nothing. Depends on
// platform types, QtCore.
#pragma once

#include "platform/Bitmap.h"

#include <QString>

class TCorrectionHost {
public:
  virtual ~TCorrectionHost() = default;
  // The active image's background layer bitmap, nullptr without an image.
  virtual TBitmap* LeFond() = 0;
  // The undo record of a change of the background and every layer, titled
  // Titre; the filter host's BmpUndo then holds the background as it was.
  virtual void PrepareBackgroundUndo(const QString& Titre) = 0;
  // The background becomes Result (taken), its correction, of which Kept
  // is the part kept in the background's coordinates: the mask is cut alike
  // and every layer above moves by Kept's corner, so that it stays on the
  // same pixels. The step's record keeps the move and the blocks replaced,
  // so that its undo asks for no memory. Throws short of memory before
  // anything changes.
  virtual void ReplaceBackground(TBitmap& Result, const TRect& Kept) = 0;
};

// The installed host (not owned), nullptr when there is no main window.
inline TCorrectionHost*& CorrectionHostSlot() {
  static TCorrectionHost* Host = nullptr;
  return Host;
}
inline TCorrectionHost* CorrectionHost() { return CorrectionHostSlot(); }
inline void SetCorrectionHost(TCorrectionHost* Host) { CorrectionHostSlot() = Host; }
