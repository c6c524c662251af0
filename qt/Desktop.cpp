/*
 * Turns exact path bytes into file URLs and hands them to the desktop's URL handler, the file
 * manager on the session bus, or the clipboard. FileUriBytes does the encoding for all three, so a
 * name that isn't UTF-8 survives. The program's own files are looked up on disk instead.
 */
#include "Desktop.h"
#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

QByteArray FileUriBytes(const QByteArray& path)
{
    return "file://" + path.toPercentEncoding("/");
}

QUrl FileUrl(const QByteArray& path)
{
    return QUrl::fromEncoded(FileUriBytes(path));
}

bool OpenWithDesktop(const QByteArray& path)
{
    return QDesktopServices::openUrl(FileUrl(path));
}

// The folder that holds path; "/" for a folder right below the root.
static QByteArray ParentOf(const QByteArray& path)
{
    int slash = path.lastIndexOf('/');
    // "/home/x" has its last slash at 5, which leaves "/home".
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

void RevealInFileManager(const QByteArray& path, const std::function<void()>& notOpened)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (!OpenWithDesktop(ParentOf(path))) notOpened();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList(QString::fromLatin1(FileUrl(path).toEncoded())) << QString();
    // Asked without waiting: a file manager that starts slowly does not hold the window.
    QDBusPendingCallWatcher* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The reply arrives after this function has returned, so path and notOpened are captured by
    // value. The watcher has no parent and must delete itself.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path, notOpened](QDBusPendingCallWatcher* done) {
        if (done->isError() && !OpenWithDesktop(ParentOf(path))) notOpened();
        done->deleteLater();
    });
}

void SetClipboardBytes(const char* text, int length, const QList<QByteArray>& paths)
{
    QMimeData* data = new QMimeData;
    if (!paths.isEmpty()) {
        // One URI a line, each ended by CR LF, as text/uri-list has them.
        QByteArray uris;
        for (const QByteArray& path : paths) uris += FileUriBytes(path) + "\r\n";
        data->setData("text/uri-list", uris);
    }
    data->setText(QString::fromUtf8(text, length));
    // The clipboard takes ownership of data, so it isn't deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

QString ProgramDataPath(const QString& relative)
{
    QString programFolder = QCoreApplication::applicationDirPath();
    // The program's own folder comes first, so a build uses its own data even beside an installed
    // share folder.
    for (const QString& candidate : { programFolder + "/" + relative,
                                      programFolder + "/../share/quarnevix/" + relative }) {
        if (QFileInfo::exists(candidate)) return QFileInfo(candidate).canonicalFilePath();
    }
    return QString();
}

QString HelpIndexPath()
{
    QString index = ProgramDataPath("help/index.html");
    // An empty index is no file either, so a failed lookup also ends as an empty string.
    return QFileInfo(index).isFile() ? index : QString();
}
