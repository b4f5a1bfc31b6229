/*
 * Drives the main dialog through CWindowFixture on the offscreen platform and checks what a user
 * would see. The areas covered are: the start-up log built from the settings file, start-up in a
 * removed working folder, control texts, focus and tab order, the About dialog from the context
 * menu, and every way of closing while the tool runs. They also cover the full Start path against
 * a loopback server that acts as page server, balancer and proxy, a missing tool, the save-folder
 * chooser, and a picture of the window. The fixture records message boxes in m_boxes and chooser
 * titles in m_folderTitles, answers the chooser from m_nextFolder, and its folder serves as the
 * working folder, so relative names such as tool.pid resolve there.
 */
#include <csignal>
#include <fstream>

#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/AboutDlg.h"
#include "gui/GuiTestMain.h"
#include "gui/WindowFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProxyEnvironment.h"

namespace
{

// The address the window starts with contains this id, and the pages below link to it, so the
// balancer is asked for the same id.
const QString kVideoId = QStringLiteral("0123456789abcdef0123456789abcdef");

// The state letter of /proc/PID/stat, or 0 when the process is gone.
char ProcessState(long nPid)
{
    // A stat line reads "pid (name) state ...", and the name may hold spaces or parentheses, so
    // the state is taken two characters after the last ')'. In "1234 (sh) S 1" the ')' is at 8 and
    // 'S' is at 10. A missing file gives an empty line and so 0.
    std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
    std::string strStat;
    std::getline(stat, strStat);
    const std::size_t nClose = strStat.rfind(')');
    return nClose == std::string::npos || nClose + 2 >= strStat.size() ? 0 : strStat[nClose + 2];
}

bool IsRunning(long nPid)
{
    const char cState = ProcessState(nPid);
    // Zombie (Z) and dead (X) processes still have a /proc entry but no longer run.
    return cState != 0 && cState != 'Z' && cState != 'X';
}

} // namespace

class TarvikDlgTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void StartUpLog_data();
    void StartUpLog();
    void StartUpWithoutWorkingDirectory();
    void ControlsFocusAndTabOrder();
    void AboutFromContextMenu();
    void ClosePathsStopRunningTool_data();
    void ClosePathsStopRunningTool();
    void StartCommand_data();
    void StartCommand();
    void MissingToolShowsSystemText();
    void FolderChooser();
    void SavesPicture();
};

void TarvikDlgTest::StartUpLog_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("expected"); // %1 stands for the working folder
    const QString strNoLive = QStringLiteral("Режим Live неиспользуется.");
    const QString strLive = QStringLiteral("Режим Live включён.");
    const QString strDefault = QStringLiteral("Файл сохранится в %1/download/");
    const QString strStored = QStringLiteral("Файл будет сохраняться в папку: ");

    QTest::newRow("no file") << QByteArray() << QStringList{strDefault, strNoLive};
    QTest::newRow("stored folder") << QByteArray("[main]\npath=/media/films/\n")
                                   << QStringList{strStored, QStringLiteral("/media/films/"), strNoLive};
    QTest::newRow("cyrillic folder") << QByteArray("[main]\npath=/\xCA\xE8\xED\xEE/\n")
                                     << QStringList{strStored, QStringLiteral("/Кино/"), strNoLive};
    QTest::newRow("empty path") << QByteArray("[main]\npath=\nlive=Y\n") << QStringList{strDefault, strLive};
    // Upper-case section and key names are still read, as the expected live line shows.
    QTest::newRow("live off word") << QByteArray("[MAIN]\nLIVE=off\n") << QStringList{strDefault, strLive};
    QTest::newRow("live true") << QByteArray("[main]\nlive=true\n") << QStringList{strDefault, strNoLive};
    QTest::newRow("live 1") << QByteArray("[main]\nlive=1\n") << QStringList{strDefault, strLive};
}

void TarvikDlgTest::StartUpLog()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, expected);
    CWindowFixture fixture;
    // Writing no file for an empty ini makes the "no file" row start without any settings file.
    if (!ini.isEmpty())
        fixture.WriteFile(QStringLiteral("tarvik.ini"), ini);
    fixture.OpenWindow();

    for (QString& strLine : expected)
        strLine = strLine.contains(QLatin1String("%1")) ? strLine.arg(fixture.Path()) : strLine;
    QCOMPARE(fixture.LogLines(), expected);
    // The global line counter must match the widget's rows, and the live flag must agree with the
    // last line.
    QCOMPARE(g_nLogLines, expected.size());
    QCOMPARE(g_bLiveMode, expected.last() == QStringLiteral("Режим Live включён."));
    QCOMPARE(QString::fromStdString(g_strIniPath), fixture.Path() + QStringLiteral("/tarvik.ini"));
    QVERIFY(fixture.m_boxes.isEmpty());
    // -1 means no log row is selected after start-up.
    QCOMPARE(fixture.Log()->CurrentRow(), -1);
}

