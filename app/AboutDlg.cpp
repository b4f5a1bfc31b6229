/*
 * Builds the fixed-size About box in its constructor, placing every child in dialog units that are
 * converted through the dialog's font, so the layout scales with that font. OK accepts the dialog
 * and is the default button. The link label only takes keyboard and mouse focus.
 */
#include "app/AboutDlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "app/DialogUnits.h"
#include "res/Resource.h"

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(QStringLiteral("About Tarvik"));
    const CDialogUnits units(font());
    setFixedSize(units.X(170), units.Y(62));

    auto* pIcon = new QLabel(this);
    pIcon->setGeometry(units.Rect(14, 14, 20, 20));
    // The icon is rendered at the label's pixel size, which is known only after setGeometry above.
    pIcon->setPixmap(QIcon(QString::fromLatin1(IDI_APP_ICON)).pixmap(pIcon->size()));

    auto* pVersion = new QLabel(QStringLiteral("Tarvik, Version 1.01"), this);
    pVersion->setGeometry(units.Rect(42, 14, 114, 8));
    pVersion->setTextFormat(Qt::PlainText);

    auto* pCopyright = new QLabel(QStringLiteral("Copyright (C) 2026"), this);
    pCopyright->setGeometry(units.Rect(42, 26, 114, 8));

    auto* pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("IDOK"));
    pOk->setGeometry(units.Rect(113, 41, 50, 14));
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    // Shown as a link, with no action behind it.
    auto* pLink = new QLabel(QStringLiteral("<a href=\"#\">SysLink1</a>"), this);
    pLink->setObjectName(QStringLiteral("IDC_ABOUT_LINK"));
    pLink->setGeometry(units.Rect(29, 34, 60, 14));
    pLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    pLink->setFocusPolicy(Qt::TabFocus);

    // Tab moves from OK to the link.
    setTabOrder(pOk, pLink);
}
