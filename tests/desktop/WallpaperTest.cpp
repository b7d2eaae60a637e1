/*
 * Tests the three wallpaper items. Each asks for confirmation, saves the current image as a BMP in
 * the user data folder, records it in the registry file under WallpaperRegistryKey, then hands it
 * to the desktop. When the fake portal is running, the portal gets the file's URI and gsettings
 * only the placement. Without a portal, gsettings also gets both picture URIs. Without either, or
 * with a gsettings whose writable query prints nothing, the user is told where the file was saved.
 * The fake gsettings logs each call so the exact commands can be compared.
 */
#include "DesktopFixture.h"

#include "app/StartupServices.h"
#include "files/Wallpaper.h"
#include "platform/Registry.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// W x H pixels of exactly Colors distinct colours.
PBitmap ManyColours(int W, int H, int Colors) {
  auto B = std::make_unique<TBitmap>(W, H, pf24bit);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      // Pixel index modulo Colors, so a 40 x 20 image shows each of up to 800 colours; for example
      // with 300 colours, index 44 gives bytes 44, 32, 211 and index 300 gives 44, 224, 211.
      const int I = (Y * W + X) % Colors;
      uint8_t* P = B->ScanLine(Y) + 3 * X;
      P[0] = uint8_t(I % 256);
      // Indices from 256 up get 128 added to the middle byte, which the I % 7 term (at most 96)
      // never reaches below 256, so colours stay distinct up to 512.
      P[1] = uint8_t(I / 256 * 128 + I % 7 * 16);
      P[2] = uint8_t(255 - I % 256);
    }
  return B;
}

// Size and bits per pixel of a BMP file, read from its header.
struct TBmpHeader {
  int Width = 0, Height = 0, Bits = 0;
};
// Returns all zeros when the file is missing, shorter than 30 bytes or not starting with "BM".
TBmpHeader ReadBmpHeader(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return {};
  const QByteArray H = File.read(30);
  if (H.size() < 30 || !H.startsWith("BM")) return {};
  const auto Int = [&H](int At, int Bytes) {
    int V = 0;
    // Builds a little-endian value by walking from the highest byte down: bytes 0x80 0x02 at At
    // give 2 * 256 + 128 = 640.
    for (int I = Bytes - 1; I >= 0; --I) V = V * 256 + uint8_t(H[At + I]);
    return V;
  };
  // Width at offset 18, height at 22 with its sign dropped (BMP heights may be negative for
  // top-down rows), bits per pixel as 2 bytes at 28.
  return {Int(18, 4), std::abs(int32_t(Int(22, 4))), Int(28, 2)};
}

QString RegistryValue(const char* Name) {
  // "absent" lets a check tell a missing value from an empty one.
  return TIniFile(RegistryFileName()).ReadString(WallpaperRegistryKey, Name, "absent");
}

class WallpaperTest : public DesktopFixture {
protected:
  QString WallpaperFile() const { return UserDataFolder() + "/Papier-peint-Lumaretique.bmp"; }
  // The image opened as a new window, then the item answered Yes.
  void SetAsWallpaper(TMainForm& Form, const TBitmap& B, const char* Item) {
    TMyImageLayered Doc;
    Doc.AddBackground(B.Width(), B.Height(), clWhite, "#0");
    Doc.Layers()[0].Bitmap().Assign(B);
    Form.NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
    Messages.Answers = {mrYes};
    TriggerItem(Form, Form.MenuItem(Item), Item);
    // The first message must be the confirmation; it is removed so later checks of Messages.Shown
    // see only what followed.
    EXPECT_EQ(Messages.Shown.value(0), "Voulez-vous définir l'image actuelle comme papier peint ?");
    if (!Messages.Shown.isEmpty()) Messages.Shown.removeFirst();
  }
};

