#include "runner/ToolRunner.h"

#include <functional>

#include <sys/resource.h>

#include <QDir>
#include <QProcess>

#include "platform/Codepage.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"

namespace
{

// Below Tarvik's own priority, so that a download never slows the window down.
constexpr int kNiceIncrement = 10;
constexpr qint64 kReadSize = 4095;
constexpr int kReapMilliseconds = 2000;

} // namespace

void ShowLastError(const QString& strSystemText)
{
    ShowMessageBox(QStringToCp1251(strSystemText));
}

CToolRunner::CToolRunner(QObject* pParent) : QObject(pParent) {}

CToolRunner::~CToolRunner()
{
    Stop();
    // A killed tool is gone within moments; reap it before its object goes (the window has closed by now).
    for (QProcess* pKilled : findChildren<QProcess*>())
        pKilled->waitForFinished(kReapMilliseconds);
}

void CToolRunner::Start(const std::string& strToolPath, const std::vector<std::string>& toolArgs)
{
    m_splitter = {};
    QStringList args;
    for (const auto& strArg : toolArgs)
        args << Cp1251ToQString(strArg);

    m_pProcess = new QProcess(this);
    m_pProcess->setProcessChannelMode(QProcess::MergedChannels);
    m_pProcess->setWorkingDirectory(QDir::currentPath());
    m_pProcess->setChildProcessModifier(
        [] { ::setpriority(PRIO_PROCESS, 0, ::getpriority(PRIO_PROCESS, 0) + kNiceIncrement); });
    connect(m_pProcess, &QProcess::readyReadStandardOutput, this, &CToolRunner::ReadAvailable);
    connect(m_pProcess, &QProcess::finished, this, &CToolRunner::OnFinished);
    connect(m_pProcess, &QProcess::errorOccurred, this, &CToolRunner::OnErrorOccurred);
    // An absolute program path: QProcess then neither searches PATH nor depends on the child's directory.
    m_pProcess->start(QDir::current().absoluteFilePath(Cp1251ToQString(strToolPath)), args);
}

void CToolRunner::Stop()
{
    if (!m_pProcess)
        return;
    // The killed process stays a child of this object until it goes, reaped by then; nothing waits for it
    // now.
    m_pProcess->disconnect(this);
    m_pProcess->kill();
    m_pProcess = nullptr;
}

void CToolRunner::ReadAvailable()
{
    char buffer[kReadSize];
    qint64 nRead;
    while (m_pProcess && (nRead = m_pProcess->read(buffer, kReadSize)) > 0)
    {
        m_splitter.Feed(std::string_view(buffer, static_cast<std::size_t>(nRead)),
                        std::bind_front(&CToolRunner::RelayLine, this));
    }
}

void CToolRunner::RelayLine(std::string_view strLine)
{
    Q_EMIT LineRead(Utf8ToCp1251(strLine));
}

void CToolRunner::OnFinished()
{
    ReadAvailable();
    m_splitter.Flush(std::bind_front(&CToolRunner::RelayLine, this));
    ReleaseProcess();
    Q_EMIT Ended();
}

void CToolRunner::OnErrorOccurred()
{
    if (!m_pProcess || m_pProcess->error() != QProcess::FailedToStart)
        return;
    const QString strError = m_pProcess->errorString();
    ReleaseProcess();
    Q_EMIT StartFailed(strError);
}

void CToolRunner::ReleaseProcess()
{
    m_pProcess->disconnect(this);
    m_pProcess->deleteLater();
    m_pProcess = nullptr;
}
