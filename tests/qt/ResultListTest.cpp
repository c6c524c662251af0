// The result list in a shown window, driven with real mouse and key events
// as a user drives it, and read back as an assistive tool reads it.
#include "ResultList.h"
#include "ResultListAccessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) paints++;
        return false;
    }
};

// The path of test line i: a plain one, or every third one with bytes that
// are not valid UTF-8.
std::string LinePath(int i)
{
    std::string path = "/home/user/found/folder-" + std::to_string(i);
    if (i % 3 == 1) path += "/\xff\xfe-latin1-\xe9";
    return path;
}

// A path as the list shows it: bytes that are not UTF-8 as escapes.
QString ShownPath(int i)
{
    std::string path = LinePath(i);
    size_t at;
    while ((at = path.find_first_of("\xff\xfe\xe9")) != std::string::npos) {
        static const char hex[] = "0123456789ABCDEF";
        unsigned char byte = (unsigned char)path[at];
        path.replace(at, 1, std::string("\\x") + hex[byte >> 4] + hex[byte & 0xF]);
    }
    return QString::fromStdString(path);
}

// What the list's line holds, as bytes.
std::string LineBytes(const ResultList& list, int index)
{
    std::vector<char> buffer(size_t(list.textLength(index)) + 1);
    int length = list.text(index, buffer.data(), int(buffer.size()));
    return length < 0 ? std::string("<none>") : std::string(buffer.data(), size_t(length));
}

// A shown, focused window holding one list, and what the list's callbacks
// have told.
class ResultListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Room below the list, as the program's status line leaves, to drag into.
        window.resize(WindowWidth, ListHeight + BelowList);
        ResultListAccessible::install();
        list = new ResultList(&window);
        list->setGeometry(0, 0, WindowWidth, ListHeight);
        list->onUserSelectionChange = [this] { selectionChanges++; };
        list->onLeftPress = [this] { leftPresses++; };
        list->onMouseMove = [this](Qt::MouseButtons buttons, unsigned hit) { moves.push_back({ buttons, hit }); };
        list->onRightPress = [this](unsigned hit) { rightPresses.push_back(hit); };
        list->onKeyRelease = [this](int key) { keyReleases.push_back(key); };
        list->onCtrlChar = [this](char control) { ctrlChars.push_back(control); };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        list->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void fill(int lines)
    {
        for (int i = 0; i < lines; i++) {
            std::string path = LinePath(i);
            ASSERT_EQ(list->append(path.data(), int(path.size())), i);
        }
    }

    QPoint lineCentre(int index) const { return list->lineRect(index).center(); }

    // Mouse and keys go to the window, as the platform delivers them; points
    // are in the list's viewport.
    QPoint inWindow(QPoint viewportPos) const { return list->viewport()->mapTo(&window, viewportPos); }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window.windowHandle(), button, {}, inWindow(at));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }

    std::vector<int> selectedLines() const
    {
        std::vector<int> lines;
        for (int i = 0; i < list->count(); i++) {
            if (list->isSelected(i)) lines.push_back(i);
        }
        return lines;
    }

    enum { WindowWidth = 400, ListHeight = 300, BelowList = 60 };

    struct Move {
        Qt::MouseButtons buttons;
        unsigned hit;
    };

    QWidget window;
    ResultList* list = nullptr;
    int selectionChanges = 0;
    int leftPresses = 0;
    std::vector<Move> moves;
    std::vector<unsigned> rightPresses;
    std::vector<int> keyReleases;
    std::vector<char> ctrlChars;
};

// Lines appended, read back and removed keep every byte, whatever the bytes.
TEST_F(ResultListTest, LinesKeepTheirBytesExactly)
{
    const std::string lines[] = {
        "/plain/ascii",
        "/bad/utf8/\xff\xfe\xfd",
        "/cut/short/\xc3",
        "",
        std::string("/nul\0inside", 11),
        std::string(4096, 'a') + "\xff",
    };
    int i = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->append(line.data(), int(line.size())), i);
        EXPECT_EQ(list->textLength(i), int(line.size()));
        EXPECT_EQ(LineBytes(*list, i), line);
        i++;
    }
    EXPECT_EQ(list->count(), i);
    EXPECT_EQ(list->textLength(i), -1);
    EXPECT_EQ(list->textLength(-1), -1);

    // What cannot be a line is refused and changes nothing.
    EXPECT_EQ(list->append(nullptr, 3), -1);
    EXPECT_EQ(list->append("x", -1), -1);
    EXPECT_EQ(list->count(), i);
}

