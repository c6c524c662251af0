// The result list's storage, drawing and input. Lines live in one byte
// arena and one array of (offset, length, selected) records, so appending,
// selecting and moving the caret cost the same however many lines there
// are, and nothing is laid out per line.
#include "ResultList.h"
#include "../core/DisplayText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>
#include <cstring>

namespace {

enum {
    TextMargin = 2,             // pixels left and right of a line's text
    MinLineCapacity = 256,      // line records allocated at the least
    MinArenaBytes = 16384,      // arena bytes allocated at the least
    SpareFactor = 4,            // storage is given back when less than a quarter is used
    WheelStep = 120,            // angle delta of one wheel notch, in eighths of a degree
    CtrlA = 1,                  // the characters Ctrl+A and Ctrl+C type
    CtrlC = 3,
    FixedPointUnit = 64,        // the font engine's advances are in 64ths of a pixel
    FixedPointHalf = 32,
    FixedPointShift = 6
};

// Every line index stays below the hit-test flag, so a hit-test value
// names a line exactly when it is below count().
constexpr int MaxLines = int(ResultList::NotOverLine);

// A line's bytes as they are shown: their visible form, in which control
// characters and bytes that are not UTF-8 show as escapes.
QString VisibleText(const char* bytes, int length)
{
    if (IsPlainDisplayText(bytes, length)) return QString::fromLatin1(bytes, length);
    QByteArray shown(length * DisplayBytesPerByte + 1, Qt::Uninitialized);
    int shownLength = WriteDisplayText(bytes, length, shown.data(), int(shown.size()));
    return QString::fromUtf8(shown.constData(), shownLength < 0 ? 0 : shownLength);
}

// Offsets are 32-bit, so the arena holds at most this many bytes.
constexpr quint64 MaxArenaBytes = 0xFFFFFFFFu;

// The control character Ctrl+A or Ctrl+C types, 0 for any other key.
char ControlCharOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::MetaModifier))) return 0;
    if (event->key() == Qt::Key_A) return CtrlA;
    if (event->key() == Qt::Key_C) return CtrlC;
    return 0;
}

// The capacity after growing one that is full: half again, within limits.
quint64 GrownCapacity(quint64 capacity, quint64 needed, quint64 least, quint64 most)
{
    quint64 grown = qMax(capacity + capacity / 2, qMax(needed, least));
    return qMin(grown, most);
}

// The line row a viewport y falls in, counting rows above the top as negative.
int RowAt(int y, int lineHeight)
{
    return y >= 0 ? y / lineHeight : -((-y + lineHeight - 1) / lineHeight);
}

}   // namespace

// A list with no lines, the caret nowhere, accessible to assistive tools.
ResultList::ResultList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Paths need no shaping: drawn and measured without it, a line's width
    // costs a fifth of a shaped one's, and the width measured is the width drawn.
    // Nor kerning, as a Win32 list box draws them: a line is then its
    // characters' advances side by side, which textWidth sums.
    QFont unshaped = font();
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    unshaped.setKerning(false);
    setFont(unshaped);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    m_lineHeight = qMax(1, fontMetrics().height());
    horizontalScrollBar()->setSingleStep(qMax(1, fontMetrics().averageCharWidth()));
    syncScrollBars();
}

ResultList::~ResultList()
{
    // Tools may still hold the list's interface until Qt drops it with the
    // widget (its items with it): what is asked of it meanwhile finds no lines.
    m_count = 0;
    m_caret = -1;
    std::free(m_arena);
    std::free(m_lines);
    std::free(m_folders);
}

// Makes room for one more line of length bytes; false when there is none.
bool ResultList::reserveLine(int length)
{
    if (m_count == m_lineCapacity) {
        quint64 capacity = GrownCapacity(quint64(m_lineCapacity), quint64(m_count) + 1, MinLineCapacity, MaxLines);
        if (capacity <= quint64(m_count)) return false;
        void* lines = std::realloc(m_lines, sizeof(Line) * capacity);
        if (!lines) return false;
        m_lines = static_cast<Line*>(lines);
        void* origins = std::realloc(m_folders, sizeof(LineFolder) * capacity);
        if (!origins) return false;
        m_folders = static_cast<LineFolder*>(origins);
        m_lineCapacity = int(capacity);
    }
    quint64 needed = quint64(m_arenaUsed) + quint64(length);
    if (needed > MaxArenaBytes) return false;
    if (needed > m_arenaCapacity) {
        quint64 capacity = GrownCapacity(m_arenaCapacity, needed, MinArenaBytes, MaxArenaBytes);
        void* arena = std::realloc(m_arena, capacity);
        if (!arena) return false;
        m_arena = static_cast<char*>(arena);
        m_arenaCapacity = quint32(capacity);
    }
    return true;
}

