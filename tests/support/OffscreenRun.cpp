// Tarvik's main job on a machine without a display: the real window on the offscreen platform presses
// "Старт" on its example address, prints each log line as it appears, and saves a picture at the end.
#include <cstdio>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/LogList.h"
#include "app/TarvikDlg.h"
#include "platform/Codepage.h"
#include "platform/CurlEasy.h"
#include "platform/MessageBox.h"

int main(int argc, char** argv)
{
    // Applies only when the variable is unset or empty, so a caller can still pick another
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication is created before the argc check because it strips Qt's own options from argc
    // and argv.
    QApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s PICTURE.png\n", argv[0]);
        return 2;
    }
    const QString strPicture = QString::fromLocal8Bit(argv[1]);
    const CCurlGlobal curl;
    SetMessageBoxHandler([](std::string_view str)
                         { std::printf("[message box] %s\n", Cp1251ToUtf8(str).c_str()); });

    CTarvikDlg dlg;
    auto* pLog = dlg.findChild<CLogList*>(QStringLiteral("IDC_LOG_LIST"));
    auto* pStart = dlg.findChild<QPushButton*>(QStringLiteral("IDC_START_BUTTON"));
    int nPrinted = 0;
    // nPrinted counts the lines already printed, so each call prints only the new ones.
    const auto printNewLines = [&]
    {
        for (; nPrinted < pLog->Count(); ++nPrinted)
            std::printf("%s\n", Cp1251ToUtf8(pLog->Line(nPrinted)).c_str());
        std::fflush(stdout);
    };
    if (!dlg.OnInitDialog())
        return 1;
    dlg.show();

    bool bStarted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout,
                     [&]
                     {
                         printNewLines();
                         // The first tick clicks Start. Later ticks wait until Start is enabled
                         // again, which is taken as the end of the job.
                         if (!bStarted)
                         {
                             bStarted = true;
                             pStart->click();
                             return;
                         }
                         if (!pStart->isEnabled())
                             return;
                         // The remaining lines are printed before the picture is saved and the
                         // loop quits.
                         printNewLines();
                         dlg.grab().save(strPicture);
                         application.quit();
                     });
    poll.start(50);
    return application.exec();
}
