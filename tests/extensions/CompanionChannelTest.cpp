/*
 * Tests the companion frame format and the launching of the companion programs. Frames are
 * encoded, joined into one byte stream and taken off it one at a time, and the checks cover a
 * frame that is still incomplete and a length header too large to accept. The launch tests build a
 * temporary program folder with an empty Plugins subfolder and pass a Start callback that records
 * "program | parameters" instead of starting anything, so each command line can be compared as a
 * plain string. Program files are created empty partway through, so each test sees the companions
 * both absent and present.
 */
#include "extensions/CompanionChannel.h"
#include "extensions/CompanionPrograms.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CompanionChannelTest, FramesComeOffTheStreamWholeAndOversizedOnesAreRefused) {
  const TCompanionFrame Sent{CompanionCopyData, -5, 2, QByteArray("block")};
  QByteArray Stream = EncodeCompanionFrame(Sent) + EncodeCompanionFrame({CompanionEnded, 0, 0, {}});
  // Two headers plus the five payload bytes, so the empty end frame costs exactly one header and
  // nothing else.
  ASSERT_EQ(Stream.size(), 2 * CompanionFrameHeader + 5);
  // Malformed starts true so the next check proves that a merely short buffer resets it to false.
  bool Malformed = true;
  QByteArray Part = Stream.left(CompanionFrameHeader + 4); // one byte short
  EXPECT_FALSE(TakeCompanionFrame(Part, Malformed));
  EXPECT_FALSE(Malformed);
  // An incomplete frame leaves the buffer untouched, so the caller can append more bytes and try
  // again.
  EXPECT_EQ(Part.size(), CompanionFrameHeader + 4); // nothing taken

  const auto First = TakeCompanionFrame(Stream, Malformed);
  ASSERT_TRUE(First);
  EXPECT_EQ(First->Message, CompanionCopyData);
  EXPECT_EQ(First->Param, -5);
  EXPECT_EQ(First->Kind, 2);
  EXPECT_EQ(First->Data, "block");
  const auto Second = TakeCompanionFrame(Stream, Malformed);
  ASSERT_TRUE(Second);
  EXPECT_EQ(Second->Message, CompanionEnded);
  EXPECT_TRUE(Stream.isEmpty());

  // A header that claims 4 GB is refused at once, before any byte of it.
  QByteArray Huge = EncodeCompanionFrame({CompanionCopyData, 0, 0, {}});
  // The test treats these four header bytes as the payload length; all 0xFF gives the largest
  // 32-bit value, and Malformed tells the caller to give up on the stream rather than wait for
  // more bytes.
  Huge[20] = Huge[21] = Huge[22] = Huge[23] = char(0xFF);
  EXPECT_FALSE(TakeCompanionFrame(Huge, Malformed));
  EXPECT_TRUE(Malformed);
}