// Appends a line at the end; its index, or -1 when it cannot be added.
int ResultList::append(const char* text, int length, const LineFolder* origin)
{
    if (length < 0 || (!text && length > 0) || m_count >= MaxLines) return -1;
    if (!reserveLine(length)) return -1;
    m_folders[m_count] = origin ? *origin : LineFolder();
    Line& line = m_lines[m_count];
    line.offset = m_arenaUsed;
    line.length = quint32(length);
    line.selected = 0;
    if (length > 0) std::memcpy(m_arena + m_arenaUsed, text, size_t(length));
    m_arenaUsed += quint32(length);
    const int index = m_count++;
    if (m_caret < 0) m_caret = 0;
    if (m_held) {
        m_changedWhileHeld = true;
        return index;
    }
    syncScrollBars();
    updateLine(index);
    return index;
}

// The number of lines.
int ResultList::count() const
{
    return m_count;
}

// The line's length in bytes, -1 when there is no such line.
int ResultList::textLength(int index) const
{
    if (index < 0 || index >= m_count) return -1;
    return int(m_lines[index].length);
}

// Where the line's folder stood, as appended; false when there is no such line.
bool ResultList::origin(int index, LineFolder* out) const
{
    if (index < 0 || index >= m_count) return false;
    *out = m_folders[index];
    return true;
}

// The line stands for this many folders now.
void ResultList::setFolders(int index, quint32 folders)
{
    if (index >= 0 && index < m_count) m_folders[index].folders = folders;
}

// Copies the line's bytes and a NUL into buffer; the length, or -1 when
// there is no such line or the bytes and the NUL do not fit in size bytes.
int ResultList::text(int index, char* buffer, int size) const
{
    if (index < 0 || index >= m_count || !buffer) return -1;
    const Line& line = m_lines[index];
    // The bytes and their NUL must fit.
    if (size <= 0 || quint64(line.length) >= quint64(size)) return -1;
    std::memcpy(buffer, m_arena + line.offset, line.length);
    buffer[line.length] = 0;
    return int(line.length);
}

// Moves the texts down over the holes removals left, keeping line order.
void ResultList::compactArena()
{
    quint32 to = 0;
    for (int i = 0; i < m_count; i++) {
        Line& line = m_lines[i];
        if (line.offset != to) std::memmove(m_arena + to, m_arena + line.offset, line.length);
        line.offset = to;
        to += line.length;
    }
    m_arenaUsed = to;
    m_wasteBytes = 0;
}

// Gives back storage once removals have left most of it unused; shrinking
// to twice what is used keeps the next growth or shrink far off.
void ResultList::releaseSpareStorage()
{
    if (m_lineCapacity > MinLineCapacity && m_count < m_lineCapacity / SpareFactor) {
        int capacity = qMax(int(MinLineCapacity), m_count * 2);
        void* lines = std::realloc(m_lines, sizeof(Line) * size_t(capacity));
        if (lines) m_lines = static_cast<Line*>(lines);
        void* origins = std::realloc(m_folders, sizeof(LineFolder) * size_t(capacity));
        if (origins) m_folders = static_cast<LineFolder*>(origins);
        // An array that could not shrink keeps its larger size: the two hold
        // capacity lines as soon as either shrank.
        if (lines || origins) m_lineCapacity = capacity;
    }
    if (m_arenaCapacity > MinArenaBytes && m_arenaUsed < m_arenaCapacity / SpareFactor) {
        quint32 capacity = qMax(quint32(MinArenaBytes), m_arenaUsed * 2);
        if (void* arena = std::realloc(m_arena, capacity)) {
            m_arena = static_cast<char*>(arena);
            m_arenaCapacity = capacity;
        }
    }
}

