// What assistive tools see of the result list: a multiple-selection list
// whose items are its lines, made only when a tool asks for one.
#pragma once
#include <QAccessibleWidget>
#include <QHash>

class ResultList;

class ResultListAccessible : public QAccessibleWidget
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

    // Called by the list.
    void forgetItems();
    void announceReset();
    void announceCaret();
    void announceSelection(int index);
    void detach();

private:
    ResultList* m_list;
    mutable QHash<int, QAccessible::Id> m_items;   // line index to item id
};

// One line as a list item. It names its line by index: the list drops
// every item when lines go away, so an index always names the line the
// item was made for.
class ResultItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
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

    int index() const { return m_index; }
    const ResultList* list() const { return m_list; }

private:
    ResultList* m_list;
    int m_index;
};
