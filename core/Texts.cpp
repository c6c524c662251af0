#include "Texts.h"
#include "CoreState.h"
#include "Decimal.h"

enum {
    AboutTextSize = 160     // the About text with CR LF breaks and the longest trash name
};

const char* AboutText()
{
    static char text[AboutTextSize];
    const char* lineBreak = port->rules.lineBreak;
    char* out = AppendText(text, PROGRAM_NAME " version " APP_VERSION_TEXT);
    out = AppendText(out, lineBreak);
    out = AppendText(out, lineBreak);
    out = AppendText(out, "Finds the empty folders under a folder and deletes them,");
    out = AppendText(out, lineBreak);
    out = AppendText(out, "into the ");
    out = AppendText(out, port->rules.trashName);
    out = AppendText(out, " or for good.");
    *out = 0;
    return text;
}

const char* FolderDialogTitle()
{
    if (port->rules.textsInUtf8)
        return "\xE6\xA4\x9C\xE7\xB4\xA2\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x83\xBC";
    return "\x8C\x9F\x8D\xF5\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B";
}
