/*
 * Runs the main window from construction to close. exec calls OnInitDialog first, which reads the
 * save folder and live flag from an ini file in the working directory and logs them; it keeps the
 * window from opening when that directory can't be read. Start fetches the video page and then the
 * balancer answer, and extracts the title, id and stream address from them. It hands the built
 * arguments to the tool runner, whose signals feed the log and re-enable Start. Every close path
 * stops the tool first.
 */
#include "app/TarvikDlg.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "Endpoints.h"
#include "app/AboutDlg.h"
#include "app/DialogUnits.h"
#include "app/FolderDialog.h"
#include "app/LogList.h"
#include "command/CommandLine.h"
#include "command/OutputFileName.h"
#include "command/ToolArgs.h"
#include "platform/Codepage.h"
#include "platform/Cp1251Literal.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "request/PageRetrieval.h"
#include "request/Patterns.h"
#include "res/Resource.h"
#include "runner/ToolRunner.h"
#include "settings/Ini.h"
#include "settings/Settings.h"

// AppendLog uses it as the next index; it matches the list's count only while every line is added
// through AppendLog.
int g_nLogLines = 0;

namespace
{

// A folder path this long gets no separator appended: with it the path would no longer fit 260 bytes.
constexpr std::size_t kMaxFolderLength = 259;
// A relative path, so it resolves against the current working directory.
constexpr char kToolPath[] = "bin/rtmpdump";

// The current directory passed through Utf8ToCp1251, or nothing when the system call fails.
std::optional<std::string> WorkingDirectory()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    if (error)
        return std::nullopt;
    return Utf8ToCp1251(directory.string());
}

} // namespace

CTarvikDlg::CTarvikDlg(QWidget* pParent) : QDialog(pParent), m_hIcon(QString::fromLatin1(IDI_APP_ICON))
{
    g_nLogLines = 0; // the log starts empty with its window
    CreateControls();
    // The runner is a child of the dialog, and its three signals drive the log and the Start
    // button.
    m_pToolRunner = new CToolRunner(this);
    connect(m_pToolRunner, &CToolRunner::LineRead, this, &CTarvikDlg::OnToolLine);
    connect(m_pToolRunner, &CToolRunner::StartFailed, this, &CTarvikDlg::OnToolStartFailed);
    connect(m_pToolRunner, &CToolRunner::Ended, this, &CTarvikDlg::OnToolEnded);
}

CTarvikDlg::~CTarvikDlg() = default;

void CTarvikDlg::CreateControls()
{
    setWindowTitle(QStringLiteral("Tarvik v1.2"));
    const CDialogUnits units(font());
    // All geometry here is in dialog units, converted through the window's font.
    setFixedSize(units.X(319), units.Y(111));

    // Created in the tab order: "Выход", "Старт", the log, the address field.
    m_btnCancel = new QPushButton(Cp1251ToQString("Выход"_cp1251), this);
    m_btnCancel->setObjectName(QStringLiteral("IDCANCEL"));
    m_btnCancel->setGeometry(units.Rect(257, 89, 50, 14));

    m_btnStart = new QPushButton(Cp1251ToQString("Старт"_cp1251), this);
    m_btnStart->setObjectName(QStringLiteral("IDC_START_BUTTON"));
    m_btnStart->setGeometry(units.Rect(258, 7, 50, 14));

    m_listLog = new CLogList(this);
    m_listLog->setObjectName(QStringLiteral("IDC_LOG_LIST"));
    m_listLog->setGeometry(units.Rect(9, 23, 300, 60));

    m_editUrl = new QLineEdit(this);
    m_editUrl->setObjectName(QStringLiteral("IDC_URL_EDIT"));
    m_editUrl->setGeometry(units.Rect(9, 7, 238, 14));

    m_btnSpare = new QPushButton(this);
    m_btnSpare->setObjectName(QStringLiteral("IDC_SPARE_BUTTON"));
    m_btnSpare->setGeometry(units.Rect(79, 91, 25, 16));
    // Kept hidden; it only gets the folder icon in OnInitDialog.
    m_btnSpare->hide();

    m_iconFolder = new QLabel(this);
    m_iconFolder->setObjectName(QStringLiteral("IDC_FOLDER_ICON"));
    m_iconFolder->setGeometry(units.Rect(11, 87, 20, 20));
    // A 32-pixel pixmap is scaled into the label's 20-unit square.
    m_iconFolder->setPixmap(QIcon(QString::fromLatin1(IDI_FOLDER_ICON)).pixmap(32, 32));
    m_iconFolder->setScaledContents(true);
    m_iconFolder->setCursor(Qt::PointingHandCursor);
    // The label has no click signal of its own; eventFilter turns a left release on it into
    // OnStnClickedFolderIcon.
    m_iconFolder->installEventFilter(this);

    // No default button: Enter is dispatched by keyPressEvent.
    for (QPushButton* pButton : {m_btnCancel, m_btnStart, m_btnSpare})
        pButton->setAutoDefault(false);
    setTabOrder(m_btnCancel, m_btnStart);
    setTabOrder(m_btnStart, m_listLog);
    setTabOrder(m_listLog, m_editUrl);
    setTabOrder(m_editUrl, m_btnSpare);

    connect(m_btnStart, &QPushButton::clicked, this, &CTarvikDlg::OnBnClickedStart);
    connect(m_btnCancel, &QPushButton::clicked, this, &CTarvikDlg::OnBnClickedCancel);
}

