#include "Texts.h"
#include "CoreState.h"
#include "Decimal.h"
#include <string.h>

enum {
    AboutTextSize = 512,    // the About text with CR LF breaks, in a language's words
    PlaceholderDigits = 9   // "%1" to "%9"
};

// The program's own texts that are the same under every platform's rules.
static const char* const fixedTexts[TextCount] = {
    SearchCaption,
    DeleteCaption,
    BusyCaption,
    NotYetText,
    NoFolderText,
    CanceledText,
    "%1 / %2 Folders",
    PROGRAM_NAME " version %1\n\nFinds the empty folders under a folder and deletes them,\ninto the %2 or for good.",
    nullptr,                    // the trash's name is the platform's
    nullptr,                    // the folder dialog's title is Japanese
    "%1 Moved",
    "%1 Folders",
    "Junk Files",
    "With Ignore junk files, a folder that holds nothing but files of these names counts as empty. "
    "One name a line; a name ending in * stands for every name that begins so. Letter case does not matter.",
};

const char* OwnText(int id, const PathRules& rules)
{
    switch (id) {
    case TrashName: return rules.trashName;
    case FolderDialogTitleText:
        if (rules.textsInUtf8)
            return "\xE6\xA4\x9C\xE7\xB4\xA2\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x83\xBC";
        return "\x8C\x9F\x8D\xF5\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B";
    }
    return id >= 0 && id < TextCount && fixedTexts[id] ? fixedTexts[id] : "";
}

const char* ShownText(int id)
{
    const char* text = core->language ? core->language->texts[id] : nullptr;
    return text ? text : OwnText(id, port->rules);
}

const TimesWords& ShownTimesWords()
{
    return core->language ? core->language->times : OwnTimesWords(port->rules.textsInUtf8);
}

int FillText(char* out, int size, const char* text, const char* const values[], int count, const char* lineBreak)
{
    const char* end = out + size - 1;
    char* at = out;
    while (*text && at < end) {
        // A value and a line break go whole, or the text ends before them.
        const int number = text[0] == '%' ? text[1] - '0' : 0;
        const char* whole = nullptr;
        int taken = 1;
        if (number >= 1 && number <= PlaceholderDigits && number <= count) {
            whole = values[number - 1];
            taken = 2;
        } else if (*text == '\n') {
            whole = lineBreak;
        }
        if (whole) {
            if ((int)strlen(whole) > end - at) break;
            at = AppendText(at, whole);
            text += taken;
            continue;
        }
        // One character whole, or nothing of it.
        int length = 1;
        while (((unsigned char)text[length] & 0xC0) == 0x80) length++;
        if (length > end - at) break;
        for (int i = 0; i < length; i++) *at++ = *text++;
    }
    *at = 0;
    return (int)(at - out);
}

const char* AboutText()
{
    static char text[AboutTextSize];
    const char* values[] = { APP_VERSION_TEXT, ShownText(TrashName) };
    FillText(text, AboutTextSize, ShownText(AboutBody), values, 2, port->rules.lineBreak);
    return text;
}

const char* FolderDialogTitle()
{
    return ShownText(FolderDialogTitleText);
}
