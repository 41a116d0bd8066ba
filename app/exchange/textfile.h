// The program's own text geometry files ("TEXTVRK1" and its variants), plain point lists, and the small text-file
// routines that every exchange writer and reader shares.
//
// A text geometry file carries each user layer's nodes with their edges, its facets with their colours and its
// plain and spline objects, as tab-separated lines ending with a carriage return, closed by the byte 26. The reader
// accepts CR, LF or CR LF line ends and reports the first breach of the grammar as "Error (N) on char C of line L".
// A point list is any text whose lines hold three numbers; its points become lone nodes of the current layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// opened. With read given, how many bytes the file gave.
bool Txt_ReadHead(const FSRef* ref, char* buffer, int size, uint32_t* read = nullptr);
// The exchange writers' report of a file that cannot be created, in status-bar pane 3.
void Txt_ReportCannotCreate(const FSSPEC* spec);
// The spreadsheet reports (quantities, face areas): asks for a text file in the save panel (prompt and proposed
// name by string number); "" when the user cancelled.
std::string Txt_AskReportPath(int promptString, int nameString);
// Writes the report whole (type 'TEXT', creator 'XCEL'); false after the "Cannot create" message. The report is
// given in UTF-8 and written in Mac Roman, the spreadsheets' old form, when that holds every letter; one that names
// a document or a user in letters beyond it is written in UTF-8, after the byte order mark that tells spreadsheets so.
bool Txt_WriteReport(const std::string& path, const std::string& utf8Text);
// The bytes Txt_WriteReport writes for a report.
std::string Txt_ReportBytes(const std::string& utf8Text);

// Lines gathered in memory and written in large blocks, for writers of millions of short lines. Numbers are
// formatted as printf's "%f" (fixed, six decimals) and "%d" would write them. A mark taken since the last flush
// can be returned to, dropping what followed it; flushes happen only in MaybeFlush, Flush and the destructor.
class TxtOut {
public:
    explicit TxtOut(FILEHANDLE file) : file_(file), buffer_(kBlock + kRoom) {}
    ~TxtOut() { Flush(); }
    TxtOut(const TxtOut&) = delete;
    TxtOut& operator=(const TxtOut&) = delete;

    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    TxtOut& Text(const char* text);
    TxtOut& Char(char c)
    {
        *Room(1) = c;
        ++used_;
        return *this;
    }
    TxtOut& Fixed6(double value);
    TxtOut& Int(long long value);
    size_t Mark() const { return used_; }
    void Rewind(size_t mark) { used_ = mark < used_ ? mark : used_; }
    void MaybeFlush()
    {
        if (used_ >= kBlock)
            Flush();
    }
    bool Flush();
    bool ok() const { return ok_; }

private:
    static constexpr size_t kBlock = 1 << 20;
    static constexpr size_t kRoom = 1 << 12;
    // Room for n more bytes at the end of what is gathered.
    char* Room(size_t n)
    {
        if (used_ + n > buffer_.size())
            buffer_.resize(used_ + n + kRoom);
        return buffer_.data() + used_;
    }
    FILEHANDLE file_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    bool ok_ = true;
};

// Text geometry files.
bool Txt_Accept(const FSRef* ref);
// 1 when read; -1 when the file is a text model damaged past its header, the user told where (what came before
// the damage is read when the damage falls between two sections, and the answer is 1 then); 0 otherwise.
int Txt_Read(const FSRef* ref);
int Txt_WriteMAC(const FSSPEC* spec);
int Txt_Write(FILEHANDLE file);

// Point lists.
bool Txt_AcceptGeo(const FSRef* ref);
int Txt_ReadGeo(const FSRef* ref);
// Tells the user that a reader left out `count` points of the file whose coordinates are not finite numbers within
// the model's range, the first on line `firstLine`; the rest of the file was read.
void Txt_TellPointsRefused(const FSRef* ref, int count, int firstLine);

// The line's shape test of point lists: exactly three fields separated by one tab or runs of blanks, ending at the
// line end (CR, LF or the end of the text). `end` receives the position of the line end.
bool Txt_IsPointLine(const char* line, const char* limit, const char** end);