// Removes one line; the number of lines left, -1 when there was no such line.
int ResultList::remove(int index)
{
    if (index < 0 || index >= m_count) return -1;
    const Line gone = m_lines[index];
    if (gone.selected) m_selectedCount--;
    std::memmove(m_lines + index, m_lines + index + 1, sizeof(Line) * size_t(m_count - index - 1));
    std::memmove(m_folders + index, m_folders + index + 1, sizeof(LineFolder) * size_t(m_count - index - 1));
    m_count--;
    if (index == m_count) {
        // The last line's bytes end the arena: they go, and so does any
        // hole that lay just before them.
        const quint32 end = m_count > 0 ? m_lines[m_count - 1].offset + m_lines[m_count - 1].length : 0;
        m_wasteBytes -= m_arenaUsed - end - gone.length;
        m_arenaUsed = end;
    } else {
        m_wasteBytes += gone.length;
        if (m_wasteBytes > m_arenaUsed / 2) compactArena();
    }
    releaseSpareStorage();

    // The caret stays on the line it was on; on the removed line it passes
    // to the one that moved up into its place, or the one above at the end.
    if (m_caret > index || m_caret == m_count) m_caret--;
    // The lines in view stay in view.
    if (m_top > index) m_top--;
    m_top = qMin(m_top, maxTop());

    tellRowsChanged(QAccessibleTableModelChangeEvent::RowsRemoved, index, false);
    if (m_held) {
        m_changedWhileHeld = true;
        return m_count;
    }
    syncScrollBars();
    viewport()->update();
    return m_count;
}

// Removes every line and gives back all storage.
void ResultList::clear()
{
    std::free(m_arena);
    std::free(m_lines);
    std::free(m_folders);
    m_arena = nullptr;
    m_lines = nullptr;
    m_folders = nullptr;
    m_arenaUsed = m_arenaCapacity = m_wasteBytes = 0;
    m_count = m_lineCapacity = m_selectedCount = 0;
    m_caret = -1;
    m_top = 0;
    tellRowsChanged(QAccessibleTableModelChangeEvent::ModelReset, 0, true);
    // The reset just told covers what changed while held.
    m_changedWhileHeld = false;
    if (m_held) return;
    syncScrollBars();
    viewport()->update();
}

// Whether the line is selected; false for a non-line.
bool ResultList::isSelected(int index) const
{
    return index >= 0 && index < m_count && m_lines[index].selected;
}

// Selects or deselects a line; nothing for a non-line.
void ResultList::setSelected(int index, bool on)
{
    if (index < 0 || index >= m_count || bool(m_lines[index].selected) == on) return;
    m_lines[index].selected = on;
    m_selectedCount += on ? 1 : -1;
    if (m_held) {
        m_changedWhileHeld = true;
        return;
    }
    updateLine(index);
}

// The number of selected lines, kept as they change.
int ResultList::selectedCount() const
{
    return m_selectedCount;
}

// Puts the caret on a line, wholly in view; an index that names no line changes nothing.
void ResultList::setCaret(int index)
{
    if (index < 0 || index >= m_count) return;
    placeCaret(index, true);
}

// The caret's line, -1 only while there are no lines.
int ResultList::caret() const
{
    return m_caret;
}

// Puts the caret on a line, scrolling it fully into view when intoView is set.
void ResultList::placeCaret(int index, bool intoView)
{
    const int old = m_caret;
    m_caret = index;
    if (intoView) scrollToTop(topShowing(index));
    if (m_held || !hasFocus() || old == index) return;
    updateLine(old);
    updateLine(index);
}

