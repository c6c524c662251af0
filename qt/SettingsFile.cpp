#include "SettingsFile.h"
#include "../core/SettingsLocation.h"
#include <QCoreApplication>
#include <QFile>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static QByteArray settingsPath;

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
    settingsPath = path;
}

QByteArray SettingsFilePath()
{
    return settingsPath;
}

void UseSettingsFile(const QByteArray& path)
{
    settingsPath = path;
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

int ReadSettingsFile(uint8_t* buffer, int size)
{
    if (settingsPath.isEmpty()) return -1;
    int fd = open(settingsPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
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
    if (!SettingsFolderOf(folder, sizeof(folder), settingsPath.constData())) return;
    for (char* slash = folder + 1;; slash++) {
        if (*slash != '/' && *slash != 0) continue;
        char kept = *slash;
        *slash = 0;
        mkdir(folder, 0700);
        *slash = kept;
        if (kept == 0) break;
    }
}

// Replaces the file by a complete new one, so that a write that fails half
// way never leaves a damaged file; 0 when that can't be done here.
static int ReplaceWhole(int fd, const uint8_t* data, int size)
{
    struct stat target, link;
    if (fstat(fd, &target) != 0 || !S_ISREG(target.st_mode)) return 0;
    if (lstat(settingsPath.constData(), &link) != 0 || S_ISLNK(link.st_mode)) return 0;
    QByteArray temporary = settingsPath + ".XXXXXX";
    int out = mkstemp(temporary.data());
    if (out < 0) return 0;
    fchmod(out, target.st_mode & 07777);
    int done = WriteAll(out, data, size) && fsync(out) == 0;
    done = close(out) == 0 && done;
    if (done && rename(temporary.constData(), settingsPath.constData()) == 0) return 1;
    unlink(temporary.constData());
    return 0;
}

int WriteSettingsFile(const uint8_t* data, int size)
{
    if (settingsPath.isEmpty()) return 0;
    MakeSettingsFolder();
    // Opened for writing as on Win32: a file that can't be, read-only or in
    // a folder without access, is left as it was.
    int fd = open(settingsPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    if (!ReplaceWhole(fd, data, size)) {
        // A folder where nothing new can be made: the file itself is rewritten.
        if (WriteAll(fd, data, size)) ftruncate(fd, size);
    }
    close(fd);
    return 1;
}
