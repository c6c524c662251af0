// The result list: one found folder's full path a line, with multiple
// selection, drawn and kept by the list itself so that appending a line
// costs the same at the millionth line as at the first.
//
// It behaves as a Win32 multiple-selection list box: a left click toggles
// the line under it and puts the caret there, Space toggles the caret's
// line, the caret keys move the caret and leave the selection alone, and
// nothing selects a range. The list never sorts.
#pragma once
#include <QAbstractScrollArea>
#include <QAccessible>
#include "../core/Port.h"
#include <functional>


class ResultList : public QAbstractScrollArea
{
public:
    // A hit-test value with this bit set names no line: its low bits are
    // the nearest line's index. A value names a line exactly when it is
    // below count().
    static constexpr unsigned NotOverLine = 0x10000000u;

    explicit ResultList(QWidget* parent = nullptr);
    ~ResultList() override;

    // Lines. Texts are bytes (paths need not be valid UTF-8) and are shown
    // in their visible form (core/DisplayText.h); every index is a line
    // index, 0 at the top.
    // A line keeps where its folder stood (core/Port.h) beside its text.
    int append(const char* text, int length, const LineFolder* origin = nullptr);
    bool origin(int index, LineFolder* out) const;
    void setFolders(int index, quint32 folders);
    int count() const;
    int textLength(int index) const;
    int text(int index, char* buffer, int size) const;
    int remove(int index);
    void clear();

    // Selection and caret. The caret is -1 only while there are no lines;
    // the first line appended gets it.
    bool isSelected(int index) const;
    void setSelected(int index, bool on);
    int selectedCount() const;
    void setCaret(int index);
    int caret() const;
    // Toggles a line as a click or Space does, and tells the program.
    void toggleByUser(int index);
    // A line's text in its visible form, as it is drawn.
    QString lineString(int index) const;

    // Geometry, in the viewport's coordinates.
    void setHorizontalExtent(int pixels);
    int textWidth(const char* text, int length) const;
    unsigned hitTest(QPoint viewportPos) const;
    QRect lineRect(int index) const;

    // Painting during long work: while held, changes schedule no painting
    // and leave the scroll bars as they were.
    void holdPainting(bool held);
    void paintNow(bool withScrollBars);

    // What the program hears of the user's doing; each may stay empty.
    std::function<void()> onUserSelectionChange;   // a click or Space toggled a line
    std::function<void()> onLeftPress;             // every left press, before the list acts on it
    std::function<void(Qt::MouseButtons, unsigned hit)> onMouseMove;   // before the list acts on it
    std::function<void(unsigned hit)> onRightPress;
    std::function<void(QPoint globalPos)> onContextMenu;
    std::function<void(int key)> onKeyRelease;     // Delete let go
    std::function<void(char control)> onCtrlChar;  // 1 for Ctrl+A, 3 for Ctrl+C

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where a line's bytes lie in the arena, and whether it is selected.
    struct Line {
        quint32 offset;
        quint32 length : 31;
        quint32 selected : 1;
    };

    bool reserveLine(int length);
    void compactArena();
    void releaseSpareStorage();
    int pageLines() const;
    int maxTop() const;
    int contentWidth() const;
    int topShowing(int index) const;
    void scrollToTop(int top);
    void placeCaret(int index, bool intoView);
    void syncScrollBars();
    void updateLine(int index);
    void tellRowsChanged(QAccessibleTableModelChangeEvent::ModelChangeType change, int first, bool toTools);
    void tellLineEvent(QAccessible::Event type, int index);
    bool learnAdvances() const;

    // The texts, back to back in line order; removed lines leave holes
    // (wasteBytes of them) until the arena is compacted.
    char* m_arena = nullptr;
    quint32 m_arenaUsed = 0;
    quint32 m_arenaCapacity = 0;
    quint32 m_wasteBytes = 0;
    Line* m_lines = nullptr;
    LineFolder* m_folders = nullptr;    // beside m_lines, of the same capacity
    int m_count = 0;
    int m_lineCapacity = 0;
    int m_selectedCount = 0;

    int m_caret = -1;
    int m_top = 0;               // the line at the top of the viewport
    int m_left = 0;              // pixels scrolled to the right
    int m_extent = 0;            // widest text the program told of, in pixels
    int m_lineHeight = 1;
    int m_wheelRemainder = 0;    // wheel eighths of a degree not yet scrolled
    bool m_held = false;
    bool m_changedWhileHeld = false;
    bool m_syncingScrollBars = false;

    // Each printable ASCII character's advance in the list's font, in 64ths
    // of a pixel (the font engine's own unit), learnt at the first width
    // asked after a font change; a line of them is measured by their sum.
    static constexpr int FirstAscii = 0x20;
    static constexpr int AsciiCount = 0x7F - FirstAscii;
    mutable qint32 m_advances[AsciiCount] = {};
    mutable bool m_advancesKnown = false;
    mutable bool m_advancesSummable = false;
};
