#include "support/StandInService.h"

#include <chrono>
#include <thread>

#include <QFile>
#include <QTcpSocket>

#include "Endpoints.h"
#include "support/LoopbackPort.h"

namespace
{

constexpr char kNginxModule[] = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

bool IsListening(int nPort)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(nPort));
    // Waits at most 200 ms per attempt.
    return socket.waitForConnected(200);
}

} // namespace

CStandInService::CStandInService(const std::string& strClipFolder, const std::string& strApplication,
                                 const std::string& strPlayPath)
    : m_strApplication(strApplication), m_strPlayPath(strPlayPath),
      m_http([this](const CHttpRequest& request, CHttpConnection& connection)
             { Answer(request, connection); })
{
    m_bReady = StartNginx(strClipFolder);
}

CStandInService::~CStandInService()
{
    if (m_pNginx)
    {
        m_pNginx->kill();
        // Waits up to 5 s for the killed process to exit.
        m_pNginx->waitForFinished(5000);
    }
}

std::string CStandInService::PageUrl()
{
    return std::string("http://") + g_szPageHost + "/video/" + g_szExampleVideoId + "/";
}

std::string CStandInService::BalancerUrl()
{
    return std::string(g_szBalancerUrl) + g_szExampleVideoId + ".f4m";
}

std::string CStandInService::RtmpUrl(const std::string& strApplication) const
{
    return "rtmp://127.0.0.1:" + std::to_string(m_nRtmpPort) + "/" + strApplication;
}

void CStandInService::Answer(const CHttpRequest& request, CHttpConnection& connection) const
{
    // Compared with the full address because a request sent through a proxy carries the absolute
    // URL; a path-only request ends in the 404 branch.
    if (request.strTarget == PageUrl())
    {
        const std::string strPage =
            std::string("<!DOCTYPE html>\n<html><head>\n<meta charset=\"utf-8\">\n"
                        "<meta property=\"og:title\" content=\"") +
            kTitle + "\" />\n<meta property=\"og:image\" content=\"http://img.tarvik.test/i/" +
            g_szExampleVideoId + "/1.jpg\" />\n</head><body>\n<div class=\"player\" data-src=\"/video/" +
            g_szExampleVideoId + "-1/embed\"></div>\n</body></html>\n";
        connection.SendResponse(200, strPage, "Content-Type: text/html; charset=utf-8\r\n");
    }
    else if (request.strTarget == BalancerUrl())
    {
        const std::string strManifest = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<manifest xmlns=\"http://ns.adobe.com/f4m/1.0\">\n"
                                        "  <id>" +
                                        std::string(g_szExampleVideoId) + "</id>\n  <baseURL>" +
                                        RtmpUrl(m_strApplication) + "</baseURL>\n  <media url=\"" +
                                        m_strPlayPath +
                                        "\" bitrate=\"600\" width=\"320\" height=\"240\"/>\n</manifest>\n";
        connection.SendResponse(200, strManifest, "Content-Type: application/f4m+xml\r\n");
    }
    else
    {
        // The target is echoed so a failing test shows what was asked for.
        connection.SendResponse(404, "not here: " + request.strTarget);
    }
}

bool CStandInService::StartNginx(const std::string& strClipFolder)
{
    // Chosen first because the config text embeds the port.
    m_nRtmpPort = UnusedLoopbackPort();
    const QString strDir = m_nginxDir.path();
    QFile config(strDir + QStringLiteral("/nginx.conf"));
    if (!config.open(QIODevice::WriteOnly))
    {
        m_strError = "cannot write nginx.conf";
        return false;
    }
    // "daemon off" and "master_process off" keep nginx as the single process QProcess started, so
    // kill stops it. The pid file and error log stay inside the temporary folder.
    const std::string strConfig = std::string("load_module ") + kNginxModule +
                                  ";\n"
                                  "daemon off;\nmaster_process off;\n"
                                  "pid " +
                                  strDir.toStdString() + "/nginx.pid;\nerror_log " + strDir.toStdString() +
                                  "/error.log info;\n"
                                  "events { worker_connections 64; }\n"
                                  "rtmp {\n  server {\n    listen 127.0.0.1:" +
                                  std::to_string(m_nRtmpPort) +
                                  ";\n"
                                  "    application vod { play " +
                                  strClipFolder + "; }\n    application live { live on; }\n  }\n}\n";
    config.write(strConfig.c_str());
    config.close();

    m_pNginx = std::make_unique<QProcess>();
    // Merged, so readAll below returns both stdout and stderr.
    m_pNginx->setProcessChannelMode(QProcess::MergedChannels);
    m_pNginx->start(QStringLiteral("/usr/sbin/nginx"),
                    {QStringLiteral("-p"), strDir, QStringLiteral("-e"),
                     strDir + QStringLiteral("/error.log"), QStringLiteral("-c"), config.fileName()});
    if (!m_pNginx->waitForStarted(5000))
    {
        m_strError = "nginx did not start: " + m_pNginx->errorString().toStdString();
        return false;
    }
    // Up to 100 tries, each a connect of at most 200 ms plus a 50 ms sleep; the loop stops early
    // if nginx has exited.
    for (int i = 0; i < 100; ++i)
    {
        if (IsListening(m_nRtmpPort))
            return true;
        if (m_pNginx->state() == QProcess::NotRunning)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_strError = "nginx does not listen: " + m_pNginx->readAll().toStdString();
    return false;
}
