// The folder-times tooltip of the result list: one tool, renewed per line.
#pragma once

// Creates the tooltip control and fills the tool record, without a tool yet.
void CreateTimesTip();

// Unregisters the tool, if one is registered.
void RemoveTimesTool();

// Registers the tool for line index with text, the times of its folder.
void AddTimesTool(int index, const char* text);

// Lets the control show tips (on 1) or keeps it silent (on 0).
void ActivateTimesTip(int on);
