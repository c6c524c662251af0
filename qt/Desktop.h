// The Linux desktop around the program: opening folders and pages with the
// desktop's default handlers, the file manager over D-Bus, the clipboard.
#pragma once
#include <QByteArray>
#include <QList>
#include <QUrl>
#include <functional>

// A file URL for a path's exact bytes: bytes that are not UTF-8 stay
// percent-encoded as they are.
QUrl FileUrl(const QByteArray& path);

// Opens a folder with the desktop's default handler; false when nothing
// could be started to open it (no xdg-open, no file manager).
bool OpenWithDesktop(const QByteArray& path);

// Shows the folder selected in the file manager (org.freedesktop.FileManager1
// ShowItems); where no file manager answers, opens its parent folder instead.
// notOpened is called, later, when neither could be done.
void RevealInFileManager(const QByteArray& path, const std::function<void()>& notOpened);

// The file URL of a path's exact bytes, percent-encoded: every byte but
// ASCII letters, digits, "-._~" and '/' as %XX.
QByteArray FileUriBytes(const QByteArray& path);

// Puts the copied text (UTF-8) on the clipboard, and beside it, when there
// are any, the folders' exact paths as text/uri-list.
void SetClipboardBytes(const char* text, int length, const QList<QByteArray>& paths);

// A file or folder of the program's own, relative to the program's data: in
// the program's folder (a build, or a portable copy), else in the installed
// share folder; empty when neither holds it.
QString ProgramDataPath(const QString& relative);

// The help pages' first page, by ProgramDataPath; empty when it is not there.
QString HelpIndexPath();
