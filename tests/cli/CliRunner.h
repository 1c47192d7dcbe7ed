#pragma once
// One way for the command-line tests to run orvane-cli (or a program wrapped
// around it, such as strace) and read what it answered.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtGlobal>

struct CliRun {
    // The exit code, or -9 when the program was killed or crashed.
    int rc = -1;
    QString out, err;
    // The output lines (tabs at the end of a line are kept).
    QStringList lines() const
    {
        QStringList l = out.split(QLatin1Char('\n'));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// Runs program with args, ORV_USER_PATH set to userPath when one is given; a run
// that does not finish in two minutes stops the test.
inline CliRun runProgram(const QString& program, const QStringList& args, const QString& userPath = QString())
{
    QProcess p;
    if (!userPath.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORV_USER_PATH"), userPath);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    if (!p.waitForFinished(120000))
        qFatal("%s did not finish", qPrintable(program));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -9,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The orvane-cli of this build.
inline QString cliProgram() { return QStringLiteral(ORV_BIN_DIR "/orvane-cli"); }

// Runs orvane-cli --user-path userPath args.
inline CliRun runCli(const QString& userPath, const QStringList& args)
{
    return runProgram(cliProgram(), QStringList{QStringLiteral("--user-path"), userPath} + args, userPath);
}
