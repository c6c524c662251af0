// The desktop as the core sees it on Linux: the desktop's open and the file
// manager, the clipboard, the folder dialog, the help pages, the About box
// and the junk list's dialog.
#include "AppState.h"
#include "Desktop.h"
#include "MainWindow.h"
#include "QtPort.h"
#include "../core/PortParts.h"
#include "../core/DisplayText.h"
#include "../core/History.h"
#include "../core/JunkList.h"
#include "../core/Texts.h"
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QHash>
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

// The junk list's names as the dialog shows them, one a line: each in its
// visible form (core/DisplayText.h), so that a name that is not text shows
// as escapes. shownNames maps a line so shown back to the name's bytes.
static QString ShownJunkNames(const JunkList& list, QHash<QString, QByteArray>* shownNames)
{
    QStringList lines;
    const char* name = list.names;
    for (int i = 0; i < list.count; i++) {
        const int length = int(strlen(name));
        QByteArray shown(DisplayTextLength(name, length) + 1, '\0');
        shown.resize(WriteDisplayText(name, length, shown.data(), int(shown.size())));
        lines.append(QString::fromUtf8(shown));
        if (shown != QByteArray(name, length)) shownNames->insert(lines.last(), QByteArray(name, length));
        name += length + 1;
    }
    return lines.join('\n');
}

// The names the user's text holds: a line left as it was shown stands for
// the name it showed, any other for its UTF-8; empty lines are none. The
// number of the first line the list can't hold (1 for the first), or 0.
static int EditedJunkNames(const QString& text, const QHash<QString, QByteArray>& shownNames, QList<QByteArray>* names)
{
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); i++) {
        QString line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        const QByteArray name = shownNames.value(line, line.toUtf8());
        if (!IsJunkListName(name.constData(), size_t(name.size()))) return i + 1;
        names->append(name);
    }
    return 0;
}

// The junk list's dialog: the names one a line in a text box the user
// edits, a button that puts back the names of a first start, and under the
// names a note on a line the list can't hold, while OK waits for it to be
// put right. 1 with the names, one a line, when the user chose OK.
static int ShowJunkDialog(char* text, int size)
{
    enum {
        NamesShownWide = 50,    // characters the names' box shows across
        NamesShownHigh = 10     // and lines down
    };
    JunkList list;
    ParseJunkList(text, strlen(text), &list);
    QHash<QString, QByteArray> shownNames;

    QDialog dialog(app.window);
    dialog.setWindowTitle(QString::fromUtf8(ShownText(JunkDialogTitle)));
    QVBoxLayout layout(&dialog);
    QLabel intro(QString::fromUtf8(ShownText(JunkDialogText)), &dialog);
    intro.setWordWrap(true);
    QPlainTextEdit names(ShownJunkNames(list, &shownNames), &dialog);
    names.setLineWrapMode(QPlainTextEdit::NoWrap);
    names.setTabChangesFocus(true);
    names.setAccessibleName(dialog.windowTitle());
    const QFontMetrics metrics(names.font());
    names.setMinimumSize(metrics.averageCharWidth() * NamesShownWide, metrics.lineSpacing() * NamesShownHigh);
    intro.setBuddy(&names);
    QLabel note(&dialog);
    note.setObjectName("note");
    note.setWordWrap(true);
    note.hide();
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults,
                             &dialog);
    QObject::connect(&buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(&buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons.button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, &dialog, [&] {
        JunkList defaults;
        SetDefaultJunkList(&defaults);
        shownNames.clear();
        names.setPlainText(ShownJunkNames(defaults, &shownNames));
    });
    // OK takes only names the list can hold.
    QList<QByteArray> edited;
    auto check = [&] {
        edited.clear();
        const int refused = EditedJunkNames(names.toPlainText(), shownNames, &edited);
        QString problem;
        if (refused) problem = Translated(WindowContext, JunkLineRefusedText).arg(refused);
        else if (edited.size() > JunkNamesMax) problem = Translated(WindowContext, JunkTooManyText).arg(int(JunkNamesMax));
        note.setText(problem);
        note.setVisible(!problem.isEmpty());
        buttons.button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
    };
    QObject::connect(&names, &QPlainTextEdit::textChanged, &dialog, check);
    check();
    layout.addWidget(&intro);
    layout.addWidget(&names);
    layout.addWidget(&note);
    layout.addWidget(&buttons);
    names.setFocus();
    app.window->placeDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted) return 0;
    const QByteArray result = edited.join('\n');
    if (result.size() >= size) return 0;
    memcpy(text, result.constData(), size_t(result.size()) + 1);
    return 1;
}

void FillDesktopPort(Port* table)
{
    DESKTOP_PORT_ENTRIES(FILL_PORT_ENTRY)
    table->addClipboardPath = AddClipboardPath;
}
