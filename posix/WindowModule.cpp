#include "WindowModule.h"
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

// Writes the program's own folder into out: the folder of the file the
// kernel started, whatever name it was started by. 0 when it can't be read.
static int ProgramFolder(char (&out)[PATH_MAX])
{
    ssize_t length = readlink("/proc/self/exe", out, sizeof(out) - 1);
    if (length <= 0 || length >= (ssize_t)sizeof(out) - 1) return 0;
    out[length] = 0;
    char* slash = strrchr(out, '/');
    if (!slash) return 0;
    *slash = 0;
    return 1;
}

// Opens the module at folder/relative/WINDOW_MODULE_FILE; NULL when there is none.
static void* OpenModule(const char* folder, const char* relative)
{
    char path[PATH_MAX];
    int length = snprintf(path, sizeof(path), "%s%s%s/%s", folder, *relative ? "/" : "", relative, WINDOW_MODULE_FILE);
    if (length < 0 || length >= (int)sizeof(path) || access(path, F_OK) != 0) return nullptr;
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

int RunWindowModule(int argc, char** argv)
{
    char folder[PATH_MAX];
    void* module = nullptr;
    if (ProgramFolder(folder)) {
        module = OpenModule(folder, "");
        if (!module) module = OpenModule(folder, INSTALLED_MODULE_FOLDER);
    }
    WindowModuleEntry* entry = module ? (WindowModuleEntry*)dlsym(module, WINDOW_MODULE_ENTRY) : nullptr;
    if (!entry) {
        const char* why = dlerror();
        fprintf(stderr, "quarnevix: the window can't be shown: %s\n", why ? why : WINDOW_MODULE_FILE " not found");
        return 1;
    }
    return entry(argc, argv);
}
