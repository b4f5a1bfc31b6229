/*
 * Runs the process. It creates the application object and sends every message box to a modal
 * warning box. It then starts the network library and shows the main window modally, returning
 * exit code 1 when the library is not ready.
 */
#include "app/TarvikApp.h"

#include <QApplication>
#include <QMessageBox>

#include "app/TarvikDlg.h"
#include "platform/CurlEasy.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "res/Resource.h"

namespace
{

void ShowWarningBox(std::string_view strCp1251)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), Cp1251ToQString(strCp1251),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

CTarvikApp::CTarvikApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

int CTarvikApp::Run()
{
    // The application's name, every message box's caption, is the executable's (Qt takes it from argv[0]).
    QApplication application(m_argc, m_argv);
    SetMessageBoxHandler(&ShowWarningBox);

    // Declared before the dialog, so it lives until the window has closed.
    const CCurlGlobal curl;
    if (!curl.IsReady())
    {
        ShowMessageBox(IDS_SOCKETS_FAILED);
        return 1;
    }

    CTarvikDlg dlg;
    dlg.exec();
    return 0;
}
