#include "i18n/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The reasons a save or an open of a file commonly fails for are French
// sentences; any other keeps the system's number and text.
TEST(SystemErrorTest, CommonReasonsAreFrenchSentences) {
  const struct {
    int Error;
    const char* Text;
  } Cases[] = {
      {ENOENT, "Le fichier ou le dossier n'existe pas."},
      {EACCES, "L'accès est refusé."},
      {EPERM, "L'accès est refusé."},
      {EROFS, "Le système de fichiers est en lecture seule."},
      {ENOSPC, "Le disque est plein."},
      {EDQUOT, "Le quota de disque de l'utilisateur est atteint."},
      {ENOTDIR, "Un élément du chemin n'est pas un dossier."},
  };
  for (const auto& Case : Cases) EXPECT_EQ(SystemErrorText(Case.Error), QString::fromUtf8(Case.Text)) << Case.Error;
  const QString Other = SystemErrorText(EXDEV);
  EXPECT_EQ(Other, QString::fromUtf8("Erreur du système n° %1 (%2).").arg(EXDEV).arg(QString::fromLocal8Bit(std::strerror(EXDEV))));
}

} // namespace
