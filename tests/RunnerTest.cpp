/*
 * Checks the line splitter and the runner that starts bin/rtmpdump from the current folder and
 * relays its output line by line through LineRead. The runner emits Ended when the job finishes,
 * or StartFailed when the program cannot start. CToolFolder switches the process to a fresh
 * temporary folder for its lifetime and either links the scripted tool there or writes a shell
 * script, so each test controls exactly what the runner starts. RunJob connects a collector,
 * starts the job and waits for Ended, then disconnects. The data rows pass step strings as
 * arguments to the scripted tool: "w:" writes escaped text, "s:" pauses between writes and "r:"
 * writes a run of one repeated byte.
 */
#include "runner/ToolRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "runner/LineSplitter.h"

namespace
{

using Lines = std::vector<std::string>;

// A working folder whose bin/rtmpdump is the scripted stand-in (or a script, or nothing).
class CToolFolder
{
public:
    // The previous folder is saved before switching so the destructor can restore it. The current
    // folder is process-wide, so two CToolFolder objects must not overlap.
    CToolFolder() : m_strPrevious(QDir::currentPath())
    {
        // The runner is started with the relative path bin/rtmpdump, so the current folder decides
        // which program runs.
        QDir::setCurrent(m_dir.path());
        QDir().mkdir(QStringLiteral("bin"));
    }
    ~CToolFolder() { QDir::setCurrent(m_strPrevious); }
    CToolFolder(const CToolFolder&) = delete;
    CToolFolder& operator=(const CToolFolder&) = delete;

    void LinkScriptedTool() const
    {
        QFile::link(QStringLiteral(SCRIPTED_TOOL_PATH), QStringLiteral("bin/rtmpdump"));
    }
    void WriteScript(const QByteArray& script) const
    {
        QFile file(QStringLiteral("bin/rtmpdump"));
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + script);
        // Without owner execute permission the script could not be started.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString Path() const { return m_dir.path(); }

private:
    QString m_strPrevious;
    QTemporaryDir m_dir;
};

// Runs one job to its end and gathers its lines.
Lines RunJob(CToolRunner& runner, const std::vector<std::string>& args)
{
    Lines lines;
    const auto connection = QObject::connect(&runner, &CToolRunner::LineRead,
                                             [&](const std::string& strLine) { lines.push_back(strLine); });
    QSignalSpy ended(&runner, &CToolRunner::Ended);
    runner.Start("bin/rtmpdump", args);
    // Ten seconds bounds a hung job; the marker line makes the comparison fail instead of leaving
    // the test hanging.
    if (!ended.wait(10000))
        lines.push_back("<job did not end>");
    // Disconnecting keeps the lambda, which refers to the local list, from running after this
    // function returns.
    QObject::disconnect(connection);
    return lines;
}

} // namespace

// Lets std::vector<std::string> serve as a column type for the data-driven rows.
Q_DECLARE_METATYPE(std::vector<std::string>)

class RunnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void SplitterKeepsLinesWholeAcrossReads();
    void RelaysExactLines_data();
    void RelaysExactLines();
    void RunsInWorkingFolderAtLowerPriority();
    void StopEndsToolAtOnce();
    void MissingToolFailsToStart();
};

// Feeds the output at once and then in pieces of 1, 2, 3, 7 and 4095 bytes, and every split must
// yield the same lines. CR, LF and CRLF each end a line and empty lines are dropped. A line over
// 4095 bytes is cut into 4095-byte parts, so 5000 'x' give 4095 and 905. Flush emits a last line
// that has no break.
void RunnerTest::SplitterKeepsLinesWholeAcrossReads()
{
    const std::string strOutput =
        "first\r\nsecond line\r12%\r\r13%\n\xD0\x9F\xD1\x80\xD0\xB8\n" + std::string(5000, 'x') + "\nlast";
    Lines whole;
    CLineSplitter splitter;
    splitter.Feed(strOutput, [&](std::string_view str) { whole.emplace_back(str); });
    splitter.Flush([&](std::string_view str) { whole.emplace_back(str); });
    QCOMPARE(whole, (Lines{"first", "second line", "12%", "13%", "\xD0\x9F\xD1\x80\xD0\xB8",
                           std::string(4095, 'x'), std::string(905, 'x'), "last"}));

    for (std::size_t nStep : {1u, 2u, 3u, 7u, 4095u})
    {
        Lines lines;
        CLineSplitter pieces;
        for (std::size_t i = 0; i < strOutput.size(); i += nStep)
            pieces.Feed(std::string_view(strOutput).substr(i, nStep),
                        [&](std::string_view str) { lines.emplace_back(str); });
        pieces.Flush([&](std::string_view str) { lines.emplace_back(str); });
        QCOMPARE(lines, whole);
    }

    // A long line is cut before a character that would not fit, not inside it.
    Lines cut;
    // 4094 'a' plus a two-byte letter would make 4096 bytes, one over the 4095 limit, so the cut
    // comes before the letter and the letter starts the next part.
    CLineSplitter letters;
    letters.Feed(std::string(4094, 'a') + "\xD0\x9F" + "b\n",
                 [&](std::string_view str) { cut.emplace_back(str); });
    QCOMPARE(cut, (Lines{std::string(4094, 'a'), "\xD0\x9F"
                                                 "b"}));
}

