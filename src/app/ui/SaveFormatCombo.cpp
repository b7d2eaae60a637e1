#include "app/ui/SaveFormatCombo.h"

#include "app/Commun.h"

#include <QComboBox>

void FillSaveFormatCombo(QComboBox* Combo) {
  // The item index is the format index: the formats that may be missing come last.
  for (int I = 0; I < SaveFormatCount; ++I)
    if (IsSaveFormatAvailable(I)) Combo->addItem(SaveFormatItemText(I));
  Combo->setCurrentIndex(0);
}
