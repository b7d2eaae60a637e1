// Every dialog that the Edit, Image, Layer, Selection, Adjust, Filter and
// Tools menus open shows a text on each of its buttons, check boxes, radio
// buttons and group boxes: the form's own French one without a language
// module, the module's with one. The menus are walked as they stand, every
// item triggered on a picture with a selection, then again with a second
// layer; each dialog that shows is looked at on every page, then cancelled.
#include "MainFormFixture.h"

#include "document/ui/LayerNavigator.h"
#include "support/DialogWalker.h"
#include "support/TranslationReset.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <map>
#include <utility>
#include <vector>

namespace {

const char* const WalkedMenus[] = {"MenuEdition", "MenuImage",  "MenuCalque", "MenuSelection",
                                   "MenuReglage", "MenuFiltre", "MenuOutils"};

// The leaf items of Menu and of its submenus, in the order they stand.
void LeafItems(const QMenu* Menu, QList<QAction*>& Out) {
  for (QAction* Item : Menu->actions()) {
    if (Item->isSeparator() || Item->objectName().isEmpty()) continue;
    if (Item->menu())
      LeafItems(Item->menu(), Out);
    else
      Out << Item;
  }
}

// The captions a user reads on the controls of a dialog's page: buttons
// with a text of their own (tool buttons show pictures), check boxes, radio
// buttons and group box titles, visible ones only; each "class name" and
// its text.
using TCaptions = std::vector<std::pair<QString, QString>>;
TCaptions ShownCaptions(const QWidget* Dialog) {
  TCaptions Captions;
  const auto Name = [](const QWidget* W) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(W->metaObject()->className()), W->objectName());
  };
  for (const QAbstractButton* B : Dialog->findChildren<QAbstractButton*>())
    if (B->isVisible() && (qobject_cast<const QPushButton*>(B) || qobject_cast<const QCheckBox*>(B) ||
                           qobject_cast<const QRadioButton*>(B)))
      Captions.emplace_back(Name(B), B->text());
  for (const QGroupBox* G : Dialog->findChildren<QGroupBox*>())
    if (G->isVisible()) Captions.emplace_back(Name(G), G->title());
  return Captions;
}

class MainFormDialogTextsTest : public MainFormFixture {
protected:
  // Opens every dialog of the walked menus; Check sees each page of each
  // dialog and returns its complaints. Returns the complaints by dialog, and
  // the dialogs seen by class.
  std::map<QString, QStringList> WalkDialogs(const std::function<QStringList(const TCaptions&)>& Check,
                                             QSet<QString>& Classes) {
    std::map<QString, QStringList> Found;
    TModalWalker Walker([&](QWidget* Dialog, const QString& Name) {
      Classes << QString::fromLatin1(Dialog->metaObject()->className());
      ForEveryPage(Dialog, [&](const QString& Page) {
        for (const QString& Line : Check(ShownCaptions(Dialog))) Found[Name] << Page + Line;
      });
      Found[Name].removeDuplicates();
      if (Found[Name].isEmpty()) Found.erase(Name);
    });
    TScopedMsgDlgAnswers Answers(Messages.Provider());
    auto Form = Start();
    Form->ShellOpener = [](const QString&) { return true; };
    OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(200, 150)));
    EXPECT_TRUE(Form->UneImage());
    if (!Form->UneImage()) return Found;
    // A filter step to fade and repeat, a picture to paste.
    TriggerItem(*Form, Form->MenuItem("MenuReglageNegatif"), "MenuReglageNegatif");
    TriggerItem(*Form, Form->MenuItem("MenuEditionCopier"), "MenuEditionCopier");
    // File dialogs are cancelled.
    SetFileDialogProvider([](TFileDialogState&) { return QStringList{}; });
    const auto WalkItems = [&] {
      for (const char* Top : WalkedMenus) {
        QList<QAction*> Items;
        LeafItems(Form->MenuItem(QString::fromLatin1(Top))->menu(), Items);
        for (QAction* Item : Items) {
          const QString Name = Item->objectName();
          // Commands before may have closed the picture.
          if (!Form->UneImage()) OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(200, 150)));
          RefreshWithASelection(*Form);
          if (!Item->isEnabled() || !Item->isVisible()) continue;
          Item->trigger();
          ASSERT_TRUE(WaitUntil([] { return DialogShown() == nullptr; })) << Name.toStdString();
          // A frame to drag over the picture holds the menus until Escape.
          if (Form->VerticesMode != 0) {
            Form->OverlayKeyDown(Qt::Key_Escape, Qt::NoModifier);
            EXPECT_EQ(Form->VerticesMode, 0) << Name.toStdString();
          }
        }
      }
    };
    WalkItems();
    if (Form->UneImage()) {
      TBitmap Layer(60, 40, pf24bit, 0x0000FF);
      Form->LayerNav()->AddLayer(&Layer, nullptr, {10, 20}, 100, "#1");
      WalkItems();
    }
    SetFileDialogProvider(nullptr);
    return Found;
  }

  static std::string Report(const std::map<QString, QStringList>& Found) {
    std::string Text;
    for (const auto& [Dialog, Lines] : Found)
      Text += Dialog.toStdString() + ":\n  " + Lines.join(QStringLiteral("\n  ")).toStdString() + "\n";
    return Text;
  }
};

// The dialogs the issue of blank buttons touched, which must be among those walked.
const char* const MustOpen[] = {"TTwirlForm",    "TTrapezForm",   "TLensForm",
                                "TInclinerForm", "TAttenuerForm", "TGradientForm"};

TEST_F(MainFormDialogTextsTest, WithoutALanguageModuleNoControlOfAnyDialogIsBlank) {
  ASSERT_FALSE(TranslationLoaded());
  QSet<QString> Classes;
  const auto Found = WalkDialogs(
      [](const TCaptions& Captions) {
        QStringList Blank;
        for (const auto& [Control, Text] : Captions)
          if (Text.trimmed().isEmpty()) Blank << Control;
        return Blank;
      },
      Classes);
  EXPECT_TRUE(Found.empty()) << "blank:\n" << Report(Found);
  for (const char* Class : MustOpen) EXPECT_TRUE(Classes.contains(QString::fromLatin1(Class))) << Class;
}

// A module in the program folder that answers every key with "@" before its
// French text, or before the key's name where there is none.
TEST_F(MainFormDialogTextsTest, WithALanguageModuleEveryControlShowsTheModulesText) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(LUMA_LANG_MODULE_ALL), Dir.filePath("All.plg")));
  struct TReset {
    ~TReset() { ResetTranslations(); }
  } Reset;
  QSet<QString> Classes;
  const auto Found = WalkDialogs(
      [](const TCaptions& Captions) {
        QStringList French;
        for (const auto& [Control, Text] : Captions)
          if (!Text.contains(u'@')) French << Control + QStringLiteral(" \"") + Text + u'"';
        return French;
      },
      Classes);
  ASSERT_TRUE(TranslationLoaded());
  EXPECT_TRUE(Found.empty()) << "not from the module:\n" << Report(Found);
  for (const char* Class : MustOpen) EXPECT_TRUE(Classes.contains(QString::fromLatin1(Class))) << Class;
}

} // namespace
