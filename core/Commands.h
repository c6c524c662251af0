// The program's command table, the options behind the check boxes and the
// Set'g menu, and what the Edit and Set'g menus show when they open.
#pragma once

// Notification codes the command table looks at, as the Win32 controls send
// them; the other shells send the same codes.
enum {
    NotifyClicked = 0,          // a button, a check box or a menu item
    NotifySelectionChanged = 1, // the result list's selection changed
    NotifyListOpens = 7,        // the folder history's list drops down
    NotifyListCloses = 8        // and closes again
};

// Carries out a command that the busy gate let through. arg is the check
// box's state for the two check boxes, the right-button mark (1) for a menu
// command. 0 when the command is none of the program's: the shell passes it on.
int CarryOutCommand(unsigned id, int code, int arg);

// 1 when the Edit menu's items are enabled: the list has lines.
int EditItemsEnabled();

// Reduces the three Set'g options to bit 0 and applies Top Most again, as the
// Set'g menu opens; OptionTicked then gives each item's tick.
void PrepareSetgMenu();

// 1 when the Set'g option at index (0 Top Most, 1 Recycle, 2 Tip Time) is on.
int OptionTicked(int index);