// text() copies the bytes and a NUL only when both fit, and never writes
// past the size it is given.
TEST_F(ResultListTest, TextWritesOnlyWhatFits)
{
    list->append("abc", 3);
    struct Case {
        int index;
        int size;
        int result;
    };
    const Case cases[] = {
        { 0, 8, 3 }, { 0, 4, 3 }, { 0, 3, -1 }, { 0, 1, -1 }, { 0, 0, -1 }, { 0, -5, -1 },
        { 1, 8, -1 }, { -1, 8, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " size " << c.size);
        char buffer[8];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(list->text(c.index, buffer, c.size), c.result);
        if (c.result >= 0) {
            EXPECT_STREQ(buffer, "abc");
        }
        // A refused call writes nothing at all.
        for (int at = c.result >= 0 ? c.result + 1 : 0; at < 8; at++) EXPECT_EQ(buffer[at], '#') << at;
    }
    EXPECT_EQ(list->text(0, nullptr, 8), -1);
}

// Removing a line moves the lines behind it up with their selection, and
// the caret stays on its line.
TEST_F(ResultListTest, RemoveKeepsSelectionAndCaretInStep)
{
    fill(10);
    std::vector<std::string> model;
    for (int i = 0; i < 10; i++) model.push_back(LinePath(i));
    for (int line : { 2, 5, 9 }) list->setSelected(line, true);
    list->setCaret(5);

    struct Step {
        int caretBefore;   // -1: leave the caret where it is
        int remove;
        int left;
        std::vector<int> selected;
        int caret;
    };
    const Step steps[] = {
        { -1, 3, 9, { 2, 4, 8 }, 4 },    // above the caret: the caret's line moves up
        { -1, 4, 8, { 2, 7 }, 4 },       // the caret's own, selected: the next line takes its place
        { -1, 7, 7, { 2 }, 4 },          // the last line, selected
        { 6, 6, 6, { 2 }, 5 },           // the caret on the last line: it goes to the one above
        { -1, 0, 5, { 1 }, 4 },          // the top line
        { -1, -1, -1, { 1 }, 4 },        // no such line
        { -1, 5, -1, { 1 }, 4 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "remove " << step.remove);
        if (step.caretBefore >= 0) list->setCaret(step.caretBefore);
        EXPECT_EQ(list->remove(step.remove), step.left);
        if (step.left >= 0) model.erase(model.begin() + step.remove);
        EXPECT_EQ(selectedLines(), step.selected);
        EXPECT_EQ(list->selectedCount(), int(step.selected.size()));
        EXPECT_EQ(list->caret(), step.caret);
        ASSERT_EQ(list->count(), int(model.size()));
        for (int i = 0; i < list->count(); i++) EXPECT_EQ(LineBytes(*list, i), model[size_t(i)]) << i;
    }
}

// Removals from the middle leave holes that are squeezed out, removals
// from the end give the bytes back; through both every text stays exact.
TEST_F(ResultListTest, ManyRemovalsKeepEveryText)
{
    const int lines = 2000;
    fill(lines);
    std::vector<std::string> model;
    for (int i = 0; i < lines; i++) model.push_back(LinePath(i));
    auto expectModel = [&] {
        ASSERT_EQ(list->count(), int(model.size()));
        for (int i = 0; i < list->count(); i++) ASSERT_EQ(LineBytes(*list, i), model[size_t(i)]) << i;
    };

    for (size_t i = 0; i < model.size(); i++) {
        list->remove(int(i));
        model.erase(model.begin() + long(i));
    }
    expectModel();
    for (int i = 0; i < 500; i++) {
        list->remove(list->count() - 1);
        model.pop_back();
    }
    expectModel();
    for (int i = lines; i < lines + 300; i++) {
        std::string path = LinePath(i);
        list->append(path.data(), int(path.size()));
        model.push_back(path);
    }
    expectModel();

    list->setSelected(3, true);
    list->clear();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->caret(), -1);
    EXPECT_EQ(list->selectedCount(), 0);
    EXPECT_EQ(list->textLength(0), -1);
    EXPECT_EQ(list->append("/again", 6), 0);
    EXPECT_EQ(LineBytes(*list, 0), "/again");
    EXPECT_EQ(list->caret(), 0);
}

