// The desktop wallpaper: the current image saved as a bitmap file (fitted to
// the screen when asked) and handed to the desktop. The three values the
// system would keep under HKEY_CURRENT_USER\Control Panel\Desktop go to the
// registry stand-in; the desktop is then asked, in this order:
//   1. the XDG desktop portal (org.freedesktop.portal.Wallpaper,
//      SetWallpaperURI on the session bus), when one answers;
//   2. GNOME's settings (org.gnome.desktop.background through gsettings),
//      where that schema is installed: the picture itself when no portal
//      took it, and in every case the placement, which the portal cannot
//      carry ("centered", "wallpaper" for tiled, "stretched").
// A desktop offering neither keeps the saved file; the caller tells the
// user where it is. Depends on the load and save dispatch, the colour depth
// helpers, the raster stretch, QtDBus; used by the main window's Tools >
// "Papier peint" items.
#pragma once

#include <QString>

class TBitmap;

inline constexpr char WallpaperRegistryKey[] = "HKEY_CURRENT_USER\\Control Panel\\Desktop";

// Nothing (NotSaved) for an empty bitmap. Without FitScreen the bitmap is saved as it
// is; with it a copy fitted into the primary screen (proportions kept,
// enlarged too, best resampling) is saved, first given its own colour count
// with dithering when it has at most 256 colours. The saver (format by
// extension) reports its own error; only a saved file reaches
// WriteWallpaperSettings.
// The outcome: the file not saved (the saver told the user), saved but
// taken by no desktop service, or handed to the desktop.
enum class TWallpaperOutcome { NotSaved, SavedOnly, Applied };
TWallpaperOutcome SetWallpaper(const TBitmap& Bitmap, const QString& FileName, bool Tile, bool Stretch,
                               bool FitScreen);

// "Wallpaper" = FileName, "TileWallpaper" "1"/"0", "WallpaperStyle" "2"
// when Stretch else "0" in the registry stand-in; then the desktop, as
// above. True when the portal or GNOME's settings took the picture.
bool WriteWallpaperSettings(const QString& FileName, bool Tile, bool Stretch);
