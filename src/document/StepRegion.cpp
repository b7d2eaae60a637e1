/*
 * Resets the current undo record's saved pixels to Rgn, but only when that record is a pixel
 * record and the host holds an undo bitmap.
 */
#include "document/StepRegion.h"

#include "document/SelMask.h"
#include "document/Undo.h"

void SaveRegionInStep(TSelMaskHost& Host, const TRect& Rgn, bool WithMask) {
  TUndoList* List = Host.ListeUndo();
  auto* Record = List ? dynamic_cast<TUndoBmpItem*>(List->CurrentUndo()) : nullptr;
  if (!Record || !Host.BmpUndo()) return;
  Record->ResetData(Host.BmpUndo(), WithMask ? Host.MaskUndo() : nullptr, Rgn);
}
