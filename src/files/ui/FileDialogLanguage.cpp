#include "files/ui/FileDialogLanguage.h"

#include "i18n/InterfaceLocale.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// The columns of Qt's file model.
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

// The file model as it is, but for the texts of the size and date columns,
// written in Locale as the model would write them in the system's, and the
// type of folders. Sorting stays the model's own (on the sizes and times
// themselves).
class TLocalizedFileModel final : public QIdentityProxyModel {
public:
  TLocalizedFileModel(const QLocale& Locale, QObject* Parent) : QIdentityProxyModel(Parent), FLocale(Locale) {}

  QVariant data(const QModelIndex& Index, int Role) const override {
    const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (Role != Qt::DisplayRole || !Files) return QIdentityProxyModel::data(Index, Role);
    const QModelIndex Source = mapToSource(Index);
    if (Index.column() == DateColumn) return FLocale.toString(Files->lastModified(Source), QLocale::ShortFormat);
    const bool Folder = Files->isDir(Source);
    // Folders show no size.
    if (Index.column() == SizeColumn && !Folder) return FLocale.formattedDataSize(Files->size(Source));
    // Qt asks for the word under a context that its translation files do
    // not hold; the file dialog's own context has it.
    if (Index.column() == TypeColumn && Folder) return QCoreApplication::translate("QFileDialog", "Folder");
    return QIdentityProxyModel::data(Index, Role);
  }

private:
  QLocale FLocale;
};

} // namespace

void SpeakInterfaceLanguage(QFileDialog& Dialog) {
  const QLocale Locale = InterfaceLocale();
  Dialog.setLocale(Locale);
  Dialog.setProxyModel(new TLocalizedFileModel(Locale, &Dialog));
}