bool CTarvikDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    m_btnSpare->setIcon(QIcon(QString::fromLatin1(IDI_FOLDER_ICON)));
    m_editUrl->setText(QStringLiteral("http://%1/video/%2/")
                           .arg(QString::fromLatin1(g_szPageHost), QString::fromLatin1(g_szExampleVideoId)));
    // The patterns are compiled before any Start click can use them.
    CompilePatterns();

    const auto strDirectory = WorkingDirectory();
    if (!strDirectory)
    {
        ShowMessageBox("Системная ошибка. 2"_cp1251);
        QDialog::reject();
        return false;
    }
    // The ini path is fixed here for the whole session; the folder icon writes to the same file.
    g_strIniPath = *strDirectory + "/tarvik.ini";

    const CIni ini(g_strIniPath);
    const std::string strPath = ini.GetString("path");
    // Without a stored path, g_strSavePath is left as it is; only the message names download/
    // under the working directory.
    if (!strPath.empty())
    {
        AppendLog("Файл будет сохраняться в папку: "_cp1251);
        g_strSavePath = strPath;
        AppendLog(strPath);
    }
    else
    {
        const auto strAgain = WorkingDirectory();
        if (!strAgain)
        {
            ShowMessageBox("Системная ошибка. 1"_cp1251);
            QDialog::reject();
            return false;
        }
        AppendLog(std::string("Файл сохранится в "_cp1251) + *strAgain + "/download/");
    }
    g_bLiveMode = ini.IsLive();
    AppendLog(g_bLiveMode ? "Режим Live включён."_cp1251 : "Режим Live неиспользуется."_cp1251);
    // Focus starts on "Выход", so an Enter at start-up clicks it through keyPressEvent and closes
    // the window.
    m_btnCancel->setFocus();
    return true;
}