void TarvikDlgTest::StartUpWithoutWorkingDirectory()
{
    CWindowFixture fixture;
    // The current folder is entered and then removed, so it no longer exists when the window
    // opens.
    QDir(fixture.Path()).mkdir(QStringLiteral("gone"));
    QDir::setCurrent(fixture.Path() + QStringLiteral("/gone"));
    QDir(fixture.Path()).rmdir(QStringLiteral("gone"));

    CTarvikDlg& dlg = fixture.OpenWindow();
    // The window reports a system error in a box and ends rejected and hidden, with nothing
    // logged.
    QCOMPARE(fixture.m_boxes, QStringList{QStringLiteral("Системная ошибка. 2")});
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(fixture.LogLines().isEmpty());
}

void TarvikDlgTest::ControlsFocusAndTabOrder()
{
    CWindowFixture fixture;
    CTarvikDlg& dlg = fixture.OpenWindow();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Tarvik v1.2"));
    QCOMPARE(fixture.UrlEdit()->text(), QStringLiteral("http://video.tarvik.test/video/") + kVideoId + u'/');
    QCOMPARE(fixture.StartButton()->text(), QStringLiteral("Старт"));
    QCOMPARE(fixture.CancelButton()->text(), QStringLiteral("Выход"));
    // Equal minimum and maximum sizes make the dialog fixed in size.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    for (const int nSize : {16, 32, 48})
        QVERIFY(!dlg.windowIcon().pixmap(nSize).isNull());
    QVERIFY(!fixture.FolderIcon()->pixmap().isNull());
    QVERIFY(!fixture.Control<QPushButton>("IDC_SPARE_BUTTON")->isVisible());
    QCOMPARE(dlg.focusWidget(), fixture.CancelButton());

    const QList<QWidget*> expected{fixture.CancelButton(), fixture.StartButton(), fixture.Log(),
                                   fixture.UrlEdit()};
    // The walk follows the focus chain from Cancel, skipping widgets that are hidden or take no
    // tab focus, and each stop must be the next expected control.
    QWidget* pWidget = fixture.CancelButton();
    for (QWidget* pExpected : expected)
    {
        QCOMPARE(pWidget, pExpected);
        do
            pWidget = pWidget->nextInFocusChain();
        while (!pWidget->isVisible() || !(pWidget->focusPolicy() & Qt::TabFocus));
    }
    // No default button; Enter presses the focused push button.
    for (QPushButton* pButton : dlg.findChildren<QPushButton*>())
        QVERIFY(!pButton->isDefault());
    // The window is made active so that the focus set next can take hold; focus arrives through
    // events, hence QTRY.
    QApplication::setActiveWindow(&dlg);
    fixture.StartButton()->setFocus();
    QTRY_VERIFY(fixture.StartButton()->hasFocus());
    // With the address cleared, Return on the focused Start button starts a job. The job stops at
    // the empty-address box and leaves the window open.
    fixture.UrlEdit()->clear();
    QTest::keyClick(fixture.StartButton(), Qt::Key_Return);
    QCOMPARE(fixture.m_boxes, QStringList{QStringLiteral("Error. URL is empty.")});
    QVERIFY(dlg.isVisible());

    // The control order keeps the template's relative places.
    QVERIFY(fixture.UrlEdit()->geometry().right() < fixture.StartButton()->geometry().left());
    QVERIFY(fixture.Log()->geometry().top() > fixture.UrlEdit()->geometry().bottom());
    QVERIFY(fixture.CancelButton()->geometry().top() > fixture.Log()->geometry().bottom());
    QVERIFY(fixture.FolderIcon()->geometry().right() < fixture.CancelButton()->geometry().left());
}