// A plain click toggles the line under it alone and puts the caret there;
// a click off the lines and a double click's second press toggle nothing.
TEST_F(ResultListTest, ClickTogglesTheLineUnderThePointer)
{
    fill(5);
    enum { BelowLines = -1 };
    struct Click {
        int line;
        bool twice;
        std::vector<int> selected;
        int changes;
        int caret;
        int presses;
    };
    const Click clicks[] = {
        { 1, false, { 1 }, 1, 1, 1 },
        { 3, false, { 1, 3 }, 2, 3, 2 },
        { 1, false, { 3 }, 3, 1, 3 },
        { BelowLines, false, { 3 }, 3, 1, 4 },
        { 4, true, { 3, 4 }, 4, 4, 6 },
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(testing::Message() << "line " << click.line);
        QPoint at = click.line == BelowLines ? QPoint(20, list->lineRect(4).bottom() + 10) : lineCentre(click.line);
        if (click.twice) QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, inWindow(at));
        else this->click(at);
        EXPECT_EQ(selectedLines(), click.selected);
        EXPECT_EQ(list->selectedCount(), int(click.selected.size()));
        EXPECT_EQ(selectionChanges, click.changes);
        EXPECT_EQ(list->caret(), click.caret);
        EXPECT_EQ(leftPresses, click.presses);
    }

    // The right button only tells the program what is under it.
    click(lineCentre(0), Qt::RightButton);
    click(QPoint(20, list->lineRect(4).bottom() + 10), Qt::RightButton);
    EXPECT_EQ(rightPresses, (std::vector<unsigned>{ 0u, ResultList::NotOverLine | 4u }));
    EXPECT_EQ(selectedLines(), (std::vector<int>{ 3, 4 }));
    EXPECT_EQ(selectionChanges, 4);
}

// Arrows, pages, Home and End move the caret and keep it wholly in view
// without touching the selection; Space toggles the caret's line.
TEST_F(ResultListTest, KeysMoveTheCaretAndSpaceToggles)
{
    const int lines = 60;
    fill(lines);
    const int page = list->viewport()->height() / list->lineRect(0).height();
    ASSERT_LT(page, lines / 2);
    struct Press {
        Qt::Key key;
        int caret;
        std::vector<int> selected;
    };
    const std::vector<Press> presses = {
        { Qt::Key_Down, 1, {} },
        { Qt::Key_Down, 2, {} },
        { Qt::Key_Space, 2, { 2 } },
        { Qt::Key_Up, 1, { 2 } },
        { Qt::Key_Right, 2, { 2 } },
        { Qt::Key_Left, 1, { 2 } },
        { Qt::Key_End, lines - 1, { 2 } },
        { Qt::Key_Down, lines - 1, { 2 } },
        { Qt::Key_PageUp, lines - page, { 2 } },
        { Qt::Key_Home, 0, { 2 } },
        { Qt::Key_Up, 0, { 2 } },
        { Qt::Key_PageDown, page - 1, { 2 } },
        { Qt::Key_Space, page - 1, { 2, page - 1 } },
        { Qt::Key_Space, page - 1, { 2 } },
    };
    int spaces = 0;
    for (const Press& press : presses) {
        SCOPED_TRACE(testing::Message() << "key " << press.key << " to " << press.caret);
        key(press.key);
        if (press.key == Qt::Key_Space) spaces++;
        EXPECT_EQ(list->caret(), press.caret);
        EXPECT_EQ(selectedLines(), press.selected);
        EXPECT_EQ(selectionChanges, spaces);
        EXPECT_TRUE(list->viewport()->rect().contains(list->lineRect(list->caret())));
    }
}

