/*
 * Finds a named tool on the path and runs it to completion, with a separate ten-second bound for
 * starting and for finishing.
 */
#include "platform/DesktopTool.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int ToolTimeoutMs = 10000;

} // namespace

bool RunDesktopTool(const QString& Name, const QStringList& Arguments, QByteArray* Output) {
  const QString Program = QStandardPaths::findExecutable(Name);
  if (Program.isEmpty()) return false;
  QProcess Process;
  Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Without Output, the child's stdout goes to the null device so that it cannot fill a pipe
  // nobody reads, while stderr passes through to ours.
  if (!Output) Process.setStandardOutputFile(QProcess::nullDevice());
  Process.start(Program, Arguments);
  if (!Process.waitForStarted(ToolTimeoutMs)) return false;
  if (!Process.waitForFinished(ToolTimeoutMs)) {
    Process.kill();
    Process.waitForFinished(ToolTimeoutMs);
    return false;
  }
  if (Output) *Output = Process.readAllStandardOutput();
  return Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
}
