// The real editor run as a process of its own, with its per-user folder
// under a folder of the test's. It is asked to close only once it says its
// start-up is over: a signal sent earlier could come before its handler is
// installed, and before the files of its command line are open. Editors
// started with one ConfigHome share their single-instance gate (in a runtime
// folder under it, unless Extra names one), and only they. Another build of
// the program may be started, under a limit on its address space.
#pragma once

#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

class TEditorProcess {
public:
  // Started in WorkingDir when one is given; Extra: variables set on top of
  // this process's environment. Program: the executable (this build's
  // editor by default); AddressSpaceCap: its RLIMIT_AS in bytes, 0 for none.
  TEditorProcess(const QString& ConfigHome, const QStringList& Args = {}, const QString& WorkingDir = {},
                 const QProcessEnvironment& Extra = QProcessEnvironment(), const QString& Program = LUMA_EXECUTABLE,
                 int64_t AddressSpaceCap = 0) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    Env.insert("XDG_CONFIG_HOME", ConfigHome);
    const QString Runtime = Extra.value("XDG_RUNTIME_DIR", ConfigHome + "/run");
    // A relative one is the case under test: the editor must not make it.
    if (QDir::isAbsolutePath(Runtime)) {
      QDir().mkpath(Runtime);
      QFile::setPermissions(Runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Env.insert("XDG_RUNTIME_DIR", Runtime);
    Env.insert(Extra);
    // Its start-up message, on standard error whatever the user's settings.
    Env.insert("QT_LOGGING_RULES", "lumaretique.startup.info=true");
    Env.insert("QT_FORCE_STDERR_LOGGING", "1");
    Env.remove("QT_MESSAGE_PATTERN");
    FProcess.setProcessEnvironment(Env);
    FProcess.setReadChannel(QProcess::StandardError);
    if (!WorkingDir.isEmpty()) FProcess.setWorkingDirectory(WorkingDir);
    if (AddressSpaceCap > 0)
      FProcess.setChildProcessModifier([AddressSpaceCap] {
        const rlimit Cap{rlim_t(AddressSpaceCap), rlim_t(AddressSpaceCap)};
        setrlimit(RLIMIT_AS, &Cap);
      });
    FProcess.start(Program, Args);
  }
  ~TEditorProcess() {
    if (FProcess.state() != QProcess::NotRunning) FProcess.kill();
    FProcess.waitForFinished();
  }

  // Until the editor reports its start-up over; false when it ended first.
  // Meanwhile runs between the looks (answers the start's dialogs).
  bool WaitReady(const std::function<void()>& Meanwhile = {}) {
    WaitUntil([this, &Meanwhile] {
      FProcess.waitForReadyRead(50);
      Read();
      if (IsReady() || FProcess.state() == QProcess::NotRunning) return true;
      if (Meanwhile) Meanwhile();
      return false;
    });
    return IsReady() && FProcess.state() == QProcess::Running;
  }
  // SIGTERM, as the system sends at log-out; true once the editor ended.
  bool CloseBySignal() {
    ::kill(static_cast<pid_t>(FProcess.processId()), SIGTERM);
    const bool Ended = FProcess.waitForFinished(int(WaitTimeout.count()));
    Read();
    return Ended;
  }
  // True once the editor ended by itself within Timeout.
  bool WaitEnded(std::chrono::milliseconds Timeout = WaitTimeout) {
    const bool Ended = FProcess.state() == QProcess::NotRunning || FProcess.waitForFinished(int(Timeout.count()));
    Read();
    return Ended;
  }
  // SIGKILL: nothing of the editor's own runs, whatever it leaves stays.
  void KillHard() {
    FProcess.kill();
    FProcess.waitForFinished();
  }
  // Still starting counts: until the system has started it the process may
  // yet win any race it runs.
  bool Running() const { return FProcess.state() != QProcess::NotRunning; }
  qint64 Pid() const { return FProcess.processId(); }
  bool ExitedNormally() const { return FProcess.exitStatus() == QProcess::NormalExit; }
  int ExitCode() const { return FProcess.exitCode(); }
  // Its standard error so far.
  std::string Errors() const { return FErrors.toStdString(); }

private:
  bool IsReady() const { return FErrors.contains("lumaretique.startup: ready"); }
  void Read() { FErrors += FProcess.readAllStandardError(); }

  QProcess FProcess;
  QByteArray FErrors;
};
