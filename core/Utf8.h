// Reading UTF-8 one sequence at a time, for the visible form of names and
// for the shells that convert the core's texts. Plain C++ without windows.h.
#pragma once

// The length of the UTF-8 sequence at p (at most left bytes, at least one)
// and its code point in *code; 0 when the bytes there are not one: a stray
// continuation byte, a cut sequence, an overlong form, a code point beyond
// U+10FFFF, or that of a surrogate unless surrogates is set (the form in
// which UTF-16's lone surrogates are carried).
int DecodeUtf8(const unsigned char* p, int left, unsigned* code, int surrogates);
