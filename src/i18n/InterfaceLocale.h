// The locale of Qt's own dialogs (file, colour and print dialogs): French,
// or the loaded language module's language, whatever the system's locale.
// Only those dialogs take it: the program's own number fields keep the
// default locale and its decimal separator. Depends on QtCore only.
#pragma once

#include <QLocale>

// French without a language module; with one, the language of its code
// ("EN"), or English when Qt does not know the code.
QLocale InterfaceLocale();
