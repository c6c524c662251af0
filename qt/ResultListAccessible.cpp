// The result list as assistive tools see it. Nothing here runs per line:
// an item interface is made when a tool asks for that line, kept by line
// index, and all of them are dropped when lines are removed or cleared.
#include "ResultListAccessible.h"
#include "ResultList.h"

#include <QWindow>

namespace {

// Makes the list's interface; other scroll areas are left to Qt. The list
// has no meta-object of its own, so Qt asks under its base class's name.
QAccessibleInterface* ResultListFactory(const QString& key, QObject* object)
{
    if (key != QLatin1String("QAbstractScrollArea")) return nullptr;
    ResultList* list = dynamic_cast<ResultList*>(object);
    return list ? new ResultListAccessible(list) : nullptr;
}

}   // namespace

// Registers the factory once; the window calls this before it makes its list.
void ResultListAccessible::install()
{
    static bool installed = false;
    if (installed) return;
    QAccessible::installFactory(ResultListFactory);
    installed = true;
}

ResultListAccessible::ResultListAccessible(ResultList* list)
    : QAccessibleWidget(list, QAccessible::List)
    , m_list(list)
{
}

// Qt drops the interface when the list goes; its items go with it.
ResultListAccessible::~ResultListAccessible()
{
    forgetItems();
}

// The widget's states, and several lines may be selected.
QAccessible::State ResultListAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = true;
    return state;
}

// One item a line.
int ResultListAccessible::childCount() const
{
    return m_list ? m_list->count() : 0;
}

// The item of line index, made on first request.
QAccessibleInterface* ResultListAccessible::child(int index) const
{
    if (!m_list || index < 0 || index >= m_list->count()) return nullptr;
    const auto found = m_items.constFind(index);
    if (found != m_items.constEnd()) {
        if (QAccessibleInterface* item = QAccessible::accessibleInterface(found.value())) return item;
    }
    ResultItemAccessible* item = new ResultItemAccessible(m_list, index);
    m_items.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

// An item's line index, -1 for anything else or an item whose line is gone.
int ResultListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const ResultItemAccessible* item = dynamic_cast<const ResultItemAccessible*>(child);
    if (!m_list || !item || item->list() != m_list || !item->isValid()) return -1;
    return item->index();
}

// The item under a point on the screen, if a line is there.
QAccessibleInterface* ResultListAccessible::childAt(int x, int y) const
{
    if (!m_list) return nullptr;
    const unsigned hit = m_list->hitTest(m_list->viewport()->mapFromGlobal(QPoint(x, y)));
    return hit < unsigned(m_list->count()) ? child(int(hit)) : nullptr;
}

// The caret's item while the list has the focus.
QAccessibleInterface* ResultListAccessible::focusChild() const
{
    if (!m_list || !m_list->hasFocus()) return nullptr;
    return child(m_list->caret());
}

// The list as a table, beside what the widget offers.
void* ResultListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The list has no caption.
QAccessibleInterface* ResultListAccessible::caption() const
{
    return nullptr;
}

// The list has no summary.
QAccessibleInterface* ResultListAccessible::summary() const
{
    return nullptr;
}

// The item of a row in the one column.
QAccessibleInterface* ResultListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

// One cell a selected line.
int ResultListAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

// The items of the selected lines; made only when a tool asks for them.
QList<QAccessibleInterface*> ResultListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) cells.append(child(row));
    return cells;
}

// The one column has no heading.
QString ResultListAccessible::columnDescription(int) const
{
    return QString();
}

// Rows have no headings.
QString ResultListAccessible::rowDescription(int) const
{
    return QString();
}

// Lines are selected, never the column.
int ResultListAccessible::selectedColumnCount() const
{
    return 0;
}

// The selected lines, counted as they change.
int ResultListAccessible::selectedRowCount() const
{
    return m_list ? m_list->selectedCount() : 0;
}

// Paths make one column.
int ResultListAccessible::columnCount() const
{
    return 1;
}

// One row a line.
int ResultListAccessible::rowCount() const
{
    return childCount();
}

// Lines are selected, never the column.
QList<int> ResultListAccessible::selectedColumns() const
{
    return QList<int>();
}

// The selected lines' indexes, found when a tool asks.
QList<int> ResultListAccessible::selectedRows() const
{
    QList<int> rows;
    const int selected = selectedRowCount();
    rows.reserve(selected);
    for (int i = 0; rows.size() < selected && i < m_list->count(); i++) {
        if (m_list->isSelected(i)) rows.append(i);
    }
    return rows;
}

// Lines are selected, never the column.
bool ResultListAccessible::isColumnSelected(int) const
{
    return false;
}

// Whether a line is selected.
bool ResultListAccessible::isRowSelected(int row) const
{
    return m_list && m_list->isSelected(row);
}

// A tool selects a line as the user's click does.
bool ResultListAccessible::selectRow(int row)
{
    return setRowSelected(row, true);
}

