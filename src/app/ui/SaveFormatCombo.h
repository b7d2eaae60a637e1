// The drop-down of the default save formats, as the preferences offer them.
// Depends on the save-format table of app/Commun.h and QtWidgets.
#pragma once

class QComboBox;

// Adds the items of formats 0..3, then 4 and 5 while the image library is
// loaded (SaveFormatItemText), and selects the first.
void FillSaveFormatCombo(QComboBox* Combo);