int CTarvikDlg::exec()
{
    // Start-up runs before the event loop; on failure the window is never shown and exec reports
    // Rejected.
    if (!OnInitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

void CTarvikDlg::AppendLog(std::string_view strLine)
{
    // Always appends: the index is the current count, and then the count grows by one.
    const int nIndex = g_nLogLines++;
    m_listLog->InsertLine(nIndex, strLine);
}

void CTarvikDlg::OnBnClickedStart()
{
    const std::string strUrl = QStringToCp1251(m_editUrl->text());
    if (strUrl.empty())
    {
        ShowMessageBox("Error. URL is empty.");
        return;
    }

    // FetchPage returns its result directly, so the window waits for the page.
    const FetchResult page = FetchPage(strUrl);
    if (!page.bOk)
    {
        ShowMessageBox("Error. Internet problems.");
        return;
    }
    const std::string& strPage = page.strText;

    std::string strTitle;
    if (const auto nTitle = MatchCapture(g_reTitle, strPage))
    {
        // A missing title leaves strTitle empty for BuildOutputFileName, which also receives the
        // id-based fallback name.
        strTitle = TakeTitle(strPage, *nTitle);
        AppendLog(std::string("Название ролика: "_cp1251) + strTitle);
    }
    else
    {
        AppendLog("Название ролика не определить..."_cp1251);
    }

    // Unlike the title, the video id is required.
    const auto nVideoId = MatchCapture(g_reVideoId, strPage);
    if (!nVideoId)
    {
        AppendLog("Формат url не поддерживается"_cp1251);
        return;
    }
    const std::string strVideoId = TakeVideoId(strPage, *nVideoId);

    // Example: id abc gives the balancer address g_szBalancerUrl + "abc.f4m" and the fallback name
    // "abc.flv".
    const std::string strBalancerUrl = g_szBalancerUrl + strVideoId + ".f4m";
    const std::string strFallbackName = strVideoId + ".flv";

    const FetchResult answer = FetchBalancerAnswer(strBalancerUrl);
    if (!answer.bOk)
    {
        AppendLog("Ошибка определения адреса."_cp1251);
        return;
    }

    const auto nBaseUrl = MatchCapture(g_reBaseUrl, answer.strText);
    if (!nBaseUrl)
    {
        AppendLog("Url для загрузки файла не найден"_cp1251);
        return;
    }
    // The stream address is the base URL text followed directly by the media URL text.
    std::string strStreamUrl = TakeTagText(answer.strText, *nBaseUrl);
    const auto nMediaUrl = MatchCapture(g_reMediaUrl, answer.strText);
    if (!nMediaUrl)
    {
        AppendLog("Url для загрузки файла не найден"_cp1251);
        return;
    }
    strStreamUrl += TakeTagText(answer.strText, *nMediaUrl);

    const std::string strFileName = BuildOutputFileName(strTitle, strFallbackName);
    const std::string strToolArgs = BuildToolArgs(strStreamUrl, strFileName, g_strSavePath, g_bLiveMode);

    // rtmpdump creates no folders, and the default "download/" does not exist on a first start. When this
    // fails the tool's own message says so.
    CreateFolderFor(Cp1251ToUtf8(g_strSavePath + strFileName));
    // The argument string is split back into separate arguments for the runner.
    StartTool(SplitCommandLine(strToolArgs));
}

void CTarvikDlg::StartTool(const std::vector<std::string>& toolArgs)
{
    // Start stays disabled until Ended or StartFailed arrives, so this button starts only one tool
    // run at a time.
    m_btnStart->setEnabled(false);
    m_pToolRunner->Start(kToolPath, toolArgs);
}

void CTarvikDlg::StopTool()
{
    m_pToolRunner->Stop();
}

void CTarvikDlg::OnToolLine(const std::string& strLine)
{
    AppendLog(strLine);
    // Selecting the newest line makes the log follow the tool's output.
    m_listLog->SetCurrentRow(g_nLogLines - 1);
}

void CTarvikDlg::OnToolStartFailed(const QString& strError)
{
    ShowLastError(strError);
    m_btnStart->setEnabled(true);
}

void CTarvikDlg::OnToolEnded()
{
    m_btnStart->setEnabled(true);
}

void CTarvikDlg::OnBnClickedCancel()
{
    // The tool is stopped before the window closes; accept does the same.
    StopTool();
    QDialog::reject();
}

void CTarvikDlg::reject()
{
    // Escape and the window's close button reach here, so they also stop the tool.
    OnBnClickedCancel();
}

void CTarvikDlg::accept()
{
    StopTool();
    QDialog::accept();
}

void CTarvikDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter presses the focused push button, as in a dialog without a default button; elsewhere it is the
    // OK command.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) &&
        (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    {
        // Only a push button that actually holds focus is clicked; focus on the log, on the
        // address field or nowhere falls through to accept.
        if (auto* pButton = qobject_cast<QPushButton*>(focusWidget()); pButton && pButton->hasFocus())
            pButton->click();
        else
            accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CTarvikDlg::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Window managers give a program no system menu; the About entry lives here instead.
    QMenu menu(this);
    // The menu lives on the stack, and exec blocks until it closes.
    connect(menu.addAction(QString::fromLatin1(IDS_ABOUT_MENU)), &QAction::triggered, this,
            &CTarvikDlg::OnAboutCommand);
    menu.exec(pEvent->globalPos());
}

void CTarvikDlg::OnAboutCommand()
{
    CAboutDlg about(this);
    about.exec();
}

bool CTarvikDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_iconFolder && pEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton)
    {
        OnStnClickedFolderIcon();
        // Consumed, so the label sees no release.
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CTarvikDlg::OnStnClickedFolderIcon()
{
    const auto folder =
        ChooseFolder(this, Cp1251ToQString("Выберите папку, где будут храниться ролики."_cp1251));
    if (!folder)
        return;
    std::string strPath = QStringToCp1251(*folder);
    // A separator is appended unless one is already there: "/data/clips" becomes "/data/clips/",
    // while empty paths and paths of 259 bytes or more stay as they are.
    if (!strPath.empty() && !strPath.ends_with('/') && strPath.size() < kMaxFolderLength)
        strPath += '/';

    CIni ini(g_strIniPath);
    // Saved to the ini file first, so the next start reads the same folder.
    ini.WriteString("path", strPath);
    AppendLog("Новая папка для сохранения файлов: "_cp1251);
    AppendLog(strPath);
    g_strSavePath = strPath;
}
