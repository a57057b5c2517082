#pragma once
// Files of byte-string records: each record is its length (4 bytes,
// little-endian) followed by its bytes, so whatever bytes go in come back
// as they were. A new version is written beside the file and put in its
// place in one step; records appended afterwards go into the file in place.
#include "engine/posix_util.h"

#include <functional>
#include <string>
#include <string_view>

// Where a file of the program's state lives: $XDG_STATE_HOME/moraven/<name>,
// by default ~/.local/state/moraven/<name>.
//
// The state decides which files undo renames, so it is kept only where the
// settings would be: its folder and every folder on the way must be the
// user's own (engine/ownership.h, the rule the settings file obeys), the file
// too, and a link in the file's place is never followed. Where that fails,
// each call below fails with errno EACCES.
std::string StateFilePath(const std::string& fileName);

class RecordFileWriter {
public:
    // Starts a new version of the file at path, under path + ".new" (the
    // folders are made when missing). False when it can't be created.
    bool Begin(const std::string& path);
    // Adds a record to the new version. Records are gathered in memory and
    // written out in large pieces.
    void Add(std::string_view record);
    // Writes out what was added, syncs it once, renames it over the old
    // version and syncs the folder. False on any failure; the old version is
    // then as it was and the new one is gone.
    bool Commit();
    // After Commit: writes one record at once, unsynced: it outlives the
    // program (a kill included), not the machine. False when it could not be
    // written.
    bool Append(std::string_view record);
    // Takes up the file at path, as it is, for more appended records: a
    // record a kill cut short at its end is cut off first, so that what
    // follows reads as records of its own. The file obeys the rule the
    // readers do. False when it can't be opened or cut.
    bool Continue(const std::string& path);
    bool Committed() const { return committed_; }
    // The open file being written, or -1.
    int Descriptor() const { return fd_.get(); }
    // Why the first failed step of this version failed (an errno); 0 while none has.
    int Error() const { return error_; }

private:
    // A new start on the file at path, nothing written yet.
    void Reset(const std::string& path, std::string temporary);
    bool Flush();

    std::string path_;
    std::string temporary_;
    UniqueFd folder_;
    UniqueFd fd_;
    std::string buffer_;
    std::string one_;
    off_t written_ = 0;
    bool failed_ = false;
    bool committed_ = false;
    int error_ = 0;
};

// Hands each record of the file to `each`, in order. A record cut short at the
// end (an append the program did not finish) ends the file. False when the
// file can't be read, a missing one included (errno ENOENT).
bool ReadRecordFile(const std::string& path, const std::function<void(std::string_view)>& each);

// The same, read piece by piece, so that however large the file is, memory
// holds a piece and one record: `each` answers whether to read on, and a
// record longer than mostRecordBytes ends the reading too (overlong, when
// asked for, then says so). A link in the file's place is refused with ELOOP.
bool ReadRecordFileWhile(const std::string& path, const std::function<bool(std::string_view)>& each,
                         size_t mostRecordBytes, bool* overlong = nullptr);

// Holds the file a writer has begun (and goes on holding it under its final
// name) until the writer is done with it, so that another process can tell
// it is in use (RecordFileHeld).
bool HoldRecordFile(const RecordFileWriter& writer);
// Whether a live process holds the file at path (HoldRecordFile).
bool RecordFileHeld(const std::string& path);

// Removes the file; true when it is gone, or was never there.
bool RemoveRecordFile(const std::string& path);

// Gives a file another name in its folder, in place of any file of that name.
bool RenameRecordFile(const std::string& path, const std::string& newName);