// Ctrl+A and Ctrl+C, the Delete key's release and the context menu go to
// the program and change nothing in the list; the list takes the two
// control keys even from a window shortcut on the same keys.
TEST_F(ResultListTest, ProgramHearsItsKeysAndMenu)
{
    fill(3);
    QPoint menuAt;
    list->onContextMenu = [&menuAt](QPoint globalPos) { menuAt = globalPos; };
    QAction selectAll(&window);
    selectAll.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    window.addAction(&selectAll);
    int shortcuts = 0;
    QObject::connect(&selectAll, &QAction::triggered, [&shortcuts] { shortcuts++; });
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_A);
    key(Qt::Key_Delete);
    EXPECT_EQ(shortcuts, 0);
    EXPECT_EQ(ctrlChars, (std::vector<char>{ 1, 3 }));
    EXPECT_EQ(keyReleases, std::vector<int>{ Qt::Key_Delete });
    EXPECT_EQ(list->selectedCount(), 0);
    EXPECT_EQ(list->caret(), 0);

    const QPoint local = lineCentre(1);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, local, list->viewport()->mapToGlobal(local));
    QApplication::sendEvent(list->viewport(), &menu);
    EXPECT_EQ(menuAt, list->viewport()->mapToGlobal(local));
}

// Dragging with the left button selects nothing beyond the press's own
// toggle; the program hears each move, also outside the list.
TEST_F(ResultListTest, DraggingSelectsNothing)
{
    fill(10);
    QWindow* handle = window.windowHandle();
    const QPoint outside(20, list->viewport()->height() + 30);
    QTest::mousePress(handle, Qt::LeftButton, {}, inWindow(lineCentre(0)));
    moves.clear();
    for (int line = 1; line <= 3; line++) QTest::mouseMove(handle, inWindow(lineCentre(line)));
    QTest::mouseMove(handle, inWindow(outside));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, inWindow(outside));
    EXPECT_EQ(selectedLines(), std::vector<int>{ 0 });
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_EQ(list->caret(), 0);
    ASSERT_EQ(moves.size(), 4u);
    const unsigned hits[] = { 1, 2, 3, ResultList::NotOverLine | 9 };
    for (size_t i = 0; i < moves.size(); i++) {
        EXPECT_EQ(moves[i].buttons, Qt::MouseButtons(Qt::LeftButton)) << i;
        EXPECT_EQ(moves[i].hit, hits[i]) << i;
    }
}

// A hit-test value names a line exactly when the point is over that line;
// elsewhere it names the nearest line with the flag set.
TEST_F(ResultListTest, HitTestNamesLinesExactly)
{
    fill(100);
    list->setCaret(99);
    const int top = 99 - list->viewport()->height() / list->lineRect(0).height() + 1;
    ASSERT_GT(top, 0);
    const int width = list->viewport()->width();
    struct Case {
        const char* where;
        QPoint at;
        unsigned hit;
    };
    const Case cases[] = {
        { "top line", QPoint(5, 1), unsigned(top) },
        { "last line", lineCentre(99), 99 },
        { "above the viewport", QPoint(5, -3), ResultList::NotOverLine | unsigned(top - 1) },
        { "far above", QPoint(5, -100000), ResultList::NotOverLine | 0 },
        { "right of the viewport", QPoint(width + 4, lineCentre(98).y()), ResultList::NotOverLine | 98 },
        { "left of the viewport", QPoint(-1, lineCentre(98).y()), ResultList::NotOverLine | 98 },
        { "far below", QPoint(5, 100000), ResultList::NotOverLine | 99 },
    };
    for (const Case& c : cases) EXPECT_EQ(list->hitTest(c.at), c.hit) << c.where;

    // Below the last line, inside the viewport.
    list->clear();
    fill(3);
    EXPECT_EQ(list->hitTest(QPoint(5, list->lineRect(2).bottom() + 5)), ResultList::NotOverLine | 2);
    list->clear();
    EXPECT_EQ(list->hitTest(QPoint(5, 5)), ResultList::NotOverLine | 0);
}

