#include "History.h"
#include "CoreState.h"
#include "Status.h"
#include <string.h>

int ReadFolderText(char* out)
{
    int length = port->folderText(out, PathCapacity);
    if (length >= 0 && length < port->rules.folderTextLimit) return length;
    out[0] = 0;
    return -1;
}

void PushHistory(const char* folder)
{
    int match = port->historyFind(folder);
    if (match == 0) return;
    if (match > 0) port->historyRemove(match);
    port->historyInsert(0, folder);
    size_t length = strlen(folder);
    if (length >= sizeof(core->refreshText)) return;
    memcpy(core->refreshText, folder, length + 1);
    port->postFolderText(1);
}

void FolderListOpened()
{
    // A text that does not fit is not kept cut: the Shift-pick then restores nothing.
    ReadFolderText(core->refreshText);
}

void FolderListClosed()
{
    int current = port->historyCurrent();
    if (current < 0) return;
    if (port->shiftDown()) {
        port->historyRemove(current);
        port->postFolderText(2);
        return;
    }
    if (current != 0) UpdateStatus(StatusReset);
}

void ChooseSearchFolder(int preselect)
{
    if (!port->chooseFolder(preselect, core->dialogFolder, port->rules.folderTextLimit)) return;
    port->setFolderText(core->dialogFolder);
    UpdateStatus(StatusReset);
}

const char* DialogStartFolder()
{
    return ReadFolderText(core->dialogFolder) > 0 ? core->dialogFolder : nullptr;
}

void DropFolder(const char* path, int length)
{
    // A path too long for the folder text is ignored: a cut copy would name
    // another folder.
    if (length <= 0 || length >= port->rules.folderTextLimit) return;
    if (port->pathKind(path) == PathFolder) port->setFolderText(path);
}

void FolderTextRefresh(int passes)
{
    // Long work that started while the refresh was queued has read the
    // folder text it works on; the text it refreshes is an older one.
    if (core->busy != Idle) return;
    if (passes > 0) {
        port->postFolderText(passes - 1);
        return;
    }
    port->setFolderText(core->refreshText);
}
