// The texts between the core and Windows. Windows holds names and window
// texts in UTF-16; the core's texts are UTF-8, in which a lone surrogate (no
// character, but allowed in a Windows name) takes the three bytes its code
// point would, so that every UTF-16 text goes to the core and back exactly.
// Code-page texts, for the settings file and the programs that read only
// them, are made only where every character goes exactly, never by a guess.
#pragma once
#include <windows.h>

enum {
    // The most UTF-8 bytes one UTF-16 unit takes: a unit of a surrogate pair
    // takes two of its character's four.
    Utf8BytesPerUnit = 3,
    // The most bytes one UTF-16 unit takes in an ANSI code page: two in a
    // double-byte one, three in UTF-8.
    CodePageBytesPerUnit = 3,
    // The longest text an exact code-page conversion takes, in UTF-16 units.
    ExactTextUnits = 4096
};

// Writes text[0..length) (UTF-16 units) as UTF-8 into out, which holds size
// bytes, and a NUL behind it; returns its length, or -1 (out empty where it
// has room for that) when it does not fit.
int Utf8FromWide(const WCHAR* text, int length, char* out, int size);

// The length of text[0..length) in UTF-8.
int Utf8Length(const WCHAR* text, int length);

// Writes the UTF-8 text[0..length) as UTF-16 into out, which holds size units,
// and a NUL behind it; returns its length in units, or -1 (out empty) when
// it does not fit or is not a text Utf8FromWide writes.
int WideFromUtf8(const char* text, int length, WCHAR* out, int size);

// The same for a NUL-terminated UTF-8 text.
int WideFromUtf8(const char* text, WCHAR* out, int size);

// The bytes text[0..length) takes in the ANSI code page, as its conversion
// writes it: a character the code page lacks takes the one byte of the '?'
// that stands in for each of its UTF-16 units.
int CodePageLength(const WCHAR* text, int length);

// 1 when text[0..length) takes at most limit bytes in the ANSI code page.
int FitsCodePage(const WCHAR* text, int length, int limit);

// Writes text[0..length) in codePage into out (size bytes) with a NUL behind
// it, only when every character goes exactly: no best fit, no character
// replaced, and the bytes read back as the text. Returns the byte length, or
// -1 (out empty) when a character can't go or the text does not fit.
int ExactCodePageText(UINT codePage, const WCHAR* text, int length, char* out, int size);

// Writes the codePage text[0..length) as UTF-16 into out (size units) with a
// NUL behind it; returns its length, or -1 (out empty) when it holds bytes
// that are no text of that code page or does not fit.
int WideFromCodePage(UINT codePage, const char* text, int length, WCHAR* out, int size);

// A code page 932 text of the program's own (the times tip, the folder
// dialog's title) in UTF-16, from that code page where the system has it,
// else as the ANSI code page reads its bytes.
int WideFromJapanese(const char* text, WCHAR* out, int size);
