// Runs the stand-in video service until it is sent SIGTERM or SIGINT, after printing where it listens.
#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include "support/StandInService.h"

namespace
{

// The signal handler writes to end 1, and Qt watches end 0.
int g_aSignalPipe[2];

void OnSignal(int)
{
    const char c = 1;
    // Writing one byte is all the handler does; the quit itself happens later, in the event loop.
    [[maybe_unused]] const ssize_t n = ::write(g_aSignalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s CLIP_FOLDER APPLICATION PLAY_PATH\n", argv[0]);
        return 2;
    }
    CStandInService service(argv[1], argv[2], argv[3]);
    if (!service.IsReady())
    {
        std::fprintf(stderr, "stand-in service: %s\n", service.Error().c_str());
        return 1;
    }
    std::printf("proxy %s\nrtmp %d\npage %s\n", service.ProxyUrl().c_str(), service.RtmpPort(),
                CStandInService::PageUrl().c_str());
    // Flushed so that a reader of stdout gets the addresses before exec blocks.
    std::fflush(stdout);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_aSignalPipe) != 0)
        return 1;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // Any byte on the socket quits the event loop, which returns from main so the service's
    // destructor runs.
    QSocketNotifier notifier(g_aSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    return application.exec();
}