// Tells the list's accessible side that lines changed (it drops the items
// made for them), and tools too when toTools is set: they hear a change of
// the lines only as a whole, when held painting ends or the list is cleared.
// Without a bridge to tools Qt passes no event on, and the accessible side,
// if a test or a tool made one, is told directly.
void ResultList::tellRowsChanged(QAccessibleTableModelChangeEvent::ModelChangeType change, int first, bool toTools)
{
    QAccessibleTableModelChangeEvent event(this, change);
    if (change != QAccessibleTableModelChangeEvent::ModelReset) {
        event.setFirstRow(first);
        event.setLastRow(first);
    }
    if (toTools && QAccessible::isActive()) {
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleInterface* side = QAccessible::queryAccessibleInterface(this);
    if (side && side->tableInterface()) side->tableInterface()->modelChange(&event);
}

// Tells tools of an event of line index (its selection, the caret).
void ResultList::tellLineEvent(QAccessible::Event type, int index)
{
    if (index < 0 || index >= m_count || !QAccessible::isActive()) return;
    QAccessibleEvent event(this, type);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

// Toggles a line as a click or Space does, and tells the program.
void ResultList::toggleByUser(int index)
{
    setSelected(index, !isSelected(index));
    tellLineEvent(isSelected(index) ? QAccessible::SelectionAdd : QAccessible::SelectionRemove, index);
    if (onUserSelectionChange) onUserSelectionChange();
}

// Lets the lines scroll sideways far enough to show a text pixels wide; 0 for no sideways scrolling.
void ResultList::setHorizontalExtent(int pixels)
{
    m_extent = qMax(0, pixels);
    if (m_held) return;
    const int left = m_left;
    syncScrollBars();
    if (m_left != left) viewport()->update();
}

// Learns each printable ASCII character's advance, once a font; true when a
// line of them is as wide as their advances' sum: the font is drawn without
// shaping, kerning or added spacing, so no character moves another.
bool ResultList::learnAdvances() const
{
    if (m_advancesKnown) return m_advancesSummable;
    m_advancesKnown = true;
    const QFont& shown = font();
    m_advancesSummable = (shown.styleStrategy() & QFont::PreferNoShaping) && !shown.kerning()
        && shown.letterSpacing() == 0 && shown.wordSpacing() == 0;
    if (!m_advancesSummable) return false;
    // Measured as one-character texts, the way a whole line is laid out,
    // so each advance comes from the font engine that draws the character.
    const QFontMetricsF metrics(shown);
    for (int i = 0; i < AsciiCount; i++) {
        const qreal advance = metrics.horizontalAdvance(QString(QChar(FirstAscii + i)));
        m_advances[i] = qint32(qRound(advance * FixedPointUnit));
    }
    return true;
}

// The width in pixels of the bytes as the list shows them, -1 for bad input.
// A line of printable ASCII is its advances' sum, rounded as the font engine
// rounds a laid-out line; any other is laid out.
int ResultList::textWidth(const char* text, int length) const
{
    if (length < 0 || (!text && length > 0)) return -1;
    if (IsPlainDisplayText(text, length) && learnAdvances()) {
        qint64 sum = 0;
        for (int i = 0; i < length; i++) sum += m_advances[(unsigned char)text[i] - FirstAscii];
        return int((sum + FixedPointHalf) >> FixedPointShift);
    }
    return fontMetrics().horizontalAdvance(VisibleText(text, length));
}

// The line under a viewport point, or NotOverLine with the nearest line (0 when there are none).
unsigned ResultList::hitTest(QPoint viewportPos) const
{
    const qint64 line = qint64(m_top) + RowAt(viewportPos.y(), m_lineHeight);
    if (viewport()->rect().contains(viewportPos) && line < m_count) return unsigned(line);
    const qint64 nearest = qBound(qint64(0), line, qint64(qMax(0, m_count - 1)));
    return NotOverLine | unsigned(nearest);
}

// The line's rectangle in viewport coordinates, empty for a non-line.
QRect ResultList::lineRect(int index) const
{
    if (index < 0 || index >= m_count) return QRect();
    // Far from the top a line lies far outside the viewport; keep its
    // position inside what a QRect can hold.
    const qint64 y = (qint64(index) - m_top) * m_lineHeight;
    const qint64 limit = INT_MAX / 2;
    return QRect(0, int(qBound(-limit, y, limit)), viewport()->width(), m_lineHeight);
}

// Holds painting back, or ends the hold: the scroll bars are brought up to
// date, everything is painted at once and tools hear of what changed.
void ResultList::holdPainting(bool held)
{
    m_held = held;
    if (held) return;
    paintNow(true);
    if (m_changedWhileHeld) tellRowsChanged(QAccessibleTableModelChangeEvent::ModelReset, 0, true);
    m_changedWhileHeld = false;
}

// Paints the lines as they stand now, and the scroll bars too when asked,
// whether or not painting is held.
void ResultList::paintNow(bool withScrollBars)
{
    m_top = qMin(m_top, maxTop());
    if (!withScrollBars) {
        viewport()->repaint();
        return;
    }
    // A scroll bar that comes or goes changes the viewport's height; a caret
    // that was wholly in view stays so.
    const bool caretShown = m_caret >= 0 && topShowing(m_caret) == m_top;
    syncScrollBars();
    // Shows or hides the scroll bars now rather than when the scroll area's
    // queued reaction to their new ranges comes round.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
    if (caretShown) m_top = topShowing(m_caret);
    m_top = qMin(m_top, maxTop());
    syncScrollBars();
    // The lines are drawn by the viewport: repainting the scroll area itself
    // would reach its frame and scroll bars only.
    repaint();
    viewport()->repaint();
}

// The line's text as shown: its visible form.
QString ResultList::lineString(int index) const
{
    const Line& line = m_lines[index];
    return VisibleText(m_arena + line.offset, int(line.length));
}

// How many lines fit wholly in the viewport, at least one.
int ResultList::pageLines() const
{
    return qMax(1, viewport()->height() / m_lineHeight);
}

// The highest top line: the last line then sits at the bottom.
int ResultList::maxTop() const
{
    return qMax(0, m_count - pageLines());
}

// The width the horizontal scroll range covers, margins included.
int ResultList::contentWidth() const
{
    return m_extent > 0 ? m_extent + 2 * TextMargin : 0;
}

// The top line that shows line index wholly, scrolling as little as possible.
int ResultList::topShowing(int index) const
{
    if (index < m_top) return index;
    const int page = pageLines();
    if (index >= m_top + page) return index - page + 1;
    return m_top;
}

// Scrolls so that line top is the top line (within the lines there are).
void ResultList::scrollToTop(int top)
{
    top = qBound(0, top, maxTop());
    if (top == m_top) return;
    m_top = top;
    if (m_held) return;
    syncScrollBars();
    viewport()->update();
}

// Gives the scroll bars the list's ranges and positions.
void ResultList::syncScrollBars()
{
    m_syncingScrollBars = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, maxTop());
    vertical->setPageStep(pageLines());
    vertical->setValue(m_top);
    QScrollBar* horizontal = horizontalScrollBar();
    const int viewWidth = viewport()->width();
    horizontal->setRange(0, qMax(0, contentWidth() - viewWidth));
    horizontal->setPageStep(qMax(1, viewWidth));
    m_left = qMin(m_left, horizontal->maximum());
    horizontal->setValue(m_left);
    m_syncingScrollBars = false;
}

// Schedules the repaint of one line when it is in view.
void ResultList::updateLine(int index)
{
    const QRect rect = lineRect(index);
    if (rect.intersects(viewport()->rect())) viewport()->update(rect);
}

// Draws the lines in the area to paint: selected ones highlighted, the caret framed while the list has the focus.
void ResultList::paintEvent(QPaintEvent* event)
{
    if (m_count == 0) return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = qMin(m_count, m_top + qMax(0, area.top()) / m_lineHeight);
    const int last = qMin(m_count - 1, m_top + qMax(0, area.bottom()) / m_lineHeight);
    const QPalette& colours = palette();
    const int baseline = fontMetrics().ascent();
    const int textX = TextMargin - m_left;
    for (int i = first; i <= last; i++) {
        const QRect rect = lineRect(i);
        if (m_lines[i].selected) {
            painter.fillRect(rect, colours.brush(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
        } else {
            painter.setPen(colours.color(QPalette::Text));
        }
        painter.drawText(textX, rect.top() + baseline, lineString(i));
    }
    if (hasFocus() && m_caret >= first && m_caret <= last) {
        // A dotted frame in the line's text colour, as a Win32 list box
        // draws it: a style's own focus frame may vanish on a selected line,
        // and the caret is mostly on one just after a click.
        const QPalette::ColorRole role = m_lines[m_caret].selected ? QPalette::HighlightedText : QPalette::Text;
        painter.setPen(QPen(colours.color(role), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(lineRect(m_caret).adjusted(0, 0, -1, -1));
    }
}

// A new viewport size changes the page and so the scroll ranges; a caret
// line that was wholly in view stays so, also when a scroll bar that comes
// takes the room at the bottom.
void ResultList::resizeEvent(QResizeEvent* event)
{
    const int oldHeight = event->oldSize().height();
    const int oldPage = qMax(1, oldHeight / m_lineHeight);
    const bool caretShown = oldHeight > 0 && m_caret >= m_top && m_caret < m_top + oldPage;
    if (caretShown) m_top = topShowing(m_caret);
    m_top = qMin(m_top, maxTop());
    if (!m_held) syncScrollBars();
}

// Follows the scroll bars when the user moves them.
void ResultList::scrollContentsBy(int, int)
{
    // Our own range and position changes are already in m_top and m_left.
    if (m_syncingScrollBars) return;
    m_top = qMin(verticalScrollBar()->value(), maxTop());
    m_left = horizontalScrollBar()->value();
    if (!m_held) viewport()->update();
}

// A left press toggles the line under it and puts the caret there; a right
// press only tells the program.
void ResultList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (onLeftPress) onLeftPress();
        // Looked up after the program had its say: it may have changed the lines.
        const unsigned hit = hitTest(event->position().toPoint());
        if (hit >= unsigned(m_count)) return;
        placeCaret(int(hit), false);
        toggleByUser(int(hit));
    } else if (event->button() == Qt::RightButton) {
        if (onRightPress) onRightPress(hitTest(event->position().toPoint()));
    }
}

// The second press of a double click: the program hears of it, but it
// toggles nothing, as in a Win32 list box, so a quick double click leaves
// the line toggled once.
void ResultList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (onLeftPress) onLeftPress();
    } else if (event->button() == Qt::RightButton) {
        if (onRightPress) onRightPress(hitTest(event->position().toPoint()));
    }
}

// Tells the program of every move over the list, and outside it while a button pressed in it is held.
void ResultList::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging selects nothing by itself; the program does its own.
    if (onMouseMove) onMouseMove(event->buttons(), hitTest(event->position().toPoint()));
}

