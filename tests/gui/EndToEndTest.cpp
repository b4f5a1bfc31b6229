#include <QFile>
#include <QProcess>
#include <QTest>

#include "command/OutputFileName.h"
#include "gui/GuiTestMain.h"
#include "gui/WindowFixture.h"
#include "platform/Codepage.h"
#include "support/ProxyEnvironment.h"
#include "support/StandInService.h"

namespace
{

// Video tags of an FLV file that carry frames (not the decoder's configuration or the end of sequence).
int CountVideoFrames(const QString& strFile)
{
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray flv = file.readAll();
    if (!flv.startsWith("FLV") || flv.size() < 13)
        return -1;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(flv[i]); };
    int nFrames = 0;
    qsizetype nPos = 13; // header and the first previous-tag size
    while (nPos + 11 <= flv.size())
    {
        // Each tag starts with an 11-byte header whose bytes 1 to 3 give the data size,
        // big-endian. A data size of 258 moves the next tag to nPos + 11 + 258 + 4 = nPos + 273,
        // where the 4 is the trailing previous-tag size.
        const qsizetype nSize = (byte(nPos + 1) << 16) | (byte(nPos + 2) << 8) | byte(nPos + 3);
        // A tag cut short ends the count without being counted, as happens at the end of a file
        // that is still being written.
        if (nPos + 11 + nSize > flv.size())
            break;
        // Type 9 is a video tag. For codec id 7 (AVC) the second data byte is the packet type, and
        // only type 1 carries frames. The size check keeps that second byte inside the tag.
        const bool bAvc = nSize >= 2 && (byte(nPos + 11) & 0x0F) == 7;
        if (byte(nPos) == 9 && nSize > 0 && (!bAvc || byte(nPos + 12) == 1))
            ++nFrames;
        nPos += 11 + nSize + 4;
    }
    return nFrames;
}

// The clip folder comes from a build definition. Its clip.flv is both the reference for frame
// counts and the live publisher's input.
const QString kClipFolder = QStringLiteral(TARVIK_CLIP_FOLDER);

// Where Tarvik saves the stand-in's video: the default save folder and the name made from its title.
QString DownloadedFile()
{
    // The title goes through Windows-1251 both ways so that the name is built from the same bytes
    // the window uses. The empty fallback name plays no part when the title is set.
    return QStringLiteral("download/") +
           Cp1251ToQString(BuildOutputFileName(Utf8ToCp1251(CStandInService::kTitle), ""));
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void DownloadsSampleClip();
    void DownloadsLiveStream();
};

void EndToEndTest::DownloadsSampleClip()
{
    CStandInService service(kClipFolder.toStdString(), "vod/", "mp4:clip.mp4");
    QVERIFY2(service.IsReady(), service.Error().c_str());
    const CProxyEnvironment proxy(service.ProxyUrl());
    CWindowFixture fixture;
    fixture.LinkRealTool();
    fixture.OpenWindow();

    // Start is disabled while the job runs and enabled again when it ends, which is allowed up to
    // a minute here.
    QTest::mouseClick(fixture.StartButton(), Qt::LeftButton);
    QVERIFY(!fixture.StartButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.StartButton()->isEnabled(), 60000);

    // The first two lines are the start-up lines about the save folder and live mode. The title
    // therefore comes third and the tool's banner fourth, and the last line must be the tool's
    // completion report; the whole log is printed on failure.
    const QStringList lines = fixture.LogLines();
    QCOMPARE(lines.value(2),
             QStringLiteral("Название ролика: ") + QString::fromUtf8(CStandInService::kTitle));
    QCOMPARE(lines.value(3), QStringLiteral("RTMPDump v2.4"));
    QVERIFY2(lines.last().startsWith(QStringLiteral("Download")), qPrintable(lines.join(u'\n')));
    QVERIFY(fixture.m_boxes.isEmpty());

    QCOMPARE(DownloadedFile(), QStringLiteral("download/Прогулка_по_парку_весна_amp_лето.flv"));
    // Counting frames compares the video content without requiring identical files.
    QCOMPARE(CountVideoFrames(DownloadedFile()), CountVideoFrames(kClipFolder + QStringLiteral("/clip.flv")));
}

void EndToEndTest::DownloadsLiveStream()
{
    CStandInService service(kClipFolder.toStdString(), "live/", "mp4live");
    QVERIFY2(service.IsReady(), service.Error().c_str());
    const CProxyEnvironment proxy(service.ProxyUrl());
    CWindowFixture fixture;
    fixture.LinkRealTool();
    // The settings file is written before the window opens because live mode is read at start-up,
    // as the check on g_bLiveMode shows.
    fixture.WriteFile(QStringLiteral("tarvik.ini"), "[main]\nlive=1\n");
    fixture.OpenWindow();
    QVERIFY(g_bLiveMode);

    // The player waits for the stream; the publisher plays the clip once in real time. A live stream has no
    // end the player could see, so the window is closed once the clip has been recorded.
    QTest::mouseClick(fixture.StartButton(), Qt::LeftButton);
    // Publishing starts only once the tool reports that it is waiting for the live stream.
    QTRY_VERIFY(fixture.LogLines().contains(QStringLiteral("Starting Live Stream")));
    QProcess publisher;
    // -re sends the clip at its own rate, and -c copy passes the packets through without
    // re-encoding.
    publisher.start(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
                     QStringLiteral("-i"), kClipFolder + QStringLiteral("/clip.flv"), QStringLiteral("-c"),
                     QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("flv"),
                     QString::fromStdString(service.RtmpUrl("live/mp4live"))});
    QVERIFY(publisher.waitForFinished(30000));

    // The file is polled while the tool is still writing it, for up to ten seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(CountVideoFrames(DownloadedFile()) >= 50,
                              qPrintable(fixture.LogLines().join(u'\n')), 10000);
    // The tool is still running because the live stream shows no end. Cancel then has to close the
    // window.
    QVERIFY(!fixture.StartButton()->isEnabled());
    QTest::mouseClick(fixture.CancelButton(), Qt::LeftButton);
    QVERIFY(!fixture.StartButton()->window()->isVisible());
}

TARVIK_GUI_TEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
