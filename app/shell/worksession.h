// Work sessions: the time each operator spends on the document while the program is in front. The running session
// belongs to the current operator; saving the document or changing the operator closes it into the document's
// session table, which travels in the document (chunk "WRK1", read also from the older "WRKT").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WORKINGSESSION {
    double start = 0;    // absolute time (seconds since 1 January 2001) of the session's start
    double resume = 0;   // absolute time of the last activation
    double total = 0;    // seconds in front so far
    char oper[40] = {};  // the operator's name
    bool running = false;  // counting now (the program is in front)
};

struct SESSIONENTRY {
    double start = 0;
    double total = 0;
    char oper[40] = {};
};

extern WORKINGSESSION CurrentWorkingSession;
extern std::vector<SESSIONENTRY> gDocSessions;  // the document's session table

// The clock the sessions read (absolute time); tests may set another.
using SESSIONCLOCK = double (*)();
void Session_SetClock(SESSIONCLOCK clock);  // nullptr: the system clock

void Session_OpenWorkingSession(WORKINGSESSION* s);      // start and resume now, total 0, the current operator
void Session_ActivateWorkingSession(WORKINGSESSION* s);  // the program came to the front
void Session_SuspendWorkingSession(WORKINGSESSION* s);   // the program left the front
void Session_AddSessionToDocumentSession(const WORKINGSESSION* s, std::vector<SESSIONENTRY>* table);
// Closes the running session into the document's table and opens a new one (a save, a change of operator).
void Session_CloseIntoDocument();
// The table into the document's chunks, so that every save writes it.
void Session_StoreTable();
// A new document: an empty table and a new session.
void Session_NewDocument();
// After a document was read: its table (the held "WRK1") replaces the current one; the session runs on.
void Session_AfterRead();

// The table as the document stores it ("WRK1" payload, big-endian) and back; false when the bytes do not hold one.
std::vector<uint8_t> Session_TableToChunk(const std::vector<SESSIONENTRY>& table);
bool Session_TableFromChunk(const uint8_t* p, size_t size, std::vector<SESSIONENTRY>* table);

// The report of the table (or of the running session when the table is empty), lines ending with "\r", UTF-8: the
// document's name (fileName, UTF-8) and the operators' names in any letters.
std::string Session_Report(const std::vector<SESSIONENTRY>& table, const WORKINGSESSION& s, const char* fileName);
// "%dh %.2dmn %.2ds" of a number of seconds rounded to whole seconds.
std::string Session_Duration(double seconds);
// The export: the report to the clipboard and the project pane of the notebook, then (noFile clear, with entries) to
// a text file chosen by the user; with reset, the table is emptied and a new session opened instead.
void Session_ExportSessionTimes(bool noFile, bool reset);

void Command_InstallWorkSessionHandlers();  // 800, 801 and 1093
