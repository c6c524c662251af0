// What assistive tools see of the result list: a multiple-selection list
// whose items are its lines, each made only when a tool asks for it. The
// list tells it of changes through Qt's accessibility events.
#pragma once
#include <QAccessibleWidget>
#include <QHash>

class ResultList;

class ResultListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ResultListAccessible(ResultList* list);
    ~ResultListAccessible() override;

    static void install();

    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The list as a table of one column: with it Qt's bridge tells tools
    // that the list manages its items, so they ask for the ones they need
    // instead of walking every line, and they can read the selected rows.
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void forgetItems();
    bool setRowSelected(int row, bool on);

    ResultList* m_list;
    mutable QHash<int, QAccessible::Id> m_items;   // line index to item id
};

// One line as a list item. It names its line by index: the list drops
// every item when lines go away, so an index always names the line the
// item was made for.
class ResultItemAccessible : public QAccessibleInterface,
                             public QAccessibleActionInterface,
                             public QAccessibleTableCellInterface
{
public:
    ResultItemAccessible(ResultList* list, int index);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

    int index() const { return m_index; }
    const ResultList* list() const { return m_list; }

private:
    ResultList* m_list;
    int m_index;
};
