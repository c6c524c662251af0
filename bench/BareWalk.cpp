// The reference walk of the benchmark: the program's post-order depth-first
// walk with the same rules (dot entries, the 348-character path limit, a
// name ending in a dot or a blank counted but never entered, a listing that
// breaks off never counts as empty), in one path buffer, with no window, no
// message pump and no list. It counts what the program would list. It walks
// with the code-page calls FindFirstFileA/FindNextFileA, or with "wide" with
// the calls the program makes, FindFirstFileExW (the basic entry, large
// fetches) and FindNextFileW, in UTF-16 and without converting names.
//
//   qx_bare_walk <folder> <result file> [wide]
//
// The result file receives "found=N scanned=N walk_ms=T".
#include <windows.h>
#include <stdio.h>
#include <string.h>

enum { PathBufferSize = 352, PathLimit = 348 };

static char pathBuffer[PathBufferSize];
static WIN32_FIND_DATAA findData;
static WCHAR widePath[PathBufferSize];
static WIN32_FIND_DATAW wideData;
static unsigned foundCount;
static unsigned scannedCount;

// The listing's calls in either form: the code page's, or UTF-16's as the
// program calls them.
static HANDLE FindFirst(const char* pattern, WIN32_FIND_DATAA* data)
{
    return FindFirstFileA(pattern, data);
}

static HANDLE FindFirst(const WCHAR* pattern, WIN32_FIND_DATAW* data)
{
    return FindFirstFileExW(pattern, FindExInfoBasic, data, FindExSearchNameMatch, NULL, FIND_FIRST_EX_LARGE_FETCH);
}

static BOOL FindNext(HANDLE find, WIN32_FIND_DATAA* data)
{
    return FindNextFileA(find, data);
}

static BOOL FindNext(HANDLE find, WIN32_FIND_DATAW* data)
{
    return FindNextFileW(find, data);
}

template <typename Char>
static int Length(const Char* text)
{
    int length = 0;
    while (text[length]) length++;
    return length;
}

template <typename Char>
static int IsDotEntry(const Char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Walks the folder in path (end characters) and counts it when it is empty.
template <typename Char, typename FindData>
static void WalkFolder(Char* path, FindData* data, int end)
{
    path[end] = '\\';
    path[end + 1] = '*';
    path[end + 2] = 0;
    path[end + 3] = 0;
    HANDLE find = FindFirst(path, data);
    if (find == INVALID_HANDLE_VALUE) {
        path[end] = 0;
        return;
    }
    unsigned entries = 0;
    do {
        const Char* name = data->cFileName;
        if (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (IsDotEntry(name)) continue;
            int length = Length(name);
            if (end + length >= PathLimit || name[length - 1] == '.' || name[length - 1] == ' ') {
                entries++;
                continue;
            }
            memcpy(path + end + 1, name, (length + 1) * sizeof(Char));
            WalkFolder(path, data, end + 1 + length);
        }
        entries++;
    } while (FindNext(find, data));
    BOOL complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    path[end] = 0;
    scannedCount++;
    if (complete && entries == 0) foundCount++;
}

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    int wide = argc > 3 && strcmp(argv[3], "wide") == 0;
    int length = lstrlenA(argv[1]);
    if (length <= 0 || length >= 260) return 2;
    memcpy(pathBuffer, argv[1], length + 1);
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, widePath, PathBufferSize);
    LARGE_INTEGER frequency, start, stop;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int startAt = length == 3 ? 2 : length;
    if (wide) WalkFolder(widePath, &wideData, startAt);
    else WalkFolder(pathBuffer, &findData, startAt);
    QueryPerformanceCounter(&stop);
    double ms = (double)(stop.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
    FILE* out = fopen(argv[2], "w");
    if (!out) return 1;
    fprintf(out, "found=%u scanned=%u walk_ms=%.3f\n", foundCount, scannedCount, ms);
    fclose(out);
    return 0;
}
