// TVersionInfo: the version strings of a program file, as the text dialog
// captions the button of the character map with the program's description.
// A program here keeps its strings in its desktop entry: the entry of the
// applications folders whose TryExec, else whose Exec, names the program
// is its version block. It gives the description and product name (Name),
// the comments (Comment), the internal name (the program as the entry names
// it) and the original file name (the program file's name); an entry holds
// no company, copyright, trademark or version strings, so those stay empty,
// as every string does for a program without an entry. Depends on the
// desktop entries of platform/.
#pragma once

#include <QByteArray>
#include <QString>

class TVersionInfo {
public:
  explicit TVersionInfo(const QString& FileName);

  QString CompanyName() const { return FCompanyName; }
  QString FileDescription() const { return FFileDescription; }
  QString FileVersion() const { return FFileVersion; }
  QString InternalName() const { return FInternalName; }
  QString LegalCopyright() const { return FLegalCopyright; }
  QString LegalTrademarks() const { return FLegalTrademarks; }
  QString OriginalFilename() const { return FOriginalFilename; }
  QString ProductName() const { return FProductName; }
  QString ProductVersion() const { return FProductVersion; }
  QString Comments() const { return FComments; }

private:
  // The program's desktop entry, as read; empty without.
  QByteArray FData;
  int FSize = 0;
  QString FCompanyName, FFileDescription, FFileVersion, FInternalName, FLegalCopyright, FLegalTrademarks,
      FOriginalFilename, FProductName, FProductVersion, FComments;
};
