#include "Desktop.h"
#include "CoreState.h"
#include "DisplayText.h"
#include <string.h>

// A line's bytes as copying reads them; a transient buffer.
static char lineBytes[PathCapacity];

// The length of line i on the clipboard, in the rules' form: its text, or
// with visible names the visible form of its bytes (left in lineBytes).
// Negative when there is no such line.
static int ClipboardLineLength(int i)
{
    if (!port->rules.visibleNames) return port->listTextLength(i);
    int length = port->listText(i, lineBytes, PathCapacity);
    return length < 0 ? length : DisplayTextLength(lineBytes, length);
}

// Writes line i at block (room bytes left, a NUL included) in the rules'
// form, and hands its exact bytes to the shell too; returns the length
// written, 0 when the line is empty, gone or does not fit what is left.
static int WriteClipboardLine(int i, char* block, int room)
{
    if (!port->rules.visibleNames) return port->listText(i, block, room);
    int length = port->listText(i, lineBytes, PathCapacity);
    if (length <= 0) return 0;
    int written = WriteDisplayText(lineBytes, length, block, room);
    if (written <= 0) return 0;
    if (port->addClipboardPath) port->addClipboardPath(lineBytes, length);
    return written;
}

// Writes lines first to last into block (size bytes, zeroed), the line break
// between them; returns the length written. A line that no longer fits what
// is left of the block is left out, so the text ends inside the block.
static int WriteLines(char* block, int size, int first, int last)
{
    const char* lineBreak = port->rules.lineBreak;
    int breakLength = port->rules.lineBreakLength;
    int written = 0;
    for (int i = first; i <= last; i++) {
        int length = WriteClipboardLine(i, block + written, size - written);
        if (length <= 0) continue;
        written += length;
        if (i < last && written + breakLength < size) {
            memcpy(block + written, lineBreak, breakLength);
            written += breakLength;
        }
    }
    block[written] = 0;
    return written;
}

void CopyToClipboard(int index)
{
    if (core->resultCount == 0) return;
    // Each line is given its own length plus two bytes: room for a line break
    // and, behind the last line, the NUL.
    long long size = 0;
    int first = index, last = index;
    if (index < 0) {
        int lines = 0;
        for (;; lines++) {
            int length = ClipboardLineLength(lines);
            if (length < 0) break;
            size += length + 2;
        }
        if (size == 0) return;
        first = 0;
        last = lines - 1;
    } else {
        // The line may have changed since the context menu read it: it is
        // copied only if it is no longer than it was then.
        int length = port->listTextLength(index);
        if (length < 0 || length > core->contextLine.length) return;
        size = core->contextLine.length + 2;
        if (port->rules.visibleNames) {
            int shown = ClipboardLineLength(index);
            if (shown < 0) return;
            size = shown + 2;
        }
    }
    if (size > 0x7FFFFFFF) return;
    char* block = port->beginClipboardText((int)size);
    if (!block) return;
    int length = WriteLines(block, (int)size, first, last);
    port->endClipboardText(block, length);
}

void OpenContextFolder()
{
    // The desktop opens whatever the path names by then: a file put in the
    // folder's place must not be run.
    if (port->pathKind(core->contextLine.text) != PathFolder) return;
    port->openFolder(core->contextLine.text);
}

void RevealContextFolder()
{
    port->revealFolder(core->contextLine.text);
}
