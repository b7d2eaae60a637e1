// Puts the process-wide texts back as they were before a test loaded a
// language module: every variable at its French default, the print unit 0,
// no module loaded.
#pragma once

#include "i18n/LibLang.h"

inline void ResetTranslations() {
  for (int I = 0; I < TrCount; ++I) SetTranslation(static_cast<TrId>(I), TrDefault(static_cast<TrId>(I)));
  SetTrPrintUnit(0);
  SetTranslationLoaded(false);
}