// The caret goes only to a line, and the line is scrolled wholly into view.
TEST_F(ResultListTest, CaretRefusesWhatIsNoLine)
{
    list->setCaret(0);
    EXPECT_EQ(list->caret(), -1);
    fill(100);
    list->setCaret(70);
    EXPECT_EQ(list->caret(), 70);
    EXPECT_TRUE(list->viewport()->rect().contains(list->lineRect(70)));
    for (int index : { -1, 100, 1000000 }) {
        list->setCaret(index);
        EXPECT_EQ(list->caret(), 70) << index;
    }
    list->setCaret(3);
    EXPECT_EQ(list->lineRect(3).top(), 0);
}

// The wheel scrolls by the desktop's lines a notch, within the lines there
// are, and leaves the caret and the selection alone.
TEST_F(ResultListTest, WheelScrollsTheLines)
{
    fill(100);
    const int step = QApplication::wheelScrollLines();
    auto turn = [this](int notches) {
        const QPoint at = lineCentre(0);
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -notches * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
    };
    auto topLine = [this] { return list->hitTest(QPoint(5, 1)); };
    turn(1);
    EXPECT_EQ(topLine(), unsigned(step));
    turn(2);
    EXPECT_EQ(topLine(), unsigned(3 * step));
    turn(-5);
    EXPECT_EQ(topLine(), 0u);
    turn(1000);
    const int page = list->viewport()->height() / list->lineRect(0).height();
    EXPECT_EQ(topLine(), unsigned(100 - page));
    EXPECT_EQ(list->caret(), 0);
    EXPECT_EQ(list->selectedCount(), 0);
}

// Widths measure the text as shown, and the extent the program gives sets
// how far the lines scroll sideways.
TEST_F(ResultListTest, HorizontalExtentSetsTheScrollRange)
{
    const std::string wide = "/wide/" + std::string(300, 'w') + "\xff";
    list->append(wide.data(), int(wide.size()));
    const int width = list->textWidth(wide.data(), int(wide.size()));
    EXPECT_GT(width, list->viewport()->width());
    EXPECT_EQ(list->textWidth("", 0), 0);
    EXPECT_GT(list->textWidth("/ab", 3), list->textWidth("/a", 2));
    EXPECT_EQ(list->textWidth(nullptr, 3), -1);
    EXPECT_EQ(list->textWidth("x", -1), -1);

    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    list->setHorizontalExtent(width);
    EXPECT_GE(list->horizontalScrollBar()->maximum(), width - list->viewport()->width());
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    list->setHorizontalExtent(0);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
}

// A line's width is the width the list lays it out at, in every font: a
// line of printable ASCII is summed from its characters' advances, so every
// character and every pair (kerning and ligatures would show there) is
// compared, and texts in escapes or other scripts beside them.
TEST_F(ResultListTest, TextWidthIsTheLaidOutWidth)
{
    std::vector<std::string> texts = { "", "/", "/home/user/Documents/old photos (2019)/empty",
                                       "AVAWAYToTaVaWeYoLT fi ffi fl ffl -> != <= www", std::string(600, 'W') + "i",
                                       "\\back\\slash", "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/e\xcc\x81/\xd9\x85\xd8\xb1",
                                       "bad\xff\xfe/tab\tnl\n", "\xf0\x9f\x93\x81 folder" };
    for (int first = 0x20; first < 0x7F; first++) {
        for (int second = 0x20; second < 0x7F; second++) texts.push_back({ char(first), char(second) });
    }
    QFont serifKerned("Liberation Serif", 17);
    serifKerned.setItalic(true);
    QFont sansUnkerned("Liberation Sans", 9);
    sansUnkerned.setStyleStrategy(QFont::PreferNoShaping);
    sansUnkerned.setKerning(false);
    QFont spaced = sansUnkerned;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const struct {
        const char* name;
        QFont font;
    } fonts[] = { { "its own font", list->font() }, { "a kerned, shaped font", serifKerned },
                  { "another unkerned font", sansUnkerned }, { "letters spaced", spaced } };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.name);
        list->setFont(f.font);
        int mismatches = 0;
        for (const std::string& text : texts) {
            const int index = list->append(text.data(), int(text.size()));
            ASSERT_GE(index, 0);
            const int laidOut = list->fontMetrics().horizontalAdvance(list->lineString(index));
            const int width = list->textWidth(text.data(), int(text.size()));
            if (width != laidOut && mismatches++ < 5) ADD_FAILURE() << list->lineString(index).left(60).toStdString() << ": " << width << " != " << laidOut;
        }
        EXPECT_EQ(mismatches, 0);
        list->clear();
    }
}

