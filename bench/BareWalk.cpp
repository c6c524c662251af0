// The reference walk of the benchmark: the program's post-order depth-first
// FindFirstFileA/FindNextFileA walk with the same rules (dot entries, the
// 348-byte path limit, a name ending in a dot or a blank counted but never
// entered, a listing that breaks off never counts as empty),
// in one path buffer, with no window, no message pump and no list. It counts
// what the program would list.
//
//   qx_bare_walk <folder> <result file>
//
// The result file receives "found=N scanned=N walk_ms=T".
#include <windows.h>
#include <stdio.h>
#include <string.h>

enum { PathBufferSize = 352, PathLimit = 348 };

static char pathBuffer[PathBufferSize];
static WIN32_FIND_DATAA findData;
static unsigned foundCount;
static unsigned scannedCount;

static int IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Walks the folder in pathBuffer (end bytes) and counts it when it is empty.
static void WalkFolder(int end)
{
    char* path = pathBuffer;
    path[end] = '\\';
    path[end + 1] = '*';
    path[end + 2] = 0;
    path[end + 3] = 0;
    HANDLE find = FindFirstFileA(path, &findData);
    if (find == INVALID_HANDLE_VALUE) {
        path[end] = 0;
        return;
    }
    unsigned entries = 0;
    do {
        const char* name = findData.cFileName;
        if (findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (IsDotEntry(name)) continue;
            int length = lstrlenA(name);
            if (end + length >= PathLimit || name[length - 1] == '.' || name[length - 1] == ' ') {
                entries++;
                continue;
            }
            memcpy(path + end + 1, name, length + 1);
            WalkFolder(end + 1 + length);
        }
        entries++;
    } while (FindNextFileA(find, &findData));
    BOOL complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    path[end] = 0;
    scannedCount++;
    if (complete && entries == 0) foundCount++;
}

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    int length = lstrlenA(argv[1]);
    if (length <= 0 || length >= 260) return 2;
    memcpy(pathBuffer, argv[1], length + 1);
    LARGE_INTEGER frequency, start, stop;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    WalkFolder(length == 3 ? 2 : length);
    QueryPerformanceCounter(&stop);
    double ms = (double)(stop.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
    FILE* out = fopen(argv[2], "w");
    if (!out) return 1;
    fprintf(out, "found=%u scanned=%u walk_ms=%.3f\n", foundCount, scannedCount, ms);
    fclose(out);
    return 0;
}
