#include "files/ui/FileDialogLanguage.h"

#include "i18n/InterfaceLocale.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTreeView>
#include <QXmlStreamReader>

namespace {

// The columns of Qt's file model.
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

// Type's description in Locale's language (its full name, "fr_FR", or its
// language, "fr"), read from the type's own file of the shared MIME database,
// which holds every language's <comment xml:lang="...">. Qt would give the
// one of the default locale only. Empty when the file has none.
QString MimeComment(const QMimeType& Type, const QLocale& Locale) {
  QFile File(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                    QStringLiteral("mime/") + Type.name() + QStringLiteral(".xml")));
  if (!File.open(QIODevice::ReadOnly)) return {};
  const QString Name = Locale.name();
  const QString Language = Name.section(u'_', 0, 0);
  QString Full, Short, Untagged;
  QXmlStreamReader Xml(&File);
  while (!Xml.atEnd()) {
    if (Xml.readNext() != QXmlStreamReader::StartElement || Xml.name() != QLatin1String("comment")) continue;
    const QString Lang = Xml.attributes().value(QStringLiteral("xml:lang")).toString();
    const QString Text = Xml.readElementText();
    if (Lang == Name) Full = Text;
    if (Lang == Language) Short = Text;
    if (Lang.isEmpty()) Untagged = Text;
  }
  return !Full.isEmpty() ? Full : !Short.isEmpty() ? Short : Untagged;
}

// The file model as it is, but for the texts of the size, type and date
// columns, written in Locale where the model writes them in the system's.
// Sorting stays the model's own (on the sizes and times themselves).
class TLocalizedFileModel final : public QIdentityProxyModel {
public:
  TLocalizedFileModel(const QLocale& Locale, QObject* Parent) : QIdentityProxyModel(Parent), FLocale(Locale) {}

  QVariant data(const QModelIndex& Index, int Role) const override {
    const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (Role != Qt::DisplayRole || !Files) return QIdentityProxyModel::data(Index, Role);
    const QModelIndex Source = mapToSource(Index);
    const bool Folder = Files->isDir(Source);
    if (Index.column() == DateColumn) return FLocale.toString(Files->lastModified(Source), QLocale::ShortFormat);
    // Folders show no size.
    if (Index.column() == SizeColumn && !Folder) return FLocale.formattedDataSize(Files->size(Source));
    // Qt asks for the word under a context that its translation files do
    // not hold; the file dialog's own context has it.
    if (Index.column() == TypeColumn && Folder) return QCoreApplication::translate("QFileDialog", "Folder");
    if (Index.column() == TypeColumn) {
      // The file's name is the text of its first column.
      const QString Comment = TypeComment(Files->fileName(Source.siblingAtColumn(0)));
      if (!Comment.isEmpty()) return Comment;
    }
    return QIdentityProxyModel::data(Index, Role);
  }

private:
  // By the file name's extension only, as the list is painted; a name that
  // says nothing keeps the model's own description, found from the content.
  QString TypeComment(const QString& FileName) const {
    const QMimeType Type = QMimeDatabase().mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
    if (!Type.isValid() || Type.isDefault()) return {};
    auto Known = FComments.constFind(Type.name());
    if (Known == FComments.constEnd()) Known = FComments.insert(Type.name(), MimeComment(Type, FLocale));
    return *Known;
  }

  QLocale FLocale;
  mutable QHash<QString, QString> FComments;
};

} // namespace

void SpeakInterfaceLanguage(QFileDialog& Dialog) {
  const QLocale Locale = InterfaceLocale();
  Dialog.setLocale(Locale);
  Dialog.setProxyModel(new TLocalizedFileModel(Locale, &Dialog));
  // The size, type and date columns as wide as their titles and texts, once
  // each folder is read (Qt gives them a fixed width that cuts the French).
  auto* View = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* Files = Dialog.findChild<QFileSystemModel*>();
  if (!View) return;
  const auto Fit = [View] {
    for (const int Column : {SizeColumn, TypeColumn, DateColumn}) View->resizeColumnToContents(Column);
  };
  Fit();
  if (Files) QObject::connect(Files, &QFileSystemModel::directoryLoaded, View, Fit, Qt::QueuedConnection);
}