// Delivers what is pending, paint requests included.
void Flush()
{
    for (int round = 0; round < 3; round++) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// While painting is held no change paints anything; paintNow and the
// release paint at once, and the release brings the scroll bars up to date.
TEST_F(ResultListTest, HeldPaintingPaintsNothingUntilAsked)
{
    fill(5);
    PaintCounter lines;
    PaintCounter bars;
    list->viewport()->installEventFilter(&lines);
    list->verticalScrollBar()->installEventFilter(&bars);
    list->horizontalScrollBar()->installEventFilter(&bars);
    Flush();

    // Unheld, a change is painted: the counting works.
    lines.paints = 0;
    list->setSelected(1, true);
    Flush();
    EXPECT_GT(lines.paints, 0);

    lines.paints = bars.paints = 0;
    list->holdPainting(true);
    const int lineCount = 3000;
    for (int i = 5; i < lineCount; i++) {
        std::string path = LinePath(i);
        list->append(path.data(), int(path.size()));
        list->setCaret(i);
    }
    list->setSelected(2, true);
    list->setSelected(lineCount - 1, true);
    list->remove(3);
    list->setHorizontalExtent(5000);
    Flush();
    EXPECT_EQ(lines.paints, 0);
    EXPECT_EQ(bars.paints, 0);
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);

    list->paintNow(false);
    EXPECT_GT(lines.paints, 0);
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);

    const int before = lines.paints;
    list->holdPainting(false);
    EXPECT_GT(lines.paints, before);
    EXPECT_GT(bars.paints, 0);
    const int page = list->viewport()->height() / list->lineRect(0).height();
    EXPECT_EQ(list->verticalScrollBar()->maximum(), list->count() - page);
    EXPECT_EQ(list->verticalScrollBar()->value(), list->count() - page);
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_TRUE(list->viewport()->rect().contains(list->lineRect(list->caret())));
}

// What assistive tools have been sent: every event, and the model resets.
int toolEvents = 0;
int resetEvents = 0;

void CountEvents(QAccessibleEvent* event)
{
    toolEvents++;
    if (event->type() == QAccessible::TableModelChanged
        && static_cast<QAccessibleTableModelChangeEvent*>(event)->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        resetEvents++;
}

// A tool sees a multiple-selection list whose items are the lines, named
// by their text, with their selection and the caret as states.
TEST_F(ResultListTest, ToolsSeeTheLinesAsListItems)
{
    fill(6);
    QAccessibleInterface* tool = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->role(), QAccessible::List);
    EXPECT_TRUE(tool->state().multiSelectable);
    EXPECT_EQ(tool->childCount(), 6);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = tool->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), ShownPath(i));
        EXPECT_TRUE(item->state().selectable);
        EXPECT_FALSE(item->state().selected);
        EXPECT_EQ(item->parent(), tool);
        EXPECT_EQ(tool->indexOfChild(item), i);
        EXPECT_EQ(tool->child(i), item);
        ASSERT_NE(item->tableCellInterface(), nullptr);
        EXPECT_EQ(item->tableCellInterface()->rowIndex(), i);
    }
    EXPECT_EQ(tool->child(1)->text(QAccessible::Name), "/home/user/found/folder-1/\\xFF\\xFE-latin1-\\xE9");
    EXPECT_EQ(tool->child(6), nullptr);
    EXPECT_EQ(tool->child(-1), nullptr);

    click(lineCentre(4));
    EXPECT_TRUE(tool->child(4)->state().selected);
    EXPECT_TRUE(tool->child(4)->state().focused);
    EXPECT_FALSE(tool->child(3)->state().focused);
    EXPECT_EQ(tool->focusChild(), tool->child(4));
    key(Qt::Key_Space);
    EXPECT_FALSE(tool->child(4)->state().selected);

    const QPoint onLine2 = list->viewport()->mapToGlobal(lineCentre(2));
    EXPECT_EQ(tool->childAt(onLine2.x(), onLine2.y()), tool->child(2));
    EXPECT_TRUE(tool->child(2)->rect().contains(onLine2));
    const QPoint belowLines = list->viewport()->mapToGlobal(QPoint(5, list->lineRect(5).bottom() + 5));
    EXPECT_EQ(tool->childAt(belowLines.x(), belowLines.y()), nullptr);

    // A tool's toggle is the user's toggle, as an item's action or through
    // the list as a table of one column.
    QAccessibleActionInterface* actions = tool->child(0)->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(list->isSelected(0));
    EXPECT_EQ(selectionChanges, 3);
    QAccessibleTableInterface* table = tool->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->columnCount(), 1);
    EXPECT_EQ(table->cellAt(2, 0), tool->child(2));
    EXPECT_TRUE(table->selectRow(5));
    EXPECT_TRUE(table->unselectRow(0));
    EXPECT_FALSE(table->selectRow(6));
    EXPECT_EQ(table->selectedRows(), QList<int>{ 5 });
    EXPECT_EQ(table->selectedRowCount(), 1);
    EXPECT_EQ(table->selectedCells(), QList<QAccessibleInterface*>{ tool->child(5) });
    EXPECT_EQ(selectionChanges, 5);
}

