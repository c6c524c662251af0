// The Linux shell's settings file on arbitrary places and contents: a
// regular file, through a link or not, reads back as its first bytes and is
// written whole; any other place (a FIFO, a folder, a device, a link that
// leads nowhere) reads as no file at once and is left as it was. The input's
// first byte picks the place, its second the size read, the rest is the
// file's content and then the bytes saved.
#include <QByteArray>
#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdlib.h>
#include <string>
#include "SettingsFile.h"
#include "FuzzSupport.h"

namespace {

enum Place { RegularFile, LinkToFile, Fifo, Folder, LinkToDevice, DanglingLink, PlaceCount };

std::string scratch;

std::string ReadAll(const std::string& path)
{
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return "<none>";
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0) text.append(buffer, (size_t)got);
    close(fd);
    return text;
}

void WriteAll(const std::string& path, const uint8_t* data, size_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(write(fd, data, size) == (ssize_t)size);
    close(fd);
}

// Removes the scratch folder and what the last run left in it, when the
// fuzzer ends.
void RemoveScratch()
{
    if (DIR* folder = opendir(scratch.c_str())) {
        while (struct dirent* entry = readdir(folder)) {
            std::string path = scratch + "/" + entry->d_name;
            if (unlink(path.c_str()) != 0) rmdir(path.c_str());
        }
        closedir(folder);
    }
    rmdir(scratch.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    if (scratch.empty()) {
        char pattern[] = "/tmp/qxsettingsfuzzXXXXXX";
        FUZZ_CHECK(mkdtemp(pattern) != NULL);
        scratch = pattern;
        atexit(RemoveScratch);
    }
    Place place = (Place)(data[0] % PlaceCount);
    int readSize = data[1];
    const uint8_t* rest = data + 2;
    size_t restSize = size - 2;
    size_t contentSize = restSize / 2;
    const std::string path = scratch + "/Quarnevix.qnf";
    const std::string target = scratch + "/target.qnf";
    unlink(path.c_str());
    rmdir(path.c_str());
    unlink(target.c_str());
    switch (place) {
    case RegularFile: WriteAll(path, rest, contentSize); break;
    case LinkToFile:
        WriteAll(target, rest, contentSize);
        FUZZ_CHECK(symlink(target.c_str(), path.c_str()) == 0);
        break;
    case Fifo: FUZZ_CHECK(mkfifo(path.c_str(), 0644) == 0); break;
    case Folder: FUZZ_CHECK(mkdir(path.c_str(), 0755) == 0); break;
    case LinkToDevice: FUZZ_CHECK(symlink("/dev/zero", path.c_str()) == 0); break;
    case DanglingLink: FUZZ_CHECK(symlink(target.c_str(), path.c_str()) == 0); break;
    case PlaceCount: break;
    }
    UseSettingsFile(QByteArray(path.c_str()));
    bool isFile = place == RegularFile || place == LinkToFile;

    // Read: the first bytes of a file, nothing from anything else.
    uint8_t* buffer = (uint8_t*)malloc((size_t)readSize + 1);
    int count = ReadSettingsFile(buffer, readSize);
    if (isFile) {
        size_t expected = contentSize < (size_t)readSize ? contentSize : (size_t)readSize;
        FUZZ_CHECK(count == (int)expected && memcmp(buffer, rest, expected) == 0);
    } else {
        FUZZ_CHECK(count == -1);
    }
    free(buffer);

    // Write: a file is replaced whole, and a link stays a link to it; any
    // other place is left as it was, and a dangling link makes no file.
    const uint8_t* saved = rest + contentSize;
    int savedSize = (int)(restSize - contentSize);
    int written = WriteSettingsFile(saved, savedSize);
    struct stat st;
    FUZZ_CHECK(lstat(path.c_str(), &st) == 0);
    switch (place) {
    case RegularFile:
        FUZZ_CHECK(written == 1 && S_ISREG(st.st_mode));
        FUZZ_CHECK(ReadAll(path) == std::string((const char*)saved, (size_t)savedSize));
        break;
    case LinkToFile:
        FUZZ_CHECK(written == 1 && S_ISLNK(st.st_mode));
        FUZZ_CHECK(ReadAll(target) == std::string((const char*)saved, (size_t)savedSize));
        break;
    case Fifo: FUZZ_CHECK(written == 0 && S_ISFIFO(st.st_mode)); break;
    case Folder: FUZZ_CHECK(written == 0 && S_ISDIR(st.st_mode)); break;
    case LinkToDevice: FUZZ_CHECK(written == 0 && S_ISLNK(st.st_mode)); break;
    case DanglingLink:
        FUZZ_CHECK(written == 0 && S_ISLNK(st.st_mode) && access(target.c_str(), F_OK) != 0);
        break;
    case PlaceCount: break;
    }
    // Nothing stray beside it.
    FUZZ_CHECK(access((path + ".tmp").c_str(), F_OK) != 0);
    return 0;
}