// Scrolls by the desktop's number of lines a notch.
void ResultList::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (qAbs(delta.x()) > qAbs(delta.y())) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Scrolled here rather than through the scroll bar, whose range may
    // lag behind the lines while painting is held.
    m_wheelRemainder += delta.y();
    const int notches = m_wheelRemainder / WheelStep;
    m_wheelRemainder -= notches * WheelStep;
    scrollToTop(m_top - notches * QApplication::wheelScrollLines());
    event->accept();
}

// The context menu is the program's.
void ResultList::contextMenuEvent(QContextMenuEvent* event)
{
    if (onContextMenu) onContextMenu(event->globalPos());
    event->accept();
}

// Claims the control keys the list hands to the program.
bool ResultList::event(QEvent* event)
{
    // Ctrl+A and Ctrl+C come to the list even where a window's shortcut
    // has the same keys.
    if (event->type() == QEvent::ShortcutOverride && ControlCharOf(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// Caret keys, Space and the two control keys the program wants.
void ResultList::keyPressEvent(QKeyEvent* event)
{
    if (const char control = ControlCharOf(event)) {
        if (onCtrlChar) onCtrlChar(control);
        return;
    }
    int target;
    // Left and Right move the caret as Up and Down do, as in a Win32 list box.
    switch (event->key()) {
    case Qt::Key_Space:
        if (m_caret >= 0) toggleByUser(m_caret);
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
        target = m_caret - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        target = m_caret + 1;
        break;
    case Qt::Key_PageUp:
        target = m_caret - qMax(1, pageLines() - 1);
        break;
    case Qt::Key_PageDown:
        target = m_caret + qMax(1, pageLines() - 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = m_count - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (m_count == 0) return;
    placeCaret(qBound(0, target, m_count - 1), true);
    if (hasFocus()) tellLineEvent(QAccessible::Focus, m_caret);
}

// The program hears of Delete when it is let go.
void ResultList::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat()) {
        if (onKeyRelease) onKeyRelease(Qt::Key_Delete);
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

// The caret shows while the list has the focus.
void ResultList::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!m_held) updateLine(m_caret);
    if (hasFocus()) tellLineEvent(QAccessible::Focus, m_caret);
}

// The caret hides with the focus.
void ResultList::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (!m_held) updateLine(m_caret);
}

// A new font gives new line heights.
void ResultList::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    m_advancesKnown = false;
    m_lineHeight = qMax(1, fontMetrics().height());
    horizontalScrollBar()->setSingleStep(qMax(1, fontMetrics().averageCharWidth()));
    m_top = qMin(m_top, maxTop());
    if (m_held) return;
    syncScrollBars();
    viewport()->update();
}
