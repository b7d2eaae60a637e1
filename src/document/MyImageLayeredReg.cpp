/*
 * Reads the header of a layered file and then, depending on two flags, the stored thumbnail or the
 * first layer record, whose pixels are swapped into this reader's own bitmap. ReadHeader runs
 * before every other read, since each later read starts where the header ends. File-name loads
 * re-throw stream errors with text naming the file. Two cheap checks test a file's start or its
 * header, and the safe save must pass the header check on the written file before it commits.
 */
#include "document/MyImageLayeredReg.h"

#include "document/MyGraphic.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/SafeFile.h"

#include <cstring>
#include <string_view>

uint8_t ReadLayeredFileStart(TStream& Stream) {
  char Magic[sizeof LayeredFileMagic];
  Stream.ReadBuffer(Magic, sizeof Magic);
  if (std::memcmp(Magic, LayeredFileMagic, sizeof Magic) != 0) InvalidDataFile();
  const uint8_t Version = Stream.ReadByte();
  // Only versions 1 through 3 are accepted, so a file written with LayeredFileVersion (3) passes.
  if (Version < 1 || Version > 3) InvalidDataFile();
  return Version;
}

void TMyImageLayeredReg::ReadHeader(TStream& Stream) {
  FProperties = TLMProperties();
  FProperties.Version = ReadLayeredFileStart(Stream);
  FProperties.Width = Stream.ReadInt32();
  FProperties.Height = Stream.ReadInt32();
  // Resolution is stored in thousandths: 72000 gives 72.0.
  FProperties.DPI = Stream.ReadInt32() / 1000.0;
  // The second resolution value, which SaveToStream writes as ResolutionY, is skipped here.
  Stream.ReadInt32();
  FProperties.Comment = ReadAnsi256(Stream);
  FProperties.ColorCount = Stream.ReadInt32();
}

void TMyImageLayeredReg::LoadFromStream(TStream& Stream) {
  ReadHeader(Stream);
  if (FThumbMode) {
    ReadThumbnailBlock(*this, Stream);
    return;
  }
  // Without LoadLayer only the header is read and the bitmap is left as it was.
  if (!FLoadLayer) return;
  SkipThumbnailBlock(Stream);
  Stream.ReadInt32();
  TLayerItem Scratch;
  Scratch.LoadFromStream(Stream);
  // The scratch layer's pixels become this bitmap's without a pixel copy, and the old ones leave
  // with Scratch.
  Swap(Scratch.Bitmap());
  Changed();
}

void TMyImageLayeredReg::LoadThumbnail(const QString& FileName) {
  const bool Old = FThumbMode;
  FThumbMode = true;
  try {
    LoadFromFile(FileName);
  } catch (...) {
    // The flag is restored on both paths, so a failed thumbnail load leaves the reader in its
    // former mode.
    FThumbMode = Old;
    throw;
  }
  FThumbMode = Old;
}

void TMyImageLayeredReg::LoadFromFile(const QString& FileName) {
  try {
    TFileReadStream Stream(FileName);
    LoadFromStream(Stream);
  } catch (const EStreamError& E) {
    // Only stream errors are rewrapped; any other exception passes through unchanged.
    throw EStreamError(E.TextNaming(FileName), FileName);
  }
}

bool CheckLayeredFile(const QString& FileName) {
  try {
    TFileReadStream Stream(FileName);
    TMyImageLayeredReg Reader;
    Reader.ReadHeader(Stream);
    // A header that reads without error but gives a zero or negative size still fails the check.
    return Reader.Properties().Width > 0 && Reader.Properties().Height > 0;
  } catch (const EStreamError&) {
    return false;
  }
}

bool StartsAsLayeredFile(const QString& FileName) {
  try {
    TFileReadStream Stream(FileName);
    char Start[sizeof LayeredFileMagic];
    const int64_t Got = Stream.Read(Start, sizeof Start);
    // Only the bytes actually read are compared, so a file cut short inside the magic still
    // matches, and an empty file (Got 0) does not.
    return Got > 0 && std::memcmp(Start, LayeredFileMagic, size_t(Got)) == 0;
  } catch (const EStreamError&) {
    return false;
  }
}

QString LayeredTempFileName(const QString& FileName) {
  const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype Dot = FileName.lastIndexOf(QLatin1Char('.'));
  const QString Extension = QString::fromLatin1(SafeFilePassExtension);
  // The dot must come after at least one character of the last path part, so "/a/pic.x" gives
  // "/a/pic" plus the extension, while "/a/.x" keeps its whole name.
  QString T = (Dot > Slash + 1 ? FileName.left(Dot) : FileName) + Extension;
  // A target that already ends in the temporary extension keeps its own name.
  if (T == FileName) T += Extension;
  return T;
}

// The leftovers of killed saves are told from the user's files by this start.
static_assert(std::string_view(LayeredFileMagic, sizeof LayeredFileMagic) == SafeFilePassSignature);

void SaveLayeredFileSafely(const QString& FileName, const std::function<void(TStream& Stream)>& WriteFile) {
  // The file is written and checked while it has no name (or a hidden one);
  // it takes the temporary name only for the moment before the rename.
  TSafeFile File(FileName, LayeredTempFileName(SafeFileTarget(FileName)));
  TSafeFileStream Stream(File);
  WriteFile(Stream);
  // The written file is read back through its header; if that fails, Commit is never reached.
  if (!CheckLayeredFile(File.ReadBackName()))
    throw EStreamError(Format(Tr(TrId::GetStmMsgNoReadBack), {FileName}), FileName);
  File.Commit();
}
