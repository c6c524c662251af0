// The Linux desktop around the program: opening folders and pages with the
// desktop's default handlers, the file manager over D-Bus, the clipboard.
#pragma once
#include <QByteArray>
#include <QUrl>

// A file URL for a path's exact bytes: bytes that are not UTF-8 stay
// percent-encoded as they are.
QUrl FileUrl(const QByteArray& path);

// Opens a folder with the desktop's default handler.
void OpenWithDesktop(const QByteArray& path);

// Shows the folder selected in the file manager (org.freedesktop.FileManager1
// ShowItems); where no file manager answers, opens its parent folder instead.
void RevealInFileManager(const QByteArray& path);

// Puts text on the clipboard, decoded from the locale's encoding.
void SetClipboardBytes(const char* text, int length);

// The help pages' first page: beside the program, else in the installed
// share folder; empty when neither is there.
QString HelpIndexPath();
