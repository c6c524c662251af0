// The program's menus, once for every shell: the pop-ups of the menu bar in
// order and the result list's context menu, which also stands blank as the
// last of them; and what each item shows when its menu opens.
#pragma once

enum MenuIndex {
    FileMenu,
    EditMenu,
    SetgMenu,
    HelpMenu,
    ListMenu,                   // the result list's context menu
    MenuCount
};

// The menus' titles, "&" before the access key; the context menu's is empty.
extern const char* const menuTitles[MenuCount];

struct MenuItem {
    int menu;                   // a MenuIndex
    const char* text;           // "&" before the access key; NULL: a separator
    unsigned id;                // the Command it gives; 0 for a separator
    int tickable;               // 1: it shows a tick or none
};

// Every item of every menu, menu after menu, each in its order.
extern const MenuItem menuItems[];
extern const int menuItemCount;

// The items of menu in their order: the first, and their count in *count.
const MenuItem* MenuItemsOf(int menu, int* count);

// What an item shows.
enum MenuItemStates {
    ItemGrayed = 1,             // it can't be chosen now
    ItemTicked = 2
};

// Readies a menu that opens: the Set'g menu reduces its options to bit 0
// and applies Top Most again; the others need nothing.
void PrepareMenu(int menu);

// The MenuItemStates of the item that gives command id, as its menu shows
// it now. The Edit items are grayed on an empty list; the Set'g items are
// ticked by their options.
int MenuItemState(unsigned id);
