#include "files/ui/BmpOE2.h"

#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "files/ui/FileDialogLanguage.h"
#include "platform/EventPump.h"
#include "raster/FoncUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <type_traits>
#include <utility>

TOpenPictureDialogEx::TOpenPictureDialogEx(QWidget* Parent) : QFileDialog(Parent) {}

namespace {

TFileDialogProvider& Provider() {
  static TFileDialogProvider Installed;
  return Installed;
}

// Qt's name filter of one file type: the masks between parentheses, spaced,
// unless the type's name already shows them.
QString NameFilterOf(const TFileTypeItem& Item) {
  QString Masks = Item.FileMask;
  Masks.replace(QLatin1Char(';'), QLatin1Char(' '));
  const QString Shown = QStringLiteral("(") + Masks + QLatin1Char(')');
  if (Item.DisplayName.endsWith(Shown) ||
      Item.DisplayName.endsWith(QStringLiteral("(") + Item.FileMask + QLatin1Char(')')))
    return Item.DisplayName;
  return Item.DisplayName + QLatin1Char(' ') + Shown;
}

// Options every dialog shares: Qt's own dialog in the interface's language,
// and masks that match the extension in any case (a camera's ".JPG" is a
// JPEG file too).
void SetCommonOptions(QFileDialog& Dialog, const QString& Title) {
  Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  SpeakInterfaceLanguage(Dialog);
  Dialog.setFilter(Dialog.filter() & ~QDir::CaseSensitive);
  if (!Title.isEmpty()) Dialog.setWindowTitle(Title);
}

void SetOpenOptions(QFileDialog& Dialog, const QString& Title, bool MultiSelect) {
  SetCommonOptions(Dialog, Title);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

void SetSaveOptions(QFileDialog& Dialog, const QString& Title) {
  SetCommonOptions(Dialog, Title);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

// The extension a name typed without one gets under type Index (1-based),
// without its dot; empty for a mask such as "*.*", which names none.
QString DefaultSuffixOf(const TFileTypeItems& Items, int Index) {
  QString Suffix = FilterEntryDefaultExt(Items, Index);
  if (Suffix.startsWith(QLatin1Char('.'))) Suffix.remove(0, 1);
  return Suffix.contains(QLatin1Char('*')) || Suffix.contains(QLatin1Char('?')) ? QString() : Suffix;
}

// The types and the preselected one (1-based; the first when out of range).
// The default suffix is the selected type's and follows the type the user
// picks, so that a name typed without extension is saved as that type.
void SetFileTypes(QFileDialog& Dialog, const TFileTypeItems& Items, int Index) {
  QStringList Filters;
  for (const TFileTypeItem& Item : Items) Filters << NameFilterOf(Item);
  Dialog.setNameFilters(Filters);
  if (Filters.isEmpty()) return;
  if (Index < 1 || Index > int(Items.size())) Index = 1;
  Dialog.selectNameFilter(Filters[Index - 1]);
  Dialog.setDefaultSuffix(DefaultSuffixOf(Items, Index));
  QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog, [&Dialog, Items, Filters](const QString& Filter) {
    Dialog.setDefaultSuffix(DefaultSuffixOf(Items, int(Filters.indexOf(Filter)) + 1));
    // As a name is typed, the dialog selects the file it names with the
    // former type's extension, and a selected file is what the dialog
    // answers: a name without extension now means the new type's file.
    const auto* Edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* Files = Dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (Edit && Files && QFileInfo(Edit->text()).suffix().isEmpty()) Files->clearSelection();
  });
}

// A dialog without a folder of its own starts in the user's pictures.
void SetFolder(QFileDialog& Dialog, const QString& Folder) {
  Dialog.setDirectory(!Folder.isEmpty() && QFileInfo(Folder).isDir() ? Folder : PicturesFolder());
}

void SetNameField(QFileDialog& Dialog, const QString& Name) {
  if (!Name.isEmpty()) Dialog.selectFile(Name);
}

TFileDialogState StateOf(const QFileDialog& Dialog) {
  TFileDialogState State;
  State.Save = Dialog.acceptMode() == QFileDialog::AcceptSave;
  State.Title = Dialog.windowTitle();
  State.Filters = Dialog.nameFilters();
  State.SelectedFilter = Dialog.selectedNameFilter();
  State.DefaultSuffix = Dialog.defaultSuffix();
  State.Directory = Dialog.directory().absolutePath();
  if (const auto* Edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) State.FileName = Edit->text();
  State.MultiSelect = Dialog.fileMode() == QFileDialog::ExistingFiles;
  State.FileMustExist = Dialog.fileMode() == QFileDialog::ExistingFile || State.MultiSelect;
  State.ConfirmOverwrite = State.Save && !Dialog.testOption(QFileDialog::DontConfirmOverwrite);
  State.Native = !Dialog.testOption(QFileDialog::DontUseNativeDialog);
  State.CaseSensitiveFilters = Dialog.filter().testFlag(QDir::CaseSensitive);
  return State;
}

// Shows the dialog, or asks the provider; Preview is carried through when
// given. The chosen files, empty when cancelled.
QStringList Run(QFileDialog& Dialog, bool* Preview) {
  TFileDialogState State = StateOf(Dialog);
  if (Preview) State.Preview = *Preview;
  QStringList Files;
  if (const TFileDialogProvider Answer = Provider()) {
    Files = Answer(State);
  } else if (Dialog.exec() == QDialog::Accepted) {
    Files = Dialog.selectedFiles();
  }
  if (Preview) *Preview = State.Preview;
  return Files;
}

// Once the dialog is gone, the windows it covered repaint before the caller
// starts its work.
void HandlePendingEvents() { PumpEvents(); }

QString FirstOf(const QStringList& Files) { return Files.isEmpty() ? QString() : Files.first(); }

std::optional<QStringList> RunImageOpenDialog(const QString& InitialDir, bool MultiSelect) {
  QStringList Files;
  {
    TOpenPictureDialogEx Dialog(QApplication::activeWindow());
    SetOpenOptions(Dialog, OptionsOE.OpenTitle, MultiSelect);
    SetFolder(Dialog, InitialDir);
    TFileTypeItems Items;
    FilterToFileTypes(Items, GetOpenFilter());
    SetFileTypes(Dialog, Items, 1);
    Dialog.Preview = OptionsOE.ShowPreview;
    Files = Run(Dialog, &Dialog.Preview);
    OptionsOE.ShowPreview = Dialog.Preview;
  }
  HandlePendingEvents();
  if (Files.isEmpty()) return std::nullopt;
  return Files;
}

// The lower-case extension of FileName without its dot, three letters at
// most.
QString ShortExt(const QString& FileName) {
  QString Ext = LowerFileExt(FileName);
  if (Ext.startsWith(QLatin1Char('.'))) Ext.remove(0, 1);
  return Ext.left(3);
}

template <class TDialog>
QString RunSingleExtDialog(bool Save, const QString& FileName, const QString& TypeName, const QString& InitialDir,
                           const QString& Title) {
  QStringList Files;
  {
    TDialog Dialog(QApplication::activeWindow());
    if (Save)
      SetSaveOptions(Dialog, Title);
    else
      SetOpenOptions(Dialog, Title, false);
    SetFolder(Dialog, InitialDir);
    TFileTypeItems Items;
    FilterToFileTypes(Items, MakeFilterEntry(TypeName, ShortExt(FileName)));
    SetFileTypes(Dialog, Items, 1);
    if (!FileName.startsWith(QLatin1Char('.'))) SetNameField(Dialog, QFileInfo(FileName).fileName());
    if constexpr (std::is_same_v<TDialog, TOpenPictureDialogEx>) {
      Dialog.Preview = OptionsOE.ShowPreview;
      Files = Run(Dialog, &Dialog.Preview);
      OptionsOE.ShowPreview = Dialog.Preview;
    } else {
      Files = Run(Dialog, nullptr);
    }
  }
  HandlePendingEvents();
  return FirstOf(Files);
}

} // namespace

TFileDialogProvider SetFileDialogProvider(TFileDialogProvider Value) {
  return std::exchange(Provider(), std::move(Value));
}

QString OpenImageDialog(const QString& InitialDir) {
  return FirstOf(RunImageOpenDialog(InitialDir, false).value_or(QStringList()));
}

std::optional<QStringList> OpenImagesDialog(const QString& InitialDir) { return RunImageOpenDialog(InitialDir, true); }

QString SaveImageDialog(const QString& FileName) {
  QStringList Files;
  {
    QFileDialog Dialog(QApplication::activeWindow());
    SetSaveOptions(Dialog, OptionsOE.SaveTitle);
    TFileTypeItems Items;
    FilterToFileTypes(Items, GetSaveFilter());
    int Index = 1;
    SetFolder(Dialog, FileName.contains(QLatin1Char('/')) ? QFileInfo(FileName).absolutePath() : QString());
    if (!FileName.isEmpty()) Index = FileTypeIndexOf(FileName, Items);
    SetFileTypes(Dialog, Items, Index);
    if (!FileName.isEmpty()) SetNameField(Dialog, QFileInfo(FileName).fileName());
    Files = Run(Dialog, nullptr);
  }
  HandlePendingEvents();
  return FirstOf(Files);
}

QString OpenFileDialogExt(const QString& FileName, const QString& TypeName, const QString& InitialDir,
                          const QString& Title) {
  return RunSingleExtDialog<TOpenPictureDialogEx>(false, FileName, TypeName, InitialDir, Title);
}

QString SaveFileDialogExt(const QString& FileName, const QString& TypeName, const QString& InitialDir,
                          const QString& Title) {
  return RunSingleExtDialog<QFileDialog>(true, FileName, TypeName, InitialDir, Title);
}

QString OpenProgramDialog(const QString& Title, const QString& FilterName) {
  QStringList Files;
  {
    QFileDialog Dialog(QApplication::activeWindow());
    SetOpenOptions(Dialog, Title, false);
    // The root of the program's own path, as a drive is elsewhere.
    SetFolder(Dialog, QDir(QCoreApplication::applicationDirPath()).rootPath());
    // Programs carry no extension here: every file is offered.
    Dialog.setNameFilters({FilterName + QStringLiteral(" (*)")});
    Files = Run(Dialog, nullptr);
  }
  HandlePendingEvents();
  return FirstOf(Files);
}

void InstallImageFileDialogs() { SetImageFileDialogs(OpenImageDialog, SaveImageDialog); }
