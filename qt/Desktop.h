// The Linux desktop around the program: opening folders and pages with the
// desktop's default handlers, the file manager over D-Bus, the clipboard.
#pragma once
#include <QByteArray>
#include <QList>
#include <QUrl>

// A file URL for a path's exact bytes: bytes that are not UTF-8 stay
// percent-encoded as they are.
QUrl FileUrl(const QByteArray& path);

// Opens a folder with the desktop's default handler.
void OpenWithDesktop(const QByteArray& path);

// Shows the folder selected in the file manager (org.freedesktop.FileManager1
// ShowItems); where no file manager answers, opens its parent folder instead.
void RevealInFileManager(const QByteArray& path);

// The file URL of a path's exact bytes, percent-encoded: every byte but
// ASCII letters, digits, "-._~" and '/' as %XX.
QByteArray FileUriBytes(const QByteArray& path);

// Puts the copied text (UTF-8) on the clipboard, and beside it, when there
// are any, the folders' exact paths as text/uri-list.
void SetClipboardBytes(const char* text, int length, const QList<QByteArray>& paths);

// The help pages' first page: beside the program, else in the installed
// share folder; empty when neither is there.
QString HelpIndexPath();
