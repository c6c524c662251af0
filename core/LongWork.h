// The protocol of long work (the search, the deletion walk, the bulk
// selection): the busy state, the message pump between two units of work,
// and the gates that turn commands and close requests into cancellation.
#pragma once

enum {
    CancelPauseMs = 811,        // how long "Canceled" holds the window still
    PaintInterval = 49,         // milliseconds between two paints of long work: just over 20 a second
    ScrollBarPaintEvery = 5     // paints: the scroll bars come along every fifth one
};

// Marks long work as running and holds the painting of the list and status.
void BeginLongWork();

// Marks long work as ended and shows the list, the status and the check boxes.
void EndLongWork();

// Lets the window handle what is waiting, without waiting for anything.
// 1 go on, 0 cancelled ("Canceled" shown for the pause), -1 the program is closing.
int PumpMessages();

// 1 when a command with this notification (Commands.h) is to be carried
// out; during long work it is not, and it asks the work to stop unless it
// only tells of the focus moving.
int AdmitCommand(int notification);

// 1 when a close request may close the window; during long work it is
// refused and asks the work to stop.
int AdmitClose();
