/*
 * Draws a list of Windows-1251 byte lines itself on a scroll area. Widths come from a 256-entry
 * table of per-byte advances, so an insert measures only the new line and the widest width only
 * grows. Every change calls ScheduleLayout, which queues one UpdateLayout per event-loop turn to
 * set the scroll ranges, apply a pending scroll to the selection and repaint. Painting converts
 * only the visible rows to text.
 */
#include "app/LogList.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/Codepage.h"
#include "platform/QtText.h"

namespace
{

constexpr int kTextMargin = 3;

} // namespace

CLogList::CLogList(QWidget* pParent) : QAbstractScrollArea(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    MeasureCharacters();
}

void CLogList::MeasureCharacters()
{
    const QFontMetrics metrics(font());
    // Each byte is mapped through the code page to its character, so a line's width is a sum of
    // table lookups plus twice kTextMargin.
    for (int nByte = 0; nByte < 256; ++nByte)
        m_aCharWidths[static_cast<std::size_t>(nByte)] = metrics.horizontalAdvance(
            QChar(static_cast<char16_t>(Cp1251ToCodePoint(static_cast<unsigned char>(nByte)))));
    // At least 1, because VisibleRows and mousePressEvent divide by it.
    m_nLineHeight = std::max(1, metrics.height());
    m_nWidestLine = 0;
    // The widths changed with the font, so this is the one full rescan of the log.
    for (const auto& strLine : m_lines)
        m_nWidestLine = std::max(m_nWidestLine, LineWidth(strLine));
    ScheduleLayout();
}

int CLogList::LineWidth(std::string_view strLine) const
{
    int nWidth = 2 * kTextMargin;
    for (const char c : strLine)
        nWidth += m_aCharWidths[static_cast<unsigned char>(c)];
    return nWidth;
}

void CLogList::InsertLine(int nIndex, std::string_view strLine)
{
    // Out-of-range indexes clamp to the ends: -5 inserts first, and Count()+3 appends.
    const auto nAt = static_cast<std::size_t>(std::clamp(nIndex, 0, Count()));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(nAt), std::string(strLine));
    // Keeps the same line selected when the new one lands at or above it: with selection 4, an
    // insert at 2 makes the selection 5.
    if (m_nCurrentRow >= static_cast<int>(nAt))
        ++m_nCurrentRow;
    m_nWidestLine = std::max(m_nWidestLine, LineWidth(strLine));
    ScheduleLayout();
}

QString CLogList::LineText(int nIndex) const
{
    return Cp1251ToQString(Line(nIndex));
}

void CLogList::SetCurrentRow(int nRow)
{
    // Any row outside 0..Count()-1 clears the selection, and only a real selection asks for
    // scrolling.
    m_nCurrentRow = nRow >= 0 && nRow < Count() ? nRow : -1;
    m_bScrollPending = m_nCurrentRow >= 0;
    ScheduleLayout();
}

void CLogList::ScheduleLayout()
{
    // Repeated calls within one turn collapse into one queued UpdateLayout.
    if (m_bLayoutPending)
        return;
    m_bLayoutPending = true;
    QMetaObject::invokeMethod(this, &CLogList::UpdateLayout, Qt::QueuedConnection);
}

int CLogList::VisibleRows() const
{
    return std::max(1, viewport()->height() / LineHeight());
}

void CLogList::UpdateLayout()
{
    m_bLayoutPending = false;
    // Vertical scrolling counts rows: 100 lines with 20 visible give a range of 0 to 80.
    verticalScrollBar()->setRange(0, std::max(0, Count() - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
    verticalScrollBar()->setSingleStep(1);
    // Horizontal scrolling counts pixels, up to how far the widest line reaches past the viewport.
    horizontalScrollBar()->setRange(0, std::max(0, m_nWidestLine - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, m_aCharWidths['x']));
    if (m_bScrollPending)
        ScrollToCurrent();
    viewport()->update();
}

void CLogList::ScrollToCurrent()
{
    m_bScrollPending = false;
    QScrollBar* pBar = verticalScrollBar();
    // Moves the bar only when the row lies outside the visible window: row 50 with value 10 and 20
    // visible rows sets value 31, putting the row in the last visible slot.
    if (m_nCurrentRow < pBar->value())
        pBar->setValue(m_nCurrentRow);
    else if (m_nCurrentRow >= pBar->value() + VisibleRows())
        pBar->setValue(m_nCurrentRow - VisibleRows() + 1);
}

void CLogList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int nFirst = verticalScrollBar()->value();
    // One row past the full ones is drawn, so a partly visible last row still shows.
    const int nLast = std::min(Count() - 1, nFirst + VisibleRows());
    const int nLeft = kTextMargin - horizontalScrollBar()->value();
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
    {
        const QRect line(0, (nRow - nFirst) * LineHeight(), viewport()->width(), LineHeight());
        const bool bSelected = nRow == m_nCurrentRow;
        if (bSelected)
            painter.fillRect(line, palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(bSelected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(line.adjusted(nLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         LineText(nRow));
    }
}

void CLogList::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    ScheduleLayout();
}

void CLogList::changeEvent(QEvent* pEvent)
{
    QAbstractScrollArea::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange)
        MeasureCharacters();
}

void CLogList::keyPressEvent(QKeyEvent* pEvent)
{
    int nRow = m_nCurrentRow;
    switch (pEvent->key())
    {
    case Qt::Key_Up:
        nRow = std::max(0, nRow - 1);
        break;
    case Qt::Key_Down:
        nRow = std::min(Count() - 1, nRow + 1);
        break;
    case Qt::Key_PageUp:
        nRow = std::max(0, nRow - VisibleRows());
        break;
    case Qt::Key_PageDown:
        nRow = std::min(Count() - 1, nRow + VisibleRows());
        break;
    case Qt::Key_Home:
        nRow = 0;
        break;
    case Qt::Key_End:
        nRow = Count() - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(pEvent);
        return;
    }
    SetCurrentRow(nRow);
}

void CLogList::mousePressEvent(QMouseEvent* pEvent)
{
    // The row under the click is counted from the top visible row; a click below the last line
    // leaves the selection unchanged.
    const int nRow = verticalScrollBar()->value() + static_cast<int>(pEvent->position().y()) / LineHeight();
    if (nRow < Count())
        SetCurrentRow(nRow);
    QAbstractScrollArea::mousePressEvent(pEvent);
}