void TarvikDlgTest::AboutFromContextMenu()
{
    CWindowFixture fixture;
    CTarvikDlg& dlg = fixture.OpenWindow();
    QString strMenuText;
    QString strAboutTitle;
    QStringList aboutTexts;
    // The context menu and the About dialog each run their own loop, so sendEvent below returns
    // only after both have closed. The checks are therefore queued on zero-delay timers that fire
    // inside those loops.
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           // A failing QVERIFY here only leaves this lambda; the strings then stay
                           // empty and the comparisons below fail.
                           QVERIFY(pMenu);
                           strMenuText = pMenu->actions().value(0)->text();
                           // This timer is queued before trigger, because trigger opens the About
                           // dialog and returns only after the dialog closes.
                           QTimer::singleShot(0,
                                              [&]
                                              {
                                                  auto* pAbout = qobject_cast<CAboutDlg*>(
                                                      QApplication::activeModalWidget());
                                                  QVERIFY(pAbout);
                                                  strAboutTitle = pAbout->windowTitle();
                                                  for (QLabel* pLabel : pAbout->findChildren<QLabel*>())
                                                      aboutTexts << pLabel->text();
                                                  // Escape closes About, which lets trigger return,
                                                  // and the menu is then closed by hand.
                                                  QTest::keyClick(pAbout, Qt::Key_Escape);
                                              });
                           pMenu->actions().value(0)->trigger();
                           pMenu->close();
                       });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dlg.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&dlg, &event);

    QCOMPARE(strMenuText, QStringLiteral("&About Tarvik..."));
    QCOMPARE(strAboutTitle, QStringLiteral("About Tarvik"));
    QVERIFY(aboutTexts.contains(QStringLiteral("Tarvik, Version 1.01")));
    QVERIFY(aboutTexts.contains(QStringLiteral("<a href=\"#\">SysLink1</a>")));
    // Closing About must leave the main window open.
    QVERIFY(dlg.isVisible());
}

void TarvikDlgTest::ClosePathsStopRunningTool_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Выход") << QStringLiteral("button");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Enter in the address field") << QStringLiteral("enter");
    QTest::newRow("no job") << QStringLiteral("idle");
}

void TarvikDlgTest::ClosePathsStopRunningTool()
{
    QFETCH(QString, path);
    CWindowFixture fixture;
    fixture.WriteTool("echo $$ > tool.pid\necho started\nwhile :; do sleep 0.05; echo tick; done\n");
    CTarvikDlg& dlg = fixture.OpenWindow();

    long nPid = 0;
    if (path != QStringLiteral("idle"))
    {
        dlg.StartTool({"--rtmp", "x"});
        // Waiting for a tick shows that the tool's output is being relayed into the log, not just
        // that the tool started.
        QTRY_VERIFY(QFile::exists(QStringLiteral("tool.pid")) &&
                    fixture.LogLines().contains(QStringLiteral("tick")));
        QFile pidFile(QStringLiteral("tool.pid"));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        nPid = pidFile.readAll().trimmed().toLong();
        QVERIFY(IsRunning(nPid));
        QVERIFY(!fixture.StartButton()->isEnabled());
    }

    // The idle row clicks Cancel with no job, so nPid stays 0 and only the closing is checked.
    if (path == QStringLiteral("button") || path == QStringLiteral("idle"))
        QTest::mouseClick(fixture.CancelButton(), Qt::LeftButton);
    else if (path == QStringLiteral("escape"))
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else if (path == QStringLiteral("close"))
        dlg.close();
    else
        QTest::keyClick(fixture.UrlEdit(), Qt::Key_Return);

    // Every path, including Return in the address field, must hide the window.
    QVERIFY(!dlg.isVisible());
    if (nPid != 0)
    {
        // After the tool is gone, a 150 ms wait covers three tick periods, and the log count must
        // not grow in that time.
        const int nLines = fixture.Log()->Count();
        QTRY_VERIFY(!IsRunning(nPid));
        QTest::qWait(150);
        QCOMPARE(fixture.Log()->Count(), nLines);
    }
}

