#include "SettingsLocation.h"
#include <string.h>

int IsSystemFolder(const char* folder)
{
    static const char* const systemRoots[] = {
        "/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/opt",
        "/proc", "/sbin", "/snap", "/sys", "/usr", "/var",
    };
    for (const char* root : systemRoots) {
        size_t length = strlen(root);
        if (strncmp(folder, root, length) == 0 && (folder[length] == 0 || folder[length] == '/')) return 1;
    }
    return 0;
}

// Joins up to three parts into out; 0 (out empty) when they do not fit.
static int Join(char* out, int size, const char* a, const char* b, const char* c)
{
    size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
    if (size <= 0) return 0;
    out[0] = 0;
    if (la + lb + lc >= (size_t)size) return 0;
    memcpy(out, a, la);
    memcpy(out + la, b, lb);
    memcpy(out + la + lb, c, lc + 1);
    return 1;
}

int ChooseSettingsPath(char* out, int size, const char* exeFolder, int fileBeside, int folderWritable,
                       const char* xdgConfigHome, const char* home)
{
    if (exeFolder && exeFolder[0] == '/' && (fileBeside || (folderWritable && !IsSystemFolder(exeFolder))))
        return Join(out, size, exeFolder, "/", SETTINGS_FILE_NAME);
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return Join(out, size, xdgConfigHome, "/quarnevix/", SETTINGS_FILE_NAME);
    if (home && home[0] == '/') return Join(out, size, home, "/.config/quarnevix/", SETTINGS_FILE_NAME);
    if (size > 0) out[0] = 0;
    return 0;
}

int SettingsFolderOf(char* out, int size, const char* settingsPath)
{
    const char* slash = strrchr(settingsPath, '/');
    if (size <= 0) return 0;
    out[0] = 0;
    if (!slash || slash == settingsPath || slash - settingsPath >= size) return 0;
    memcpy(out, settingsPath, (size_t)(slash - settingsPath));
    out[slash - settingsPath] = 0;
    return 1;
}
