/*
 * Gives each GUI test its own temporary working folder, resets the settings globals, and swaps
 * message boxes and folder dialogs for recorders that answer at once. The constructor changes the
 * current folder and installs both handlers. The destructor destroys the window first, then
 * removes the handlers, then restores the folder. OpenWindow creates the dialog. The control
 * accessors and LogLines look children up by object name, so they need OpenWindow to have been
 * called first. Tests set m_nextFolder to choose the folder dialog's answer, then read m_boxes and
 * m_folderTitles.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include "app/FolderDialog.h"
#include "app/LogList.h"
#include "app/TarvikDlg.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "settings/Settings.h"

// A fresh working folder for the window, the settings globals at their start values, and message boxes and
// folder dialogs answered at once and recorded.
class CWindowFixture
{
public:
    // m_strPreviousDir is declared before m_dir, so the old folder is captured before the
    // temporary folder exists.
    CWindowFixture() : m_strPreviousDir(QDir::currentPath())
    {
        // From here on, relative paths such as "bin/rtmpdump" in WriteFile, WriteTool and
        // LinkRealTool resolve inside the temporary folder.
        QDir::setCurrent(m_dir.path());
        g_strIniPath.clear();
        g_strSavePath = "download/";
        g_bLiveMode = false;
        // Each box's text is converted by Cp1251ToQString before it is stored.
        SetMessageBoxHandler([this](std::string_view str) { m_boxes << Cp1251ToQString(str); });
        SetFolderDialogHandler(
            [this](QWidget*, const QString& strTitle)
            {
                m_folderTitles << strTitle;
                // The stored optional is returned as it stands, so leaving m_nextFolder unset
                // answers every folder dialog with no value.
                return m_nextFolder;
            });
    }
    ~CWindowFixture()
    {
        // The window goes first, so nothing it does while closing runs after the handlers are
        // cleared or the folder changes back.
        m_pDlg.reset();
        SetMessageBoxHandler({});
        SetFolderDialogHandler({});
        QDir::setCurrent(m_strPreviousDir);
    }
    CWindowFixture(const CWindowFixture&) = delete;
    CWindowFixture& operator=(const CWindowFixture&) = delete;

    QString Path() const { return m_dir.path(); }

    void WriteFile(const QString& strName, const QByteArray& content) const
    {
        // The parent folder is created first; a bare file name has the parent ".", and mkpath on
        // it does nothing.
        QDir().mkpath(QFileInfo(strName).path());
        QFile file(strName);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    // A stand-in for rtmpdump: a shell script in bin/ of the working folder.
    void WriteTool(const QByteArray& script) const
    {
        WriteFile(QStringLiteral("bin/rtmpdump"), "#!/bin/sh\n" + script);
        // Owner read, write and execute bits are set so the script can be run as a program.
        QFile::setPermissions(QStringLiteral("bin/rtmpdump"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The real rtmpdump, from Debian's package.
    void LinkRealTool() const
    {
        QDir().mkdir(QStringLiteral("bin"));
        // QFile::link does not create folders, which is why bin is made first.
        QFile::link(QStringLiteral("/usr/bin/rtmpdump"), QStringLiteral("bin/rtmpdump"));
    }

    CTarvikDlg& OpenWindow()
    {
        m_pDlg = std::make_unique<CTarvikDlg>();
        // The window is shown only when OnInitDialog succeeds; otherwise it is still returned, but
        // hidden.
        if (m_pDlg->OnInitDialog())
            m_pDlg->show();
        return *m_pDlg;
    }

    template <typename T> T* Control(const char* szName) const
    {
        // Returns null when no child has that object name or the child is not of type T.
        return m_pDlg->findChild<T*>(QString::fromLatin1(szName));
    }
    CLogList* Log() const { return Control<CLogList>("IDC_LOG_LIST"); }
    QPushButton* StartButton() const { return Control<QPushButton>("IDC_START_BUTTON"); }
    QPushButton* CancelButton() const { return Control<QPushButton>("IDCANCEL"); }
    QLineEdit* UrlEdit() const { return Control<QLineEdit>("IDC_URL_EDIT"); }
    QLabel* FolderIcon() const { return Control<QLabel>("IDC_FOLDER_ICON"); }

    QStringList LogLines() const
    {
        QStringList lines;
        for (int i = 0; i < Log()->Count(); ++i)
            lines << Log()->LineText(i);
        return lines;
    }

    QStringList m_boxes;
    QStringList m_folderTitles;
    std::optional<QString> m_nextFolder;

private:
    QString m_strPreviousDir;
    QTemporaryDir m_dir;
    std::unique_ptr<CTarvikDlg> m_pDlg;
};