// Lines are selected, never the column.
bool ResultListAccessible::selectColumn(int)
{
    return false;
}

// A tool deselects a line as the user's click does.
bool ResultListAccessible::unselectRow(int row)
{
    return setRowSelected(row, false);
}

// Lines are selected, never the column.
bool ResultListAccessible::unselectColumn(int)
{
    return false;
}

// The list tells of lines removed or of all of them changed: the items
// made so far go, as an item names its line by index.
void ResultListAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    forgetItems();
}

// Sets a line's selection as the user's toggle does, telling the program;
// false for a non-line.
bool ResultListAccessible::setRowSelected(int row, bool on)
{
    if (!m_list || row < 0 || row >= m_list->count()) return false;
    if (m_list->isSelected(row) != on) m_list->toggleByUser(row);
    return true;
}

// Deletes every item made so far; tools that kept one find its id gone.
void ResultListAccessible::forgetItems()
{
    for (QAccessible::Id id : std::as_const(m_items)) QAccessible::deleteAccessibleInterface(id);
    m_items.clear();
}

ResultItemAccessible::ResultItemAccessible(ResultList* list, int index)
    : m_list(list)
    , m_index(index)
{
}

// Valid while its line is there.
bool ResultItemAccessible::isValid() const
{
    return m_index < m_list->count();
}

// Lines are no objects of their own.
QObject* ResultItemAccessible::object() const
{
    return nullptr;
}

// The list's window.
QWindow* ResultItemAccessible::window() const
{
    return m_list->window()->windowHandle();
}

// Lines have no parts.
QAccessibleInterface* ResultItemAccessible::childAt(int, int) const
{
    return nullptr;
}

// The list's interface.
QAccessibleInterface* ResultItemAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_list);
}

// Lines have no parts.
QAccessibleInterface* ResultItemAccessible::child(int) const
{
    return nullptr;
}

// Lines have no parts.
int ResultItemAccessible::childCount() const
{
    return 0;
}

// Lines have no parts.
int ResultItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

// The name is the line's text.
QString ResultItemAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid()) return QString();
    return m_list->lineString(m_index);
}

// Tools cannot change a line.
void ResultItemAccessible::setText(QAccessible::Text, const QString&)
{
}

// The line's rectangle on the screen.
QRect ResultItemAccessible::rect() const
{
    if (!isValid()) return QRect();
    const QRect line = m_list->lineRect(m_index);
    return QRect(m_list->viewport()->mapToGlobal(line.topLeft()), line.size());
}

// Every line is a list item.
QAccessible::Role ResultItemAccessible::role() const
{
    return QAccessible::ListItem;
}

// Selectable, selected, focused (the caret in the focused list) and offscreen when out of view.
QAccessible::State ResultItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = m_list->isSelected(m_index);
    state.focusable = true;
    state.focused = m_index == m_list->caret() && m_list->hasFocus();
    state.offscreen = !m_list->lineRect(m_index).intersects(m_list->viewport()->rect());
    return state;
}

// Items offer actions, and are cells of the list as a table.
void* ResultItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

// Toggling the selection and moving the caret.
QStringList ResultItemAccessible::actionNames() const
{
    if (!isValid()) return QStringList();
    return QStringList{ toggleAction(), setFocusAction() };
}

// Toggling is the user's toggle, as a click; focusing moves the caret there.
void ResultItemAccessible::doAction(const QString& actionName)
{
    if (!isValid()) return;
    // The program may remove lines on hearing of the toggle, and this item
    // goes with them: nothing of it is read after the list is called.
    ResultList* list = m_list;
    const int index = m_index;
    if (actionName == toggleAction()) {
        list->toggleByUser(index);
    } else if (actionName == setFocusAction()) {
        list->setFocus();
        list->setCaret(index);
    }
}

// The key that toggles as the action does.
QStringList ResultItemAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == toggleAction()) return QStringList{ QStringLiteral("Space") };
    return QStringList();
}

// Whether the line is selected.
bool ResultItemAccessible::isSelected() const
{
    return isValid() && m_list->isSelected(m_index);
}

// The column has no heading.
QList<QAccessibleInterface*> ResultItemAccessible::columnHeaderCells() const
{
    return QList<QAccessibleInterface*>();
}

// Rows have no headings.
QList<QAccessibleInterface*> ResultItemAccessible::rowHeaderCells() const
{
    return QList<QAccessibleInterface*>();
}

// Every line is in the one column.
int ResultItemAccessible::columnIndex() const
{
    return 0;
}

// The row is the line.
int ResultItemAccessible::rowIndex() const
{
    return m_index;
}

// A cell spans one column.
int ResultItemAccessible::columnExtent() const
{
    return 1;
}

// A cell spans one row.
int ResultItemAccessible::rowExtent() const
{
    return 1;
}

// The list as a table.
QAccessibleInterface* ResultItemAccessible::table() const
{
    return parent();
}
