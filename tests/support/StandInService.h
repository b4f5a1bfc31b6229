#pragma once

#include <memory>
#include <string>

#include <QProcess>
#include <QTemporaryDir>

#include "support/LoopbackHttpServer.h"

// The video service on loopback: an HTTP server that answers the service's fixed hosts as a proxy
// (reached through http_proxy) with a video page and a balancer answer, and nginx with its RTMP module
// serving the sample clips (application "vod") and taking live streams (application "live").
class CStandInService
{
public:
    // The page's title, as the service writes it (UTF-8, with characters the file name must clean).
    static constexpr const char* kTitle = "Прогулка по парку: весна &amp; лето";

    // strClipFolder holds the clips nginx plays; the balancer names the stream as the application's address
    // (base URL) and the play path (media url): "vod/" and "mp4:clip.mp4", or "live/" and a live stream's
    // name.
    CStandInService(const std::string& strClipFolder, const std::string& strApplication,
                    const std::string& strPlayPath);
    ~CStandInService();
    CStandInService(const CStandInService&) = delete;
    CStandInService& operator=(const CStandInService&) = delete;

    bool IsReady() const { return m_bReady; }
    const std::string& Error() const { return m_strError; }
    std::string ProxyUrl() const { return m_http.Url(""); }
    // The example address of the window, whose video this service has.
    static std::string PageUrl();
    static std::string BalancerUrl();
    int RtmpPort() const { return m_nRtmpPort; }
    std::string RtmpUrl(const std::string& strApplication) const;

private:
    void Answer(const CHttpRequest& request, CHttpConnection& connection) const;
    bool StartNginx(const std::string& strClipFolder);

    std::string m_strApplication;
    std::string m_strPlayPath;
    int m_nRtmpPort = 0;
    bool m_bReady = false;
    std::string m_strError;
    QTemporaryDir m_nginxDir;
    std::unique_ptr<QProcess> m_pNginx;
    CLoopbackHttpServer m_http;
};
