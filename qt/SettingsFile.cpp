#include "SettingsFile.h"
#include "AppState.h"
#include "../core/SettingsLocation.h"
#include <QCoreApplication>
#include <QFile>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
    NewFileMode = 0644      // a settings file made new: the user's to write, others' to read
};

void ChooseSettingsFile()
{
    QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath());
    QByteArray beside = folder + "/" SETTINGS_FILE_NAME;
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') {
        struct passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    char path[4096];
    ChooseSettingsPath(path, sizeof(path), folder.constData(), access(beside.constData(), F_OK) == 0,
                       access(folder.constData(), W_OK) == 0, getenv("XDG_CONFIG_HOME"), home);
    app.settingsPath = path;
}

QByteArray SettingsFilePath()
{
    return app.settingsPath;
}

void UseSettingsFile(const QByteArray& path)
{
    app.settingsPath = path;
}

// Writes all of data; 0 when a write fails.
static int WriteAll(int fd, const uint8_t* data, int size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, (size_t)size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return 0;
        data += written;
        size -= (int)written;
    }
    return 1;
}

// Reads up to size bytes of the file at path; negative when it can't be opened.
static int ReadFileAt(const QByteArray& path, uint8_t* buffer, int size)
{
    if (path.isEmpty()) return -1;
    // Only a regular file is read, through a link or not: a FIFO, a device
    // or a folder counts as no file and is never opened, so that nothing can
    // block; the open itself does not wait either, should one appear there
    // in between.
    struct stat st;
    if (stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    int count = 0;
    while (count < size) {
        ssize_t got = read(fd, buffer + count, (size_t)(size - count));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        count += (int)got;
    }
    close(fd);
    return count;
}

// Creates the folders of the configuration path that are missing.
static void MakeSettingsFolder()
{
    char folder[4096];
    if (!SettingsFolderOf(folder, sizeof(folder), app.settingsPath.constData())) return;
    for (char* slash = folder + 1;; slash++) {
        if (*slash != '/' && *slash != 0) continue;
        char kept = *slash;
        *slash = 0;
        mkdir(folder, 0700);
        *slash = kept;
        if (kept == 0) break;
    }
}

// Rewrites the open regular file fd in place, for a folder where nothing new
// can be made; the bytes go first and the file is cut behind them, so that
// it is never empty on the way.
static void RewriteInPlace(int fd, const uint8_t* data, int size)
{
    if (lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, data, size)) return;
    // A file that can't be cut keeps its old tail behind the new bytes; the
    // history's reader takes what it can of it.
    if (ftruncate(fd, size) != 0) return;
}

// Writes the file at path whole: a new file beside it, then renamed over
// it, so that a write that fails half way leaves the old file as it was. An
// existing file must open for writing, as it would be written in place;
// one that can't is left as it was. 0 when it can't be written there.
static int WriteWhole(const char* path, int exists, const uint8_t* data, int size)
{
    int fd = -1;
    struct stat st;
    if (exists) {
        fd = open(path, O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
        if (fd < 0) return 0;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return 0;
        }
    }
    QByteArray temporary = QByteArray(path) + ".XXXXXX";
    int out = mkstemp(temporary.data());
    if (out < 0) {
        // A folder without write access for new files: the file is
        // rewritten in place.
        int opened = fd >= 0;
        if (opened && (errno == EACCES || errno == EPERM)) RewriteInPlace(fd, data, size);
        if (opened) close(fd);
        return opened;
    }
    if (fd >= 0) close(fd);
    mode_t mask = umask(0);
    umask(mask);
    fchmod(out, exists ? st.st_mode & 07777 : NewFileMode & ~mask);
    int done = WriteAll(out, data, size) && fsync(out) == 0;
    done = close(out) == 0 && done;
    if (!done || rename(temporary.constData(), path) != 0) unlink(temporary.constData());
    return 1;
}

// Writes the file at path whole; 0 when it can't be opened for writing.
static int WriteFileAt(const QByteArray& path, const uint8_t* data, int size)
{
    if (path.isEmpty()) return 0;
    // A link the user made stays: the file it leads to is written, and a
    // link that leads nowhere makes no file.
    char target[PATH_MAX];
    struct stat st;
    int isLink = lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
    if (isLink) {
        if (!realpath(path.constData(), target)) return 0;
    } else {
        if ((size_t)path.size() >= sizeof(target)) return 0;
        memcpy(target, path.constData(), (size_t)path.size() + 1);
    }
    int exists = stat(target, &st) == 0;
    // A FIFO, a device or a folder in its place is left alone.
    if (exists && !S_ISREG(st.st_mode)) return 0;
    if (!exists) {
        if (isLink) return 0;
        MakeSettingsFolder();
    }
    return WriteWhole(target, exists, data, size);
}

int ReadSettingsFile(uint8_t* buffer, int size)
{
    return ReadFileAt(app.settingsPath, buffer, size);
}

int WriteSettingsFile(const uint8_t* data, int size)
{
    return WriteFileAt(app.settingsPath, data, size);
}

QByteArray JunkFilePath()
{
    const QByteArray settings = app.settingsPath;
    if (!settings.endsWith(".qnf")) return QByteArray();
    return settings.left(settings.size() - 1) + "j";
}

int ReadJunkFile(uint8_t* buffer, int size)
{
    return ReadFileAt(JunkFilePath(), buffer, size);
}

int WriteJunkFile(const uint8_t* data, int size)
{
    return WriteFileAt(JunkFilePath(), data, size);
}
