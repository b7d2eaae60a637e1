// The main window with real image windows, shared by the tests that open,
// switch, save and close images: a temporary program folder whose settings
// save with default options, French messages answered from a queue, and
// small pictures that every format keeps.
#pragma once

#include "app/ui/MainForm.h"
#include "app/ui/PrefForm.h"
#include "document/Calque.h"
#include "document/TxtData.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/MyImageLayeredView.h"
#include "files/BmpOE2.h"
#include "files/ui/BmpOE2.h"
#include "platform/IniFile.h"
#include "platform/PixelMemory.h"
#include "raster/DataFileError.h"
#include "support/MsgAnswers.h"
#include "support/WaitFor.h"
#include "support/WindowClick.h"
#include "tools/ui/DeformControl.h"
#include "tools/ui/Outils.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

using PBitmap = std::unique_ptr<TBitmap>;

// A pixel allocation limit (TPixelAllocLimit) that refuses the copy of a 600
// x 400 layer (an undo step's) and lets through what drawing the windows of
// a 1000 x 750 frame asks once their buffers are made (thumbnails, the
// layers panel).
inline constexpr int64_t ShortOfACopy = 400000;

inline PBitmap FromQImage(const QImage& Source) {
  const QImage Image = Source.convertToFormat(QImage::Format_RGB32);
  auto B = std::make_unique<TBitmap>(Image.width(), Image.height(), pf24bit);
  for (int Y = 0; Y < Image.height(); ++Y) {
    uint8_t* Row = B->ScanLine(Y);
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb C = Image.pixel(X, Y);
      Row[3 * X] = uint8_t(qBlue(C));
      Row[3 * X + 1] = uint8_t(qGreen(C));
      Row[3 * X + 2] = uint8_t(qRed(C));
    }
  }
  return B;
}

// A smooth picture, so that a JPEG of it stays close to it.
inline QImage Photo(int W, int H) {
  QImage Image(W, H, QImage::Format_RGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Image.setPixel(X, Y, qRgb(X * 255 / W, Y * 255 / H, (X + Y) * 127 / (W + H)));
  return Image;
}

// Four colours in bands: exact in every format, GIF included.
inline PBitmap Bands(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H, pf24bit);
  const TColor Colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const TColor C = Colors[(X / 7 + Y / 5) % 4];
      uint8_t* P = B->ScanLine(Y) + 3 * X;
      P[0] = uint8_t(C >> 16);
      P[1] = uint8_t(C >> 8);
      P[2] = uint8_t(C);
    }
  return B;
}

// The text of a text layer as a file stores it; nothing to render here.
class TTestTextData final : public TTextData {
public:
  void PrepareBitmaps(TLayerItem&) override {}
};

// The current layer's frame on the view (Layer > Resize, Distort): its
// bottom right corner dragged outward through the window, by DX, DY pixels.
inline void DragLayerFrameCorner(TMainForm& F, int DX = 7, int DY = 5) {
  TDeformControl* Frame = F.VerticesSel;
  ASSERT_NE(Frame, nullptr);
  TDeformBoxArray Corners;
  Frame->GetVertices(Corners);
  const TPoint From = Frame->BmpToClient(Corners[2]);
  const TPoint To = Frame->BmpToClient(TPoint{Corners[2].X + DX, Corners[2].Y + DY});
  QWindow* Window = Frame->window()->windowHandle();
  const auto In = [&](TPoint P) { return Window->mapFromGlobal(Frame->mapToGlobal(QPoint(P.X, P.Y))); };
  QTest::mousePress(Window, Qt::LeftButton, {}, In(From));
  QTest::mouseMove(Window, (In(From) + In(To)) / 2);
  QTest::mouseMove(Window, In(To));
  QTest::mouseRelease(Window, Qt::LeftButton, {}, In(To));
}

