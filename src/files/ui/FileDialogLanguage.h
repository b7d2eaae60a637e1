// Qt's file dialog in the interface's language. Its captions come from Qt's
// translations, but its file model writes sizes, types and dates in the
// system's locale whatever the dialog's own ("11 Dec", "PNG image" under
// LANG=C): a proxy of the model writes them in the interface locale instead.
// Depends on QtWidgets and i18n; used by every file and folder dialog of the
// program.
#pragma once

class QFileDialog;

// For a dialog that uses Qt's own widgets (DontUseNativeDialog set first):
// its locale and its size, type and date columns follow InterfaceLocale().
void SpeakInterfaceLanguage(QFileDialog& Dialog);
