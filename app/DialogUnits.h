#pragma once

#include <QFont>
#include <QRect>

// Dialog units to pixels through the dialog font's metrics, as a dialog template is laid out: a horizontal
// unit is a quarter of the average character width, a vertical unit an eighth of the character height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);

    int X(int nUnits) const;
    int Y(int nUnits) const;
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

private:
    int m_nBaseX;
    int m_nBaseY;
};
