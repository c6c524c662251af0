#include "FolderCombo.h"
#include "../core/PathRules.h"
#include <QAbstractItemView>
#include <QLineEdit>

// Entries keep their folder's bytes in this role; the text shown is decoded.
static const int BytesRole = Qt::UserRole;

FolderCombo::FolderCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);   // Enter adds nothing and searches nothing
    setDuplicatesEnabled(true);
    lineEdit()->setMaxLength(MaxPathLimit);
    // A picked entry shows its own bytes.
    connect(this, &QComboBox::activated, this, [this](int index) {
        shownBytes = bytesAt(index);
        shownText = itemText(index);
    });
}

QByteArray FolderCombo::folderBytes() const
{
    QString text = currentText();
    if (!shownBytes.isNull() && text == shownText) return shownBytes;
    return text.toLocal8Bit();
}

void FolderCombo::setFolderBytes(const QByteArray& bytes)
{
    shownBytes = bytes;
    shownText = QString::fromLocal8Bit(bytes);
    setEditText(shownText);
}

int FolderCombo::findBytes(const QByteArray& bytes) const
{
    for (int i = 0; i < count(); i++)
        if (bytesAt(i) == bytes) return i;
    return -1;
}

void FolderCombo::insertBytes(int index, const QByteArray& bytes)
{
    insertItem(index, QString::fromLocal8Bit(bytes), bytes);
}

QByteArray FolderCombo::bytesAt(int index) const
{
    return itemData(index, BytesRole).toByteArray();
}

int FolderCombo::highlightedIndex() const
{
    if (listOpen && view()->currentIndex().isValid()) return view()->currentIndex().row();
    return currentIndex();
}

void FolderCombo::showPopup()
{
    if (onListOpens) onListOpens();
    listOpen = true;
    QComboBox::showPopup();
}

void FolderCombo::hidePopup()
{
    // The entry highlighted at this moment is the one picked, also when the
    // list closes without a pick.
    if (listOpen && onListCloses) onListCloses();
    listOpen = false;
    QComboBox::hidePopup();
}
