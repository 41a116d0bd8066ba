// The program's own text geometry files ("TEXTVRK1" and its variants), plain point lists, and the small text-file
// routines that every exchange writer and reader shares.
//
// A text geometry file carries each user layer's nodes with their edges, its facets with their colours and its
// plain and spline objects, as tab-separated lines ending with a carriage return, closed by the byte 26. The reader
// accepts CR, LF or CR LF line ends and reports the first breach of the grammar as "Error (N) on char C of line L".
// A point list is any text whose lines hold three numbers; its points become lone nodes of the current layer.
#pragma once

#include <cstdint>

#include "windowing/files.h"

// The end-of-line string that Txt_WriteLn appends on request (one character at most).
extern char szEol[2];

// Writes the string's bytes and, with eol 1, szEol. 1 when every byte was written.
int Txt_WriteLn(FILEHANDLE file, const char* text, int eol);
// Creates (or opens and rewinds) a text file with the program's creator; reports a failure. 1 with *out set.
int Txt_Write_CreateFile(FILEHANDLE* out, const FSSPEC* spec);
// Reads the next line (at most length bytes) from the file's position into buffer (length + 1 bytes). The line
// keeps its end character and is terminated after it; the position moves past it and past one LF that follows.
// Null when no line end lies within the bytes read.
char* Txt_ReadReadAnyText(char* buffer, int length, FILEHANDLE file);

// Formats one line (at most 499 bytes; the format carries its own line end) and writes it with Txt_WriteLn.
int Txt_WriteFormat(FILEHANDLE file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The first bytes of a file (at most size - 1, the rest zeroed), for the content tests; false when it cannot be
// opened.
bool Txt_ReadHead(const FSRef* ref, char* buffer, int size);
// The exchange writers' report of a file that cannot be created, in status-bar pane 3.
void Txt_ReportCannotCreate(const FSSPEC* spec);

// Text geometry files.
bool Txt_Accept(const FSRef* ref);
int Txt_Read(const FSRef* ref);
int Txt_WriteMAC(const FSSPEC* spec);
int Txt_Write(FILEHANDLE file);

// Point lists.
bool Txt_AcceptGeo(const FSRef* ref);
int Txt_ReadGeo(const FSRef* ref);

// The line's shape test of point lists: exactly three fields separated by one tab or runs of blanks, ending at the
// line end (CR, LF or the end of the text). `end` receives the position of the line end.
bool Txt_IsPointLine(const char* line, const char* limit, const char** end);
