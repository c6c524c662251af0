// The folder text with its history: an editable combo box whose entries keep
// the exact bytes of their folders, also bytes that are not valid UTF-8.
#pragma once
#include <QByteArray>
#include <QComboBox>
#include <functional>

class FolderCombo : public QComboBox {
public:
    explicit FolderCombo(QWidget* parent = nullptr);

    // The folder text's bytes: those last set or picked while the field still
    // shows them, else what the user typed in the locale's encoding.
    QByteArray folderBytes() const;
    void setFolderBytes(const QByteArray& bytes);

    // The history, newest entry first; found by the exact bytes, as the
    // file system tells folders apart.
    int findBytes(const QByteArray& bytes) const;
    void insertBytes(int index, const QByteArray& bytes);
    QByteArray bytesAt(int index) const;

    // The entry highlighted in the open list, or the current one when closed.
    int highlightedIndex() const;

    // Called when the history list opens and just before it closes.
    std::function<void()> onListOpens;
    std::function<void()> onListCloses;

    void showPopup() override;
    void hidePopup() override;

private:
    QByteArray shownBytes;      // the bytes behind the field's text while it shows them
    QString shownText;
    bool listOpen = false;
};
