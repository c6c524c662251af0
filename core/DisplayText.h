// The visible form of a name's bytes: how the list draws a path, how the
// copied text and the command line's list write it. Bytes that are UTF-8 of
// a character that shows stay as they are; everything else is written as an
// escape that starts with a backslash, so that no two byte strings look the
// same and nothing breaks a line:
//   \\          a backslash
//   \t \n \r    a tab, a line feed, a carriage return
//   \xHH        any other control byte (below 0x20, and 0x7F), and each byte
//               that is not part of valid UTF-8
//   \u{HHHH}    a character that shows as nothing or as a blank (C1
//               controls, format and other invisible characters, spaces
//               other than U+0020, line and paragraph separators,
//               noncharacters), with four to six hex digits
// Hex digits are upper case. Characters that only resemble others (letters
// of other scripts, combining sequences) are left as they are.
#pragma once

enum {
    // The most bytes one byte of a name can take in its visible form.
    DisplayBytesPerByte = 4
};

// The length of the visible form of bytes[0..length).
int DisplayTextLength(const char* bytes, int length);

// Writes the visible form of bytes[0..length) into out (size bytes) and a
// NUL behind it; returns its length, or -1 (out untouched) when it does not
// fit with its NUL.
int WriteDisplayText(const char* bytes, int length, char* out, int size);

// 1 when bytes[0..length) is its own visible form: every byte printable
// ASCII, none a backslash. Such a name needs no copy.
int IsPlainDisplayText(const char* bytes, int length);
