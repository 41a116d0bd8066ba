// What keeps two programs from losing each other's work on one document: a lock file beside the open document,
// naming who holds it, and the stamp of the document's file as this program last read or wrote it, so that a save
// can tell that someone else wrote it meanwhile.
//
// The lock is ".~lock.NAME#" in the document's folder (hidden, as office programs keep theirs), a short text with
// the user, the machine, the process and the time it was taken. A lock whose process is gone from this machine is
// stale: it is taken over without a word.
#pragma once

#include <cstdint>
#include <string>

struct DOCLOCKHOLDER {
    std::string user, host;
    int64_t pid = 0;
    int64_t since = 0;  // seconds since 1970
};

// The lock file of a document (its path as the file system's bytes).
std::string DocGuard_LockPath(const std::string& document);
// The holder of a live lock beside the document that is not this program's: true with it. No lock, a stale one or
// this program's own answer false.
bool DocGuard_HeldElsewhere(const std::string& document, DOCLOCKHOLDER* holder);
// Holds the lock of the document (empty: of none), giving up the lock held before when it is another document's.
// A lock that cannot be made (a folder this user cannot write in) is gone without: nothing else depends on it.
void DocGuard_Hold(const std::string& document);
// The document whose lock this program holds, empty for none.
const std::string& DocGuard_Held();
// Parses a lock's text; false when it is not one.
bool DocGuard_ParseLock(const std::string& text, DOCLOCKHOLDER* holder);

// What identifies the bytes of a file on disk: its file, its size and the time it was last written.
struct DISKSTAMP {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modifiedNs = 0;
    bool operator==(const DISKSTAMP&) const = default;
};
DISKSTAMP DocGuard_StampOf(const std::string& path);
// The stamp of the document's file as this program last read or wrote it, and the path it was taken of.
void DocGuard_NoteOnDisk(const std::string& path);
// Whether the file at the path is no longer the one last read or written here: another program wrote it, or a file
// this program never had took its name. An empty file or none at all holds nothing to lose: false.
bool DocGuard_ChangedOnDisk(const std::string& path);
