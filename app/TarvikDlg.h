#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QIcon>

class QLabel;
class QLineEdit;
class QPushButton;
class CLogList;
class CToolRunner;

// Lines written to the message log so far, and so the index of the next one.
extern int g_nLogLines;

// The main window: the address field, "Старт" and "Выход", the message log and the folder icon.
class CTarvikDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTarvikDlg)

public:
    explicit CTarvikDlg(QWidget* pParent = nullptr);
    ~CTarvikDlg() override;

    // The window's start-up; false when it failed and the window has been closed.
    bool OnInitDialog();
    int exec() override;

    void AppendLog(std::string_view strLine);
    void StartTool(const std::vector<std::string>& toolArgs);
    void StopTool();

    void OnBnClickedStart();
    void OnBnClickedCancel();
    void OnStnClickedFolderIcon();
    void OnAboutCommand();

protected:
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void CreateControls();
    void OnToolLine(const std::string& strLine);
    void OnToolStartFailed(const QString& strError);
    void OnToolEnded();

    QIcon m_hIcon;
    CLogList* m_listLog;
    QLineEdit* m_editUrl;
    QPushButton* m_btnStart;
    QPushButton* m_btnSpare;
    QLabel* m_iconFolder;
    QPushButton* m_btnCancel;
    CToolRunner* m_pToolRunner;
};
