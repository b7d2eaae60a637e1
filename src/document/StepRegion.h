// The pixels a command is about to change, saved in its undo step first.
#pragma once

#include "platform/Types.h"

class TSelMaskHost;

// The step under way (the host's current pixel record) saves Rgn of the
// current layer again, and of its mask with WithMask, from the copies taken
// when the step was prepared. Called before the first pixel of Rgn outside
// what the record saved changes: a copy that cannot be made throws with the
// record as it was and the layer untouched, so that taking the step back is
// whole. Without a pixel record under way, nothing.
void SaveRegionInStep(TSelMaskHost& Host, const TRect& Rgn, bool WithMask);
