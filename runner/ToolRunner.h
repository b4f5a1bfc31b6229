#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "runner/LineSplitter.h"

class QProcess;

// A message box with the system's text for a tool that could not be started.
void ShowLastError(const QString& strSystemText);

// One download job at a time: rtmpdump run from an argument list (never through a shell) in Tarvik's working
// directory at a lower priority, its standard output and error merged and relayed line by line.
class CToolRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToolRunner)

public:
    explicit CToolRunner(QObject* pParent = nullptr);
    ~CToolRunner() override;

    // strToolPath is relative to the working directory; no search path is used.
    void Start(const std::string& strToolPath, const std::vector<std::string>& toolArgs);
    // Ends the tool at once (SIGKILL) without waiting; no further line or signal follows.
    void Stop();
    bool IsRunning() const { return m_pProcess != nullptr; }

Q_SIGNALS:
    // Each line of the tool's output, in Windows-1251.
    void LineRead(const std::string& strLine);
    // The tool could not be started; the text is the system's.
    void StartFailed(const QString& strError);
    // The job is over and every line it printed has been relayed.
    void Ended();

private:
    void OnFinished();
    void OnErrorOccurred();
    void ReadAvailable();
    void RelayLine(std::string_view strLine);
    void ReleaseProcess();

    QProcess* m_pProcess = nullptr; // the running tool; a child of this object
    CLineSplitter m_splitter;
};