class MainFormFixture : public ::testing::Test {
protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    State.ProgramDir = Dir.path() + "/";
    State.MainIniFile = Dir.path() + "/Lumaretique.ini";
    // Every format saves with its default options, without a dialog.
    TIniFile(State.MainIniFile).WriteString("Params", "SaveDefault", "1");
    PreviousHandler = SetFileErrorHandler([](const QString& M) { ShowMsgDlg(M, mdkError, {mdbOk}); });
  }
  void TearDown() override {
    SetFileErrorHandler(PreviousHandler);
    SetFileDialogProvider(nullptr);
    QLocale::setDefault(PreviousLocale);
  }
  QString Path(const QString& Name) const { return Dir.path() + "/" + Name; }
  QString WritePng(const QString& Name, const TBitmap& B) const {
    EXPECT_TRUE(B.QImageView().save(Path(Name), "PNG"));
    return Path(Name);
  }
  // The picture B written as Name and opened in Form through File > Open.
  void OpenThroughMenu(TMainForm& Form, const QString& Name, const TBitmap& B) {
    const QString File = WritePng(Name, B);
    SetFileDialogProvider([File](TFileDialogState&) { return QStringList{File}; });
    Form.MenuItem("MenuFichierOuvrir")->trigger();
  }
  // A menu item as a user reaches it: the menus' rules first, then the item,
  // which must be there and enabled.
  static void TriggerItem(TMainForm& Form, QAction* Item, const QString& Name) {
    Form.RefreshMenuStates();
    ASSERT_NE(Item, nullptr) << Name.toStdString();
    ASSERT_TRUE(Item->isEnabled()) << Name.toStdString();
    Item->trigger();
  }
  // Opens the top menu Name from the menu bar, as a click does.
  static QMenu* OpenTopMenu(TMainForm& Form, const char* Name) {
    QMenu* Menu = Form.MenuNamed(QString::fromLatin1(Name));
    QMenuBar* Bar = Form.menuBar();
    QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->actionGeometry(Menu->menuAction()).center());
    EXPECT_TRUE(WaitUntil([Menu] { return Menu->isVisible(); })) << Name;
    return Menu;
  }
  // Clicks through the menu bar as a person does: the top menu, its
  // submenus, then the item (which must be enabled), each through the
  // window; the menus close. While the item's
  // click is handled, and only then, Short (when given) limits the pixel
  // allocator (TPixelAllocLimit's bytes and blocks granted first), so that
  // its handler may fail.
  struct TShortMemory {
    int64_t Bytes;
    int64_t Granted;
  };
  // Keys pressed in the main window's window, once it is active again (a
  // menu or dialog that closed gives the activation back from the loop);
  // with Short, memory runs out as it says while they are handled.
  static void PressKeys(TMainForm& Form, const char* Sequence, std::optional<TShortMemory> Short = {}) {
    ASSERT_TRUE(WaitUntil([&Form] {
      if (QApplication::activeWindow() == &Form && !QApplication::activePopupWidget()) return true;
      Form.activateWindow();
      return false;
    }));
    std::optional<TPixelAllocLimit> Limit;
    if (Short) Limit.emplace(Short->Bytes, Short->Granted);
    QTest::keySequence(Form.windowHandle(), QKeySequence(QString::fromLatin1(Sequence)));
  }
  static void ClickMenuPath(TMainForm& Form, const QStringList& Path, std::optional<TShortMemory> Short = {}) {
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    QMenu* Menu = OpenTopMenu(Form, Path.first().toLatin1().constData());
    for (int I = 1; I < Path.size(); ++I) {
      QAction* Item = Form.MenuItem(Path[I]);
      ASSERT_NE(Item, nullptr) << Path[I].toStdString();
      ASSERT_TRUE(Item->isEnabled()) << Path[I].toStdString();
      if (QMenu* Sub = Item->menu()) {
        ClickThroughWindow(Menu, Menu->actionGeometry(Item).center());
        ASSERT_TRUE(WaitUntil([Sub] { return Sub->isVisible(); })) << Path[I].toStdString();
        Menu = Sub;
      } else {
        std::optional<TPixelAllocLimit> Limit;
        if (Short) Limit.emplace(Short->Bytes, Short->Granted);
        FailingClickThroughWindow(Menu, Menu->actionGeometry(Item).center());
      }
    }
    EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
  }
  // The menus' rules, with a selection again where a command before hid it,
  // so that a walk over the menus reaches the items that need one.
  static void RefreshWithASelection(TMainForm& Form) {
    Form.RefreshMenuStates();
    if (!Form.MenuItem("MenuSelContracter")->isEnabled()) {
      Form.MenuItem("MenuSelTout")->trigger();
      Form.RefreshMenuStates();
    }
  }
  // Layer current again, then RefreshWithASelection: a walk over the menus
  // opens each item on the layer it means, though an item before made
  // another current (those of the Image menu make the background current).
  static void RefreshOnLayerWithASelection(TMainForm& Form, int Layer) {
    SelectLayer(*Form.LayerNav(), Layer);
    EXPECT_EQ(Form.LayerNav()->Image().LayerIndex(), Layer) << "the walk lost its layer";
    RefreshWithASelection(Form);
  }
  // Open runs; Act runs on the dialog of class TForm once it shows
  // modally, and must close it (else it is cancelled).
  template <class TForm>
  static void WithModal(const std::function<void()>& Open, const std::function<void(TForm&)>& Act) {
    bool Shown = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(WaitUntil([] { return qobject_cast<TForm*>(QApplication::activeModalWidget()) != nullptr; }));
      auto* Form = qobject_cast<TForm*>(QApplication::activeModalWidget());
      Shown = true;
      Act(*Form);
      if (Form->isVisible()) static_cast<QDialog*>(Form)->reject();
    });
    Open();
    EXPECT_TRUE(Shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // Item triggered; Act runs on the preferences dialog.
  static void WithPrefs(QAction* Item, const std::function<void(TPrefForm&)>& Act) {
    ASSERT_TRUE(Item->isEnabled());
    WithModal<TPrefForm>([Item] { Item->trigger(); }, Act);
  }
  // Whether a menu short-cut reaches its command now (none does while a
  // dialogue is open): Window > Cascade's key sent as the menus get it.
  static bool ShortCutRuns(TMainForm& Form) {
    QAction* Cascade = Form.MenuItem("MenuFenetreCascade");
    int Triggered = 0;
    const QMetaObject::Connection Counter =
        QObject::connect(Cascade, &QAction::triggered, [&Triggered] { ++Triggered; });
    QShortcutEvent Key(Cascade->shortcut(), 0);
    QCoreApplication::sendEvent(Cascade, &Key);
    QObject::disconnect(Counter);
    return Triggered == 1;
  }
  static PBitmap Background(TMainForm& Form) { return Copy(Form.LeFond()); }
  static PBitmap Copy(const TBitmap& B) {
    auto C = std::make_unique<TBitmap>();
    C->Assign(B);
    C->SetPixelFormat(pf24bit);
    return C;
  }
  static PBitmap Merged(TNewImgForm* W) {
    W->Image->Image().MergeLayersForPreview(false);
    return Copy(W->Image->Image().Bitmap());
  }
  std::unique_ptr<TMainForm> Start(const QStringList& Params = {}) {
    State.Params = Params;
    auto Form = std::make_unique<TMainForm>(State);
    Form->resize(1000, 750);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    return Form;
  }
  // Started and made the active window, as a person's click on it makes it:
  // keys sent to no widget reach it.
  std::unique_ptr<TMainForm> StartActive(const QStringList& Params = {}) {
    auto Form = Start(Params);
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    return Form;
  }

  QLocale PreviousLocale;
  QTemporaryDir Dir;
  TStartupState State;
  TMessages Messages;
  TFileErrorHandler PreviousHandler;
};

// A main window started and active for each test.
class ActiveMainFormFixture : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = StartActive();
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  // A new picture of bands at zoom 1, the tools' palette shown and the
  // menus ruled for it, as the tool and gesture tests start.
  TNewImgForm* OpenBands(int W = 120, int H = 80) {
    EXPECT_TRUE(WaitUntil([this] { return Form->Palette() && Form->Palette()->isVisible() && Form->ToolHooks(); }));
    TNewImgForm* Window = Form->NouvelleImage(nullptr, Bands(W, H).get(), QString(), srcNew, 16777216);
    if (!Window) return nullptr;
    Window->Image->SetZoom(1);
    Form->MajMenus();
    QApplication::processEvents();
    return Window;
  }
  std::unique_ptr<TMainForm> Form;
};