// Each companion starts as itself with its command line; a missing one
// starts nothing, and another scanning program gets no command line.
TEST(CompanionProgramsTest, EachCompanionStartsWithItsCommandLine) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkpath("Plugins"));
  const QString Folder = Dir.path() + "/Plugins/";
  TCompanionPrograms Programs(Dir.path() + "/");
  QStringList Started;
  // Returning true stands for a successful start; nothing is launched.
  const TCompanionPrograms::TStart Start = [&](const QString& Program, const QString& Params) {
    Started << Program + " | " + Params;
    return true;
  };
  // With no program files yet, both calls fail without ever calling Start, which the next check
  // confirms.
  EXPECT_FALSE(Programs.RunBridge(42, "FR", "/a b/L.ini", Start));
  EXPECT_FALSE(Programs.LaunchCircleText(7, "DE", Start));
  EXPECT_TRUE(Started.isEmpty());
  // Empty files are enough here, since only their presence is checked on this path.
  for (const char* Name : {"LumaBridge32.exe", "LMCircleText32.exe", "LMTwain32.exe"})
    QFile(Folder + Name).open(QIODevice::WriteOnly);

  EXPECT_TRUE(Programs.RunBridge(42, "FR", "/a b/L.ini", Start));
  EXPECT_TRUE(Programs.LaunchCircleText(7, "DE", Start));
  // RunTwain is static and takes the full path; true puts -gui in front of the usual arguments.
  EXPECT_TRUE(TCompanionPrograms::RunTwain(Folder + "LMTwain32.exe", true, 42, "EN", "/L.ini", Start));
  // The name matches the helper in any case, so it still gets the helper's arguments, here without
  // -gui.
  EXPECT_TRUE(TCompanionPrograms::RunTwain(Folder + "lmtwain32.EXE", false, 42, "EN", "/L.ini", Start));
  // A program not named like the helper is started with an empty parameter string.
  EXPECT_TRUE(TCompanionPrograms::RunTwain("/usr/bin/xsane", true, 42, "EN", "/L.ini", Start));
  EXPECT_EQ(Started, (QStringList{Folder + "LumaBridge32.exe | -hwnd=42 -lng=FR -ini=\"/a b/L.ini\"",
                                  Folder + "LMCircleText32.exe | -hwnd=7 -lng=DE",
                                  Folder + "LMTwain32.exe | -gui -hwnd=42 -lng=EN -ini=\"/L.ini\"",
                                  Folder + "lmtwain32.EXE | -hwnd=42 -lng=EN -ini=\"/L.ini\"",
                                  "/usr/bin/xsane | "}));
  // A start that fails is the result.
  EXPECT_FALSE(Programs.RunBridge(42, "FR", "/L.ini", [](const QString&, const QString&) { return false; }));
}

TEST(CompanionProgramsTest, Names) {
  // The file name is compared whole and without regard to case, so a trailing ".bak" no longer
  // matches.
  EXPECT_TRUE(IsTwainHelper("/x/lmtwain32.EXE"));
  EXPECT_FALSE(IsTwainHelper("/x/LMTwain32.exe.bak"));

  QTemporaryDir Dir;
  const QString Plain = Dir.filePath("scan.EXE"), Script = Dir.filePath("scan"), Data = Dir.filePath("notes");
  for (const QString& Name : {Plain, Script, Data}) QFile(Name).open(QIODevice::WriteOnly);
  QFile(Script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // ".EXE" counts in any case; a file without it counts only with the owner execute bit, and a
  // missing path or an empty string never counts.
  EXPECT_TRUE(IsExeOrShortcut(Plain));
  EXPECT_TRUE(IsExeOrShortcut(Script));
  EXPECT_FALSE(IsExeOrShortcut(Data));
  EXPECT_FALSE(IsExeOrShortcut(Dir.filePath("missing.exe")));
  EXPECT_FALSE(IsExeOrShortcut(""));
}

TEST(CompanionProgramsTest, TheCircleTextCaptionComesFromItsLanguageFile) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkpath("Plugins"));
  TCompanionPrograms Programs(Dir.path() + "/");
  // Before the program file exists, nothing is available and the helper path is empty.
  EXPECT_FALSE(Programs.CircleTextAvailable("EN"));
  EXPECT_FALSE(Programs.BridgeAvailable());
  EXPECT_EQ(Programs.TwainHelperPath(), "");
  QFile(Dir.filePath("Plugins/LMCircleText32.exe")).open(QIODevice::WriteOnly);
  // The caption is read from the section named by the language code in the .lng file beside the
  // program.
  TIniFile(Dir.filePath("Plugins/LMCircleText32.lng")).WriteString("EN", "Caption", "Text on a circle");
  ASSERT_TRUE(Programs.CircleTextAvailable("EN"));
  EXPECT_EQ(Programs.CircleTextCaption(), "Text on a circle");

  // A fresh instance, so nothing read by the first one carries over to this one.
  TCompanionPrograms Other(Dir.path() + "/");
  ASSERT_TRUE(Other.CircleTextAvailable("IT")); // no section of that language
  // With no section for the language, the caption falls back to the default text.
  EXPECT_EQ(Other.CircleTextCaption(), "Texte en cercle");
}

} // namespace
