// Relay throughput: a tool printing 200,000 lines of 60 bytes as fast as it can, through the real window
// (offscreen), beside the same tool read by a plain pipe reader in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/LogList.h"
#include "app/TarvikDlg.h"
#include "platform/MessageBox.h"

namespace
{

// RELAY_LINES overrides the 200000 default; qEnvironmentVariableIntValue gives 0 for a value that
// is not a number.
const int kLines =
    qEnvironmentVariableIsSet("RELAY_LINES") ? qEnvironmentVariableIntValue("RELAY_LINES") : 200000;
constexpr int kLineLength = 60;

// Times the command from popen to end of stream and counts '\n' bytes over 64 KiB reads, so a line
// split between two reads is counted once, at its newline; returns milliseconds.
double PlainReaderMilliseconds(const std::string& strCommand, long& nLines)
{
    QElapsedTimer timer;
    timer.start();
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    char buffer[65536];
    std::size_t nRead;
    nLines = 0;
    while ((nRead = std::fread(buffer, 1, sizeof buffer, pPipe)) > 0)
        nLines += std::count(buffer, buffer + nRead, '\n');
    ::pclose(pPipe);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set only when the caller chose none, so the real window runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Message boxes are printed to stderr, so no modal box can hold up the run.
    SetMessageBoxHandler([](std::string_view str)
                         { std::fprintf(stderr, "message box: %.*s\n", int(str.size()), str.data()); });

    // The scripted tool gets the name bin/rtmpdump inside a fresh temporary working directory,
    // which is deleted when dir goes out of scope.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkdir(QStringLiteral("bin"));
    QFile::link(QStringLiteral(SCRIPTED_TOOL_PATH), QStringLiteral("bin/rtmpdump"));
    // With the defaults this is "l:200000:60", handed both to the plain reader and to the window's
    // tool.
    const std::string strStep = "l:" + std::to_string(kLines) + ":" + std::to_string(kLineLength);

    long nPlainLines = 0;
    const double fPlain =
        PlainReaderMilliseconds(std::string(SCRIPTED_TOOL_PATH) + " " + strStep, nPlainLines);

    CTarvikDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    auto* pLog = dlg.findChild<CLogList*>(QStringLiteral("IDC_LOG_LIST"));
    auto* pStart = dlg.findChild<QPushButton*>(QStringLiteral("IDC_START_BUTTON"));
    // Lines the log already holds before the job are subtracted from every later count and index.
    const int nStartUpLines = pLog->Count();

    QElapsedTimer job;
    QElapsedTimer sinceTick;
    qint64 nLongestStall = 0;
    // Every 5 ms the tick records the largest gap since the previous tick as the longest stall,
    // and treats a re-enabled Start button as the end of the job, which ends exec().
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&]
                     {
                         nLongestStall = std::max(nLongestStall, sinceTick.restart());
                         if (pStart->isEnabled())
                             application.quit();
                     });
    // Deferred until exec() runs, so the job timer, the stall timer and the tool all start
    // together inside the event loop.
    QTimer::singleShot(0,
                       [&]
                       {
                           job.start();
                           sinceTick.start();
                           ticker.start();
                           dlg.StartTool({strStep});
                       });
    application.exec();
    const double fWindow = static_cast<double>(job.nsecsElapsed()) / 1e6;

    // The order check samples every 997th line, each of which must begin with its own index and a
    // dot; for example, line nStartUpLines + 997 must start with "997.".
    bool bInOrder = pLog->Count() == nStartUpLines + kLines;
    for (int i = 0; bInOrder && i < kLines; i += 997)
        bInOrder = pLog->LineText(nStartUpLines + i).startsWith(QString::number(i) + QLatin1Char('.'));
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 prints megabytes.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);

    std::printf("lines in the log: %d of %d, in order: %s (plain reader counted %ld)\n",
                pLog->Count() - nStartUpLines, kLines, bInOrder ? "yes" : "NO", nPlainLines);
    std::printf("window: %.1f ms, plain pipe reader: %.1f ms, ratio %.2f (target under 3)\n", fWindow, fPlain,
                fWindow / fPlain);
    std::printf("longest stall of the event loop: %lld ms (target at most 100)\n",
                static_cast<long long>(nLongestStall));
    std::printf("peak memory: %.1f MB (target under 150)\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