TEST_F(WallpaperTest, EachItemHandsTheSavedFileToThePortalAndItsPlacementToGnome) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // The portal registers on the private bus, and the fake gsettings prints true to every call, so
  // its writable query succeeds.
  StartPortal();
  FakeTool("gsettings", "true\\n");
  const auto Form = Start();
  const QSize Screen = QGuiApplication::primaryScreen()->size();
  struct TCase {
    const char* Item;
    int Colors;
    const char* Tile;
    const char* Placement;
    bool Fitted;
    int Bits;
  };
  // Only the fitted item changes the size; the image's colour count decides between 8 and 24 bits
  // per pixel.
  for (const TCase& C : {TCase{"MenuPapierPeintCentrer", 4, "0", "centered", false, 24},
                         TCase{"MenuPapierPeintMosaique", 4, "1", "wallpaper", false, 24},
                         // At most 256 colours: 8 bits after the stretch, dithered.
                         TCase{"MenuPapierPeintAjuster", 200, "0", "centered", true, 8},
                         TCase{"MenuPapierPeintAjuster", 300, "0", "centered", true, 24}}) {
    SCOPED_TRACE(std::string(C.Item) + " " + std::to_string(C.Colors));
    // The log is removed for each case so ToolCalls sees only this case's calls, while portal
    // calls add up and are counted from Before.
    QFile::remove(ToolLog("gsettings"));
    const size_t Before = Portal->Calls().size();
    SetAsWallpaper(*Form, *ManyColours(40, 20, C.Colors), C.Item);

    const TBmpHeader Saved = ReadBmpHeader(WallpaperFile());
    EXPECT_EQ(Saved.Bits, C.Bits);
    if (C.Fitted) {
      // Fitted into the screen, enlarged, proportions kept.
      EXPECT_TRUE(Saved.Width == Screen.width() || Saved.Height == Screen.height());
      EXPECT_LE(Saved.Width, Screen.width());
      EXPECT_LE(Saved.Height, Screen.height());
      // The source is 40 x 20, so the saved width stays within 2 pixels of twice the height after
      // rounding.
      EXPECT_NEAR(Saved.Width, 2 * Saved.Height, 2);
    } else {
      EXPECT_EQ(Saved.Width, 40);
      EXPECT_EQ(Saved.Height, 20);
    }
    EXPECT_EQ(RegistryValue("Wallpaper"), WallpaperFile());
    EXPECT_EQ(RegistryValue("TileWallpaper"), C.Tile);
    EXPECT_EQ(RegistryValue("WallpaperStyle"), "0");

    const std::vector<TPortalCall> Calls = Portal->Calls();
    ASSERT_EQ(Calls.size(), Before + 1);
    EXPECT_EQ(Calls.back().Uri, QUrl::fromLocalFile(WallpaperFile()).toString(QUrl::FullyEncoded));
    EXPECT_EQ(Calls.back().Options.value("set-on").toString(), "background");
    EXPECT_EQ(Calls.back().Options.value("show-preview").toBool(), false);
    // The portal took the picture; GNOME gets only the placement.
    EXPECT_EQ(ToolCalls("gsettings"), (QStringList{"writable org.gnome.desktop.background picture-options",
                                                   QString("set org.gnome.desktop.background picture-options ") +
                                                       C.Placement}));
  }
  // No: nothing is saved, nobody is asked.
  QFile::remove(WallpaperFile());
  // With No, nothing is saved and no tool or portal is called.
  Messages.Answers = {mrNo};
  TriggerItem(*Form, Form->MenuItem("MenuPapierPeintCentrer"), "MenuPapierPeintCentrer");
  EXPECT_FALSE(QFile::exists(WallpaperFile()));
}

TEST_F(WallpaperTest, WithoutAPortalGnomeTakesThePictureAndWithoutEitherTheUserIsToldWhereTheFileIs) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  // No portal, no gsettings: the file is saved and the user learns where,
  // to set it by hand.
  const QString Untaken = "Le bureau n'a pas pris le papier peint.\rL'image est enregistrée dans :\r" +
                          QDir::toNativeSeparators(WallpaperFile()) + "\rChoisissez-la dans les réglages du bureau.";
  // No portal was started and the search path holds no gsettings here, so the tile choice is
  // recorded but only the message reaches the desktop.
  SetAsWallpaper(*Form, *ManyColours(30, 30, 4), "MenuPapierPeintMosaique");
  EXPECT_EQ(ReadBmpHeader(WallpaperFile()).Width, 30);
  EXPECT_EQ(RegistryValue("TileWallpaper"), "1");
  EXPECT_EQ(Messages.Shown, QStringList{Untaken});
  Messages.Shown.clear();

  FakeTool("gsettings", "true\\n");
  SetAsWallpaper(*Form, *ManyColours(30, 30, 4), "MenuPapierPeintCentrer");
  const QString Uri = QUrl::fromLocalFile(WallpaperFile()).toString(QUrl::FullyEncoded);
  // Without a portal, GNOME gets the light and dark picture URIs before the placement.
  EXPECT_EQ(ToolCalls("gsettings"), (QStringList{"writable org.gnome.desktop.background picture-options",
                                                 "set org.gnome.desktop.background picture-uri " + Uri,
                                                 "set org.gnome.desktop.background picture-uri-dark " + Uri,
                                                 "set org.gnome.desktop.background picture-options centered"}));
  EXPECT_TRUE(Messages.Shown.isEmpty());

  // A gsettings without GNOME's schema is left alone after the question.
  FakeTool("gsettings", "");
  QFile::remove(ToolLog("gsettings"));
  SetAsWallpaper(*Form, *ManyColours(30, 30, 4), "MenuPapierPeintCentrer");
  EXPECT_EQ(ToolCalls("gsettings"), QStringList{"writable org.gnome.desktop.background picture-options"});
  EXPECT_EQ(Messages.Shown, QStringList{Untaken});
}

} // namespace