void TarvikDlgTest::StartCommand_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("answer"); // "close" makes the balancer hang up without an answer
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("lines"); // after the start-up lines; %1 stands for the working folder

    // The title holds a colon and a space, which the expected file name turns into a single
    // underscore. The link carries the id followed by -1.
    const QByteArray page = "<html><head><meta property=\"og:title\" content=\"Прогулка: часть 1\" />"
                            "</head><body><a href=\"/video/" +
                            kVideoId.toLatin1() + "-1/\">x</a></body></html>";
    const QByteArray pageNoTitle = "<a href=\"/video/" + kVideoId.toLatin1() + "-1/\">";
    // The media URL carries &amp;, and the expected --playpath has it decoded to &.
    const QByteArray answer = "<manifest>\n<baseURL>rtmp://127.0.0.1:1935/vod/</baseURL>\n"
                              "<media url=\"mp4:clip.mp4?a=1&amp;b=2\" bitrate=\"500\"/>\n</manifest>";
    const QString strTitleLine = QStringLiteral("Название ролика: Прогулка: часть 1");
    const QString strNoTitle = QStringLiteral("Название ролика не определить...");
    const QString strNotFound = QStringLiteral("Url для загрузки файла не найден");
    // The printf tool prints one argument per log line. The base URL is split into the host part
    // for --rtmp and vod/ for --app, and the output path follows --flv.
    const QStringList toolArgs{
        QStringLiteral("--rtmp"),     QStringLiteral("rtmp://127.0.0.1:1935/"),
        QStringLiteral("--app"),      QStringLiteral("vod/"),
        QStringLiteral("--playpath"), QStringLiteral("mp4:clip.mp4?a=1&b=2"),
        QStringLiteral("--swfUrl"),   QStringLiteral("http://video.tarvik.test/player.swf"),
        QStringLiteral("--flashVer"), QStringLiteral("WIN 10,1,102,64"),
        QStringLiteral("--flv")};

    // Each of these three rows ends in a box and adds no log lines.
    QTest::newRow("empty address") << QString() << page << answer
                                   << QStringList{QStringLiteral("Error. URL is empty.")} << QStringList{};
    QTest::newRow("blank address") << QStringLiteral(" ") << page << answer
                                   << QStringList{QStringLiteral("Error. Internet problems.")}
                                   << QStringList{};
    QTest::newRow("unreadable page") << QStringLiteral("http://127.0.0.1:1/video/") << page << answer
                                     << QStringList{QStringLiteral("Error. Internet problems.")}
                                     << QStringList{};
    // Without a title, the window logs that none was found and names the file after the id.
    QTest::newRow("no title") << QString() << pageNoTitle << answer << QStringList{}
                              << (QStringList{strNoTitle} + toolArgs +
                                  QStringList{QStringLiteral("download/") + kVideoId +
                                              QStringLiteral(".flv")});
    // A page without the id link stops at the unsupported-format line, whether or not a title was
    // found.
    QTest::newRow("no id") << QString() << QByteArray("<meta property=\"og:title\" content=\"T\">") << answer
                           << QStringList{}
                           << QStringList{QStringLiteral("Название ролика: T"),
                                          QStringLiteral("Формат url не поддерживается")};
    QTest::newRow("neither") << QString() << QByteArray("<html></html>") << answer << QStringList{}
                             << QStringList{strNoTitle, QStringLiteral("Формат url не поддерживается")};
    // With no answer from the balancer, the address error follows the title line.
    QTest::newRow("balancer unreadable")
        << QString() << page << QByteArray("close") << QStringList{}
        << QStringList{strTitleLine, QStringLiteral("Ошибка определения адреса.")};
    // An answer missing either the base URL or the media URL gives the not-found line.
    QTest::newRow("no base URL") << QString() << page << QByteArray("<media url=\"x\" />") << QStringList{}
                                 << QStringList{strTitleLine, strNotFound};
    QTest::newRow("no media URL") << QString() << page << QByteArray("<baseURL>rtmp://h/a/</baseURL>")
                                  << QStringList{} << QStringList{strTitleLine, strNotFound};
    QTest::newRow("success") << QString() << page << answer << QStringList{}
                             << (QStringList{strTitleLine} + toolArgs +
                                 QStringList{QStringLiteral("download/Прогулка_часть_1.flv")});
}

void TarvikDlgTest::StartCommand()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, lines);

    // The one loopback server answers the page by its path and the balancer by its full address.
    // The balancer request arrives with that address as its target, the form a proxy receives.
    // Anything else gets a 404 that names the target.
    CLoopbackHttpServer server(
        [&](const CHttpRequest& request, CHttpConnection& connection)
        {
            if (request.strTarget == "http://bl.tarvik.test/" + kVideoId.toStdString() + ".f4m")
            {
                if (answer != "close")
                    connection.SendResponse(200, answer.toStdString());
            }
            else if (request.strTarget == "/video/" + kVideoId.toStdString() + "/")
            {
                connection.SendResponse(200, page.toStdString());
            }
            else
            {
                connection.SendResponse(404, "unexpected " + request.strTarget);
            }
        });
    // The server is also the proxy, so requests for the balancer's host reach it too.
    const CProxyEnvironment proxy(server.Url(""));
    CWindowFixture fixture;
    // The tool prints each argument on its own line, so the log shows the exact argument list.
    fixture.WriteTool("printf '%s\\n' \"$@\"\n");
    fixture.OpenWindow();
    const int nStartLines = fixture.Log()->Count();

    // A null address becomes the server's page address. The empty-address row still gets an empty
    // field through the check on its expected box.
    if (address.isNull())
        address = QString::fromStdString(server.Url("/video/")) + kVideoId + u'/';
    fixture.UrlEdit()->setText(boxes.value(0) == QStringLiteral("Error. URL is empty.") ? QString()
                                                                                        : address);
    QTest::mouseClick(fixture.StartButton(), Qt::LeftButton);
    QTRY_VERIFY(fixture.StartButton()->isEnabled());
    // QTRY_COMPARE polls the log, so lines that arrive after Start is enabled again are still
    // seen. The start-up lines are left out of the comparison.
    QTRY_COMPARE(fixture.LogLines().mid(nStartLines), lines);
    QCOMPARE(fixture.m_boxes, boxes);
    QCOMPARE(g_nLogLines, fixture.Log()->Count());
    // More than two new lines means the tool ran. The log must then select its last row, and the
    // download folder must exist.
    if (lines.size() > 2)
    {
        QCOMPARE(fixture.Log()->CurrentRow(), fixture.Log()->Count() - 1);
        QVERIFY(QFileInfo(QStringLiteral("download")).isDir());
    }
}

