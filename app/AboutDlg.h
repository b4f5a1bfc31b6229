/*
 * The About dialog's class, neither copyable nor movable.
 */
#pragma once

#include <QDialog>

class CAboutDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDlg)

public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
};