// Items a tool was given go when their lines go: their ids then find
// nothing, and a tool asking afresh gets the lines as they are now.
TEST_F(ResultListTest, ToolsLoseItemsWhenLinesGo)
{
    fill(6);
    QAccessibleInterface* tool = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(tool, nullptr);
    const QAccessible::Id third = QAccessible::uniqueId(tool->child(3));
    const QAccessible::Id last = QAccessible::uniqueId(tool->child(5));
    EXPECT_EQ(list->remove(3), 5);
    EXPECT_EQ(QAccessible::accessibleInterface(third), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(last), nullptr);
    EXPECT_EQ(tool->childCount(), 5);
    EXPECT_EQ(tool->child(3)->text(QAccessible::Name), ShownPath(4));
    EXPECT_EQ(tool->child(5), nullptr);

    const QAccessible::Id first = QAccessible::uniqueId(tool->child(0));
    list->clear();
    EXPECT_EQ(QAccessible::accessibleInterface(first), nullptr);
    EXPECT_EQ(tool->childCount(), 0);
    EXPECT_EQ(tool->child(0), nullptr);

    // The list goes while a tool holds its interface and an item's id.
    fill(2);
    const QAccessible::Id listId = QAccessible::uniqueId(tool);
    const QAccessible::Id item = QAccessible::uniqueId(tool->child(1));
    delete list;
    list = nullptr;
    EXPECT_EQ(QAccessible::accessibleInterface(item), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(listId), nullptr);
}

// Tools hear one model reset when held painting ends and one when the list
// is cleared, and nothing per line. Qt sends events only while a bridge to
// the tools is active, which takes a session bus with the accessibility bus
// on it, and QT_LINUX_ACCESSIBILITY_ALWAYS_ON set.
TEST_F(ResultListTest, ToolsHearOneResetNotOnePerLine)
{
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        EXPECT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }));
    }
    if (!QAccessible::isActive()) GTEST_SKIP() << "no accessibility bridge is active";
    ASSERT_NE(QAccessible::queryAccessibleInterface(list), nullptr);
    QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(CountEvents);
    toolEvents = resetEvents = 0;

    list->holdPainting(true);
    for (int i = 0; i < 1000; i++) {
        std::string path = LinePath(i);
        list->append(path.data(), int(path.size()));
        list->setCaret(i);
        list->setSelected(i, i % 2 == 0);
        list->setHorizontalExtent(i);
    }
    for (int i = 0; i < 50; i++) list->remove(i);
    EXPECT_EQ(toolEvents, 0);
    list->holdPainting(false);
    EXPECT_EQ(resetEvents, 1);

    // A release with nothing changed tells nothing.
    list->holdPainting(true);
    list->holdPainting(false);
    EXPECT_EQ(resetEvents, 1);
    list->clear();
    EXPECT_EQ(resetEvents, 2);

    // The user's own toggle and caret move are told as they happen.
    fill(3);
    toolEvents = 0;
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_GE(toolEvents, 2);
    QAccessible::installUpdateHandler(previous);
}

}   // namespace
