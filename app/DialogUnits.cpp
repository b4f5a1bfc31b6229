/*
 * Converts dialog units to pixels from one font's metrics, which are measured once in the
 * constructor; X and Y scale by the stored bases, rounding to the nearest pixel.
 */
#include "app/DialogUnits.h"

#include <QFontMetrics>

namespace
{

int MulDivRounded(int nValue, int nNumerator, int nDenominator)
{
    // Example: 170 units with base 6 and divisor 4 give (1020 + 2) / 4 = 255.
    return (nValue * nNumerator + nDenominator / 2) / nDenominator;
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString strAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_nBaseX = (metrics.horizontalAdvance(strAlphabet) / 26 + 1) / 2;
    m_nBaseY = metrics.height();
}

int CDialogUnits::X(int nUnits) const
{
    return MulDivRounded(nUnits, m_nBaseX, 4);
}

int CDialogUnits::Y(int nUnits) const
{
    return MulDivRounded(nUnits, m_nBaseY, 8);
}
