#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractScrollArea>

// The message log's list: Windows-1251 lines only ever added, one of them selectable, scroll bars that cover
// every line and the widest one. Adding a line costs the same however long the log already is (a line is
// measured by a table of character widths, and the view is laid out once per turn of the event loop), so a
// tool that prints hundreds of thousands of lines never stalls the window.
class CLogList final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLogList)

public:
    explicit CLogList(QWidget* pParent = nullptr);

    void InsertLine(int nIndex, std::string_view strLine);
    int Count() const { return static_cast<int>(m_lines.size()); }
    std::string_view Line(int nIndex) const { return m_lines[static_cast<std::size_t>(nIndex)]; }
    QString LineText(int nIndex) const;
    // Selects the line and scrolls it into view; -1 selects none.
    void SetCurrentRow(int nRow);
    int CurrentRow() const { return m_nCurrentRow; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void MeasureCharacters();
    int LineWidth(std::string_view strLine) const;
    int LineHeight() const { return m_nLineHeight; }
    int VisibleRows() const;
    void ScheduleLayout();
    void UpdateLayout();
    void ScrollToCurrent();

    std::vector<std::string> m_lines;
    std::array<int, 256> m_aCharWidths{};
    int m_nLineHeight = 1;
    int m_nWidestLine = 0;
    int m_nCurrentRow = -1;
    bool m_bLayoutPending = false;
    bool m_bScrollPending = false;
};