void RunnerTest::RelaysExactLines_data()
{
    QTest::addColumn<std::vector<std::string>>("steps");
    QTest::addColumn<std::vector<std::string>>("expected");

    QTest::newRow("CRLF and an empty line")
        << Lines{"w:line one\\r\\n\\r\\nline two\\r\\n"} << Lines{"line one", "line two"};
    QTest::newRow("LF only") << Lines{"w:a\\n\\nb\\n"} << Lines{"a", "b"};
    QTest::newRow("progress with CR")
        << Lines{"w:0.5 kB / 1.0 sec (1.2%)\\r", "s:30", "w:1.0 kB / 2.0 sec (2.4%)\\r", "s:30",
                 "w:Download complete\\n"}
        << Lines{"0.5 kB / 1.0 sec (1.2%)", "1.0 kB / 2.0 sec (2.4%)", "Download complete"};
    QTest::newRow("line split across reads") << Lines{"w:hel", "s:150", "w:lo\\n"} << Lines{"hello"};
    QTest::newRow("5000 bytes at once")
        << Lines{"r:5000:a", "w:\\n"} << Lines{std::string(4095, 'a'), std::string(905, 'a')};
    // 8190 bytes are exactly two full 4095-byte parts; the second appears when the tool exits
    // without writing a break.
    QTest::newRow("8190 bytes then exit")
        << Lines{"r:8190:b"} << Lines{std::string(4095, 'b'), std::string(4095, 'b')};
    QTest::newRow("last line without break") << Lines{"w:Connecting ...\\n", "w:Download complete"}
                                             << Lines{"Connecting ...", "Download complete"};
    // A NUL byte ends a line just as a break does.
    QTest::newRow("NUL byte") << Lines{"w:abc\\0def\\n"} << Lines{"abc", "def"};
    QTest::newRow("instant exit") << Lines{} << Lines{};
    // The splitter yields UTF-8 bytes, but the runner's lines arrive in CP1251.
    QTest::newRow("UTF-8 output") << Lines{"w:\\xD0\\x9F\\xD1\\x80\\xD0\\xB8\\n"} << Lines{"\xCF\xF0\xE8"};
}

void RunnerTest::RelaysExactLines()
{
    QFETCH(std::vector<std::string>, steps);
    QFETCH(std::vector<std::string>, expected);
    CToolFolder folder;
    folder.LinkScriptedTool();
    CToolRunner runner;
    QCOMPARE(RunJob(runner, steps), expected);
    QVERIFY(!runner.IsRunning());
}

void RunnerTest::RunsInWorkingFolderAtLowerPriority()
{
    CToolFolder folder;
    // The script prints its folder, its niceness and each argument in brackets, exposing the
    // runner's folder, priority and argument passing.
    folder.WriteScript("pwd\nnice\nprintf '[%s]\\n' \"$@\"\n");
    CToolRunner runner;
    const Lines lines = RunJob(runner, {"--flv", "a b\"c", "\xCF\xF0\xE8"});
    QCOMPARE(lines.size(), 5u);
    QCOMPARE(QString::fromStdString(lines[0]), QDir(folder.Path()).canonicalPath());
    // A niceness above zero shows that the tool was started at lower priority.
    QVERIFY(std::stoi(lines[1]) > 0);
    QCOMPARE(lines[2], std::string("[--flv]"));
    QCOMPARE(lines[3], std::string("[a b\"c]"));
    // A non-ASCII argument comes back as the same bytes after passing to the tool and returning
    // through the runner.
    QCOMPARE(lines[4], std::string("[\xCF\xF0\xE8]"));
}

void RunnerTest::StopEndsToolAtOnce()
{
    CToolFolder folder;
    // The script records its process id so the test can check through /proc that the process
    // really ended.
    folder.WriteScript("echo $$ > tool.pid\nwhile :; do echo tick; sleep 0.02; done\n");
    CToolRunner runner;
    int nLines = 0;
    connect(&runner, &CToolRunner::LineRead, [&] { ++nLines; });
    QSignalSpy ended(&runner, &CToolRunner::Ended);
    runner.Start("bin/rtmpdump", {});
    QTRY_VERIFY(nLines > 2);

    // Stop takes effect at once: IsRunning is false right after it returns.
    runner.Stop();
    QVERIFY(!runner.IsRunning());
    const int nAtStop = nLines;
    QFile pidFile(QStringLiteral("tool.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QString strProc = QStringLiteral("/proc/") + QString::fromLatin1(pidFile.readAll().trimmed());
    QTRY_VERIFY(!QFile::exists(strProc));
    QTest::qWait(100);
    // No lines arrive after Stop, and a stopped job does not emit Ended.
    QCOMPARE(nLines, nAtStop);
    QCOMPARE(ended.count(), 0);

    // A second Stop with no job must do nothing.
    runner.Stop(); // nothing left to stop
}

void RunnerTest::MissingToolFailsToStart()
{
    CToolFolder folder;
    CToolRunner runner;
    QSignalSpy failed(&runner, &CToolRunner::StartFailed);
    QSignalSpy lines(&runner, &CToolRunner::LineRead);
    runner.Start("bin/rtmpdump", {"--rtmp", "x"});
    QTRY_COMPARE(failed.count(), 1);
    // The start error carries the system's message text.
    QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("No such file")));
    QCOMPARE(lines.count(), 0);
    QVERIFY(!runner.IsRunning());
}

QTEST_GUILESS_MAIN(RunnerTest)
#include "RunnerTest.moc"
