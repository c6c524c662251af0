// The desktop as the core sees it on Linux: the desktop's open and the file
// manager, the clipboard, the folder dialog, the help pages and the About box.
#include "AppState.h"
#include "Desktop.h"
#include "MainWindow.h"
#include "QtPort.h"
#include "../core/PortParts.h"
#include "../core/History.h"
#include "../core/Texts.h"
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <string.h>

// Where nothing could open the folder, the window says so.
static void OpenFolder(const char* path)
{
    if (!OpenWithDesktop(QByteArray(path))) app.window->reportNotOpened();
}

static void RevealFolder(const char* path)
{
    QPointer<MainWindow> window = app.window;
    RevealInFileManager(QByteArray(path), [window] {
        if (window) window->reportNotOpened();
    });
}

// A zeroed block of size bytes for the copied text.
static char* BeginClipboardText(int size)
{
    app.clipboardBlock = QByteArray(size, 0);
    app.clipboardPaths.clear();
    return app.clipboardBlock.data();
}

// Notes the exact path of a line copied in its visible form.
static void AddClipboardPath(const char* path, int length)
{
    app.clipboardPaths.append(QByteArray(path, length));
}

// Hands the block's text and the paths noted to the clipboard.
static void EndClipboardText(char* block, int length)
{
    SetClipboardBytes(block, length, app.clipboardPaths);
    app.clipboardBlock.clear();
    app.clipboardPaths.clear();
}

// The folder dialog at the client corner, on the folder text when asked;
// 1 with the chosen folder's bytes in path.
static int ChooseFolder(int preselect, char* path, int size)
{
    QFileDialog dialog(app.window, QString::fromUtf8(FolderDialogTitle()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const char* folder = preselect ? DialogStartFolder() : nullptr;
    if (folder) dialog.setDirectory(QFile::decodeName(folder));
    app.window->placeDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    QByteArray chosen = QFile::encodeName(dialog.selectedFiles().first());
    if (chosen.isEmpty() || chosen.size() >= size) return 0;
    memcpy(path, chosen.constData(), (size_t)chosen.size() + 1);
    return 1;
}

// Closes the window once the event loop is back.
static void RequestClose()
{
    QTimer::singleShot(0, app.window, [] { app.window->close(); });
}

static void OpenHelp()
{
    QString index = HelpIndexPath();
    if (!index.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(index));
}

// The About box, its title with the version as its text writes it.
static void ShowAbout()
{
    const QString title = QString(ProgramName) + ' ' + APP_VERSION_TEXT;
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromUtf8(AboutText()), QMessageBox::Ok, app.window);
    app.window->placeDialog(&box);
    box.exec();
}

// The junk list's dialog: one name a line, in a text box the user edits;
// 1 with the text when the user chose OK.
static int ShowJunkDialog(char* text, int size)
{
    QDialog dialog(app.window);
    dialog.setWindowTitle(QString::fromUtf8(ShownText(JunkDialogTitle)));
    QVBoxLayout layout(&dialog);
    QLabel intro(QString::fromUtf8(ShownText(JunkDialogText)), &dialog);
    intro.setWordWrap(true);
    QPlainTextEdit names(QString::fromUtf8(text), &dialog);
    names.setLineWrapMode(QPlainTextEdit::NoWrap);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(&buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(&buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(&intro);
    layout.addWidget(&names);
    layout.addWidget(&buttons);
    app.window->placeDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted) return 0;
    QByteArray edited = names.toPlainText().toUtf8();
    if (edited.size() >= size) return 0;
    memcpy(text, edited.constData(), (size_t)edited.size() + 1);
    return 1;
}

void FillDesktopPort(Port* table)
{
    DESKTOP_PORT_ENTRIES(FILL_PORT_ENTRY)
    table->addClipboardPath = AddClipboardPath;
}
