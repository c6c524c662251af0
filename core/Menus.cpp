#include "Menus.h"
#include "Commands.h"
#include "CoreState.h"

const char* const menuTitles[MenuCount] = { "&File", "&Edit", "&Set'g", "&Help", "" };

const MenuItem menuItems[] = {
    { FileMenu, "F&older", IDM_FOLDER, 0 },
    { FileMenu, nullptr, 0, 0 },
    { FileMenu, "E&xit", IDM_EXIT, 0 },
    { EditMenu, "SelRe&v", IDM_SELREV, 0 },
    { EditMenu, "Sel&All", IDM_SELALL, 0 },
    { EditMenu, "SelCl&r", IDM_SELCLR, 0 },
    { EditMenu, "&Copy", IDM_COPY, 0 },
    { SetgMenu, "Top &Most", IDM_TOPMOST, 1 },
    { SetgMenu, "&Recycle", IDM_RECYCLE, 1 },
    { SetgMenu, "&Tip Time", IDM_TIPTIME, 1 },
    { SetgMenu, "Ignore &junk files", IDM_IGNOREJUNK, 1 },
    { SetgMenu, "&Nested folders", IDM_NESTED, 1 },
    { SetgMenu, "Junk &Files...", IDM_JUNKFILES, 0 },
    { HelpMenu, "Hel&p", IDM_HELP, 0 },
    { HelpMenu, "&About", IDM_ABOUT, 0 },
    { ListMenu, "&Open Self", IDM_OPENSELF, 0 },
    { ListMenu, "Open &Folder", IDM_OPENFOLDER, 0 },
    { ListMenu, "&Copy Line", IDM_COPYLINE, 0 },
    { ListMenu, "Cancel (&X)", IDM_CANCEL, 0 },
    { ListMenu, nullptr, 0, 0 },
    { ListMenu, "&Dele Folder", IDM_DELEFOLDER, 0 },
};

const int menuItemCount = (int)(sizeof(menuItems) / sizeof(menuItems[0]));

const MenuItem* MenuItemsOf(int menu, int* count)
{
    int first = 0;
    while (first < menuItemCount && menuItems[first].menu != menu) first++;
    int last = first;
    while (last < menuItemCount && menuItems[last].menu == menu) last++;
    *count = last - first;
    return menuItems + first;
}

// The Set'g options in the order of their items.
static uint32_t SettingsBlock::* const setgOptions[] = {
    &SettingsBlock::topMost, &SettingsBlock::recycle, &SettingsBlock::tipTime, &SettingsBlock::ignoreJunk,
    &SettingsBlock::nested
};

void PrepareMenu(int menu)
{
    if (menu != SetgMenu) return;
    for (uint32_t SettingsBlock::* option : setgOptions) core->settings.*option = (uint32_t)OptionOn(core->settings.*option);
    port->applyTopMost((int)core->settings.topMost);
}

// The state of a Set'g item: ticked while its option is on.
static int SetgItemState(uint32_t option)
{
    return OptionOn(option) ? ItemTicked : 0;
}

int MenuItemState(unsigned id)
{
    switch (id) {
    case IDM_SELREV:
    case IDM_SELALL:
    case IDM_SELCLR:
    case IDM_COPY:
        return core->resultCount == 0 ? ItemGrayed : 0;
    case IDM_TOPMOST: return SetgItemState(core->settings.topMost);
    case IDM_RECYCLE: return SetgItemState(core->settings.recycle);
    case IDM_TIPTIME: return SetgItemState(core->settings.tipTime);
    case IDM_IGNOREJUNK: return SetgItemState(core->settings.ignoreJunk);
    case IDM_NESTED: return SetgItemState(core->settings.nested);
    }
    return 0;
}