void TarvikDlgTest::MissingToolShowsSystemText()
{
    CWindowFixture fixture;
    CTarvikDlg& dlg = fixture.OpenWindow();
    const int nLines = fixture.Log()->Count();
    // No tool is written into this fixture, so starting it fails.
    dlg.StartTool({"--rtmp", "x"});
    QVERIFY(!fixture.StartButton()->isEnabled());
    // Start is disabled at once and enabled again after the failure. The single box must show the
    // system's error text, and nothing is logged.
    QTRY_VERIFY(fixture.StartButton()->isEnabled());
    QCOMPARE(fixture.m_boxes.size(), 1);
    QVERIFY2(fixture.m_boxes[0].contains(QStringLiteral("No such file or directory")),
             qPrintable(fixture.m_boxes[0]));
    QCOMPARE(fixture.Log()->Count(), nLines);
}

void TarvikDlgTest::FolderChooser()
{
    CWindowFixture fixture;
    fixture.OpenWindow();
    const QStringList startUp = fixture.LogLines();
    const auto clickFolder = [&] { QTest::mouseClick(fixture.FolderIcon(), Qt::LeftButton); };

    // nullopt stands for a cancelled chooser: the log, the settings file and the default save
    // folder must stay as they were.
    fixture.m_nextFolder = std::nullopt;
    clickFolder();
    QCOMPARE(fixture.m_folderTitles,
             QStringList{QStringLiteral("Выберите папку, где будут храниться ролики.")});
    QCOMPARE(fixture.LogLines(), startUp);
    QVERIFY(!QFile::exists(QStringLiteral("tarvik.ini")));
    QCOMPARE(g_strSavePath, std::string("download/"));

    const QString strNew = QStringLiteral("Новая папка для сохранения файлов: ");
    // Three choices in a row each log a heading and the folder with a trailing slash added; /
    // stays a single slash.
    fixture.m_nextFolder = fixture.Path() + QStringLiteral("/Видео");
    clickFolder();
    fixture.m_nextFolder = QStringLiteral("/");
    clickFolder();
    fixture.m_nextFolder = fixture.Path() + QStringLiteral("/last");
    clickFolder();

    QCOMPARE(fixture.LogLines().mid(startUp.size()),
             (QStringList{strNew, fixture.Path() + QStringLiteral("/Видео/"), strNew, QStringLiteral("/"),
                          strNew, fixture.Path() + QStringLiteral("/last/")}));
    // The save path is kept in Windows-1251 and holds the last choice.
    QCOMPARE(Cp1251ToQString(g_strSavePath), fixture.Path() + QStringLiteral("/last/"));
    QFile ini(QStringLiteral("tarvik.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The settings file holds only the last chosen path.
    QCOMPARE(QString::fromUtf8(ini.readAll()), QStringLiteral("[main]\npath=%1/last/\n").arg(fixture.Path()));

    // The next start reads the same folder back.
    fixture.OpenWindow();
    // The second start-up line of the new window is the stored folder.
    QCOMPARE(fixture.LogLines().value(1), fixture.Path() + QStringLiteral("/last/"));
}

void TarvikDlgTest::SavesPicture()
{
    CWindowFixture fixture;
    CTarvikDlg& dlg = fixture.OpenWindow();
    // The window must be exposed before grab returns its drawn contents.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QString strFile = QStringLiteral(TARVIK_PICTURE_DIR "/tarvik-window.png");
    // The picture goes to a folder set by a build definition, and its path is printed.
    QVERIFY(dlg.grab().save(strFile));
    qInfo("window picture: %s", qPrintable(strFile));
}

TARVIK_GUI_TEST_MAIN(TarvikDlgTest)
#include "TarvikDlgTest.moc"
