#include "i18n/InterfaceLocale.h"

#include "i18n/LibLang.h"

QLocale InterfaceLocale() {
  if (!TranslationLoaded()) return QLocale(QLocale::French, QLocale::France);
  // A code Qt does not know leaves Qt's own English.
  const QLocale Module(Tr(TrId::GetTrCode).trimmed().toLower());
  return Module.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : Module;
}
