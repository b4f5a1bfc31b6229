// The sample clip through Tarvik (press "Старт" to the job's end, in the real window offscreen) beside bare
// rtmpdump run with the same arguments, against the stand-in service in the same run.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "Endpoints.h"
#include "app/TarvikDlg.h"
#include "platform/CurlEasy.h"
#include "platform/MessageBox.h"
#include "support/ProxyEnvironment.h"
#include "support/StandInService.h"

namespace
{

// Seven runs, an odd count, so Median picks a real middle value.
constexpr int kRuns = 7;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Takes the middle element after sorting, which is index 3 of 7.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the real window needs no display; a value that is
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const CCurlGlobal curl;
    // Message boxes are printed instead of shown, so no modal box can stop a run.
    SetMessageBoxHandler([](std::string_view str)
                         { std::fprintf(stderr, "message box: %.*s\n", int(str.size()), str.data()); });

    CStandInService service(TARVIK_CLIP_FOLDER, "vod/", "mp4:clip.mp4");
    if (!service.IsReady())
    {
        std::fprintf(stderr, "%s\n", service.Error().c_str());
        return 1;
    }
    // Built from the service's proxy address and kept for the whole run.
    const CProxyEnvironment proxy(service.ProxyUrl());
    QTemporaryDir dir;
    // The temporary directory becomes the working directory, where the dialog's relative tool path
    // resolves and where OnInitDialog looks for the ini file.
    QDir::setCurrent(dir.path());
    QDir().mkdir(QStringLiteral("bin"));
    QFile::link(QStringLiteral("/usr/bin/rtmpdump"), QStringLiteral("bin/rtmpdump"));

    CTarvikDlg dlg;
    // Start-up is called directly instead of through exec, which would block.
    dlg.OnInitDialog();
    dlg.show();
    auto* pStart = dlg.findChild<QPushButton*>(QStringLiteral("IDC_START_BUTTON"));

    const QStringList bareArgs{QStringLiteral("--rtmp"),     QString::fromStdString(service.RtmpUrl("")),
                               QStringLiteral("--app"),      QStringLiteral("vod/"),
                               QStringLiteral("--playpath"), QStringLiteral("mp4:clip.mp4"),
                               QStringLiteral("--swfUrl"),   QString::fromLatin1(g_szPlayerUrl),
                               QStringLiteral("--flashVer"), QStringLiteral("WIN 10,1,102,64"),
                               QStringLiteral("--flv"),      QStringLiteral("download/bare.flv")};

    std::vector<double> tarvik;
    std::vector<double> bare;
    for (int i = 0; i < kRuns; ++i)
    {
        // The folder is removed on each run, so folder creation counts in every timing.
        QDir(QStringLiteral("download")).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        // The click runs the page and balancer fetches and then starts the tool; the timer covers
        // both.
        pStart->click();
        QEventLoop job;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout,
                         [&]
                         {
                             // Start is enabled again only once the runner reports the tool's end
                             // or a failed start, so this ends the job's timing.
                             if (pStart->isEnabled())
                                 job.quit();
                         });
        poll.start(1);
        job.exec();
        tarvik.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        QProcess tool;
        timer.restart();
        tool.start(QStringLiteral("bin/rtmpdump"), bareArgs);
        // Waits up to 60 seconds for the bare tool.
        tool.waitForFinished(60000);
        bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    const double fTarvik = Median(tarvik);
    const double fBare = Median(bare);
    std::printf("median of %d runs: Tarvik's whole job %.1f ms, bare rtmpdump %.1f ms\n", kRuns, fTarvik,
                fBare);
    // Example: a bare time of 200 ms sets a target of 1.1 × 200 + 50 = 270 ms.
    std::printf("Tarvik / bare: %.3f; target: Tarvik within 1.1 x bare + 50 ms = %.1f ms (%s)\n",
                fTarvik / fBare, 1.1 * fBare + 50, fTarvik <= 1.1 * fBare + 50 ? "met" : "MISSED");
    return 0;
}
