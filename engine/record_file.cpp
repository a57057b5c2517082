/*
 * Stores records behind 4-byte lengths and reads them back. A writer goes through Begin, Add and
 * Commit to replace a file, or through Continue to take up an existing one; either way Append may
 * follow. The descriptor stays open across the rename, and written_ tracks where the next bytes
 * go. Functions that open, remove or rename a file first open its folder under the ownership rule
 * and then name the file relative to that descriptor, so the folder checked is the folder used.
 */
#include "engine/record_file.h"

#include "engine/ownership.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that writing a million-entry plan costs a few dozen writes.
constexpr size_t kWriteChunk = size_t(1) << 20;

void AppendFramed(std::string& out, std::string_view record)
{
    // Shifting fixes the byte order on any machine: 300 is stored as 2C 01 00 00. The field has 32
    // bits, so a record must be shorter than 2^32 bytes.
    const uint32_t n = uint32_t(record.size());
    const char length[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    out.append(length, 4);
    out.append(record);
}

// The file's folder, open, when it passes the ownership rule; else -1 with
// errno EACCES (or why it could not be opened).
UniqueFd OwnFolderOf(const std::string& path)
{
    return OpenOwnFolder(FolderOf(path));
}

}  // namespace

std::string StateFilePath(const std::string& fileName)
{
    return PathIn(PathIn(UserBaseFolder("XDG_STATE_HOME", ".local/state"), "moraven"), fileName);
}

void RecordFileWriter::Reset(const std::string& path, std::string temporary)
{
    path_ = path;
    temporary_ = std::move(temporary);
    fd_.reset();
    buffer_.clear();
    written_ = 0;
    failed_ = false;
    committed_ = false;
    error_ = 0;
    IgnoreFileSizeSignal();
}

bool RecordFileWriter::Begin(const std::string& path)
{
    Reset(path, path + ".new");
    // A fixed name: what a killed write left there is simply written over.
    if (MakeFolders(FolderOf(path)))
        folder_ = OwnFolderOf(path);
    // O_NOFOLLOW makes a link under the temporary name fail the open instead of having its target
    // emptied.
    if (folder_.get() >= 0)
        fd_.reset(openat(folder_.get(), NameOf(temporary_).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                         0600));
    if (fd_.get() < 0) {
        // EIO stands in for an errno of 0, so that Error() tells of the failure.
        error_ = errno ? errno : EIO;
        return false;
    }
    return true;
}

void RecordFileWriter::Add(std::string_view record)
{
    AppendFramed(buffer_, record);
    // Add returns nothing, so a failed write is remembered here until Commit reports it. A later
    // flush that succeeds doesn't clear it, and Flush runs first so that it is tried either way.
    if (buffer_.size() >= kWriteChunk)
        failed_ = !Flush() || failed_;
}

bool RecordFileWriter::Flush()
{
    if (fd_.get() < 0 || !WriteAll(fd_.get(), buffer_, written_)) {
        if (error_ == 0)
            error_ = fd_.get() < 0 ? EBADF : errno;
        return false;
    }
    // Reached only when the whole piece is out; after a failure the buffer and the offset stay as
    // they were.
    written_ += off_t(buffer_.size());
    buffer_.clear();
    return true;
}

bool RecordFileWriter::Commit()
{
    // The order matters: the data is synced before the rename, or a machine crash could leave the
    // real name on an incomplete file. The first step that fails skips the rest.
    const bool done = !failed_ && Flush() && fdatasync(fd_.get()) == 0 &&
                      renameat(folder_.get(), NameOf(temporary_).c_str(), folder_.get(), NameOf(path_).c_str()) == 0;
    if (!done) {
        // Taken before the cleanup, whose calls may change errno; an error kept from an earlier
        // flush stays.
        if (error_ == 0)
            error_ = errno;
        KeepErrno keep;
        fd_.reset();
        unlinkat(folder_.get(), NameOf(temporary_).c_str(), 0);
        return false;
    }
    // The name is what makes the new version the file; a folder that can't be
    // synced keeps it as well as it can anyway.
    UniqueFd folder(open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        fsync(folder.get());
    committed_ = true;
    return true;
}

bool RecordFileWriter::Append(std::string_view record)
{
    if (!committed_ || fd_.get() < 0)
        return false;
    // One write per record, so that a kill cuts at most the last one.
    one_.clear();
    AppendFramed(one_, record);
    if (!WriteAll(fd_.get(), one_, written_)) {
        if (error_ == 0)
            error_ = errno;
        return false;
    }
    // Moved only after success, so the next record starts where a failed one did, not behind its
    // remains.
    written_ += off_t(one_.size());
    return true;
}

bool RecordFileWriter::Continue(const std::string& path)
{
    Reset(path, {});
    folder_ = OwnFolderOf(path);
    // Read access is for walking the lengths below, write access for cutting the end and
    // appending.
    if (folder_.get() >= 0)
        fd_.reset(openat(folder_.get(), NameOf(path).c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd_.get() < 0 || fstat(fd_.get(), &st) != 0) {
        error_ = errno ? errno : EIO;
        fd_.reset();
        return false;
    }
    if (!S_ISREG(st.st_mode) || !IsOwn(fd_.get(), st)) {
        error_ = errno = EACCES;
        fd_.reset();
        return false;
    }
    // The end of the last whole record, walked length by length through
    // large reads, as a million-entry plan needs.
    std::string chunk;
    off_t chunkAt = 0;
    off_t end = 0;
    // Only the lengths are looked at; bodies are stepped over. In a 20-byte file with bodies of 5
    // and 3 bytes, end goes 0, 9, 16; if the last 4 bytes then announce 10 more, next is 30, past
    // the size, and the file is cut to 16.
    for (;;) {
        // A new read starts at end whenever the next length isn't wholly in the chunk, which also
        // covers a body reaching beyond it.
        if (end + 4 > chunkAt + off_t(chunk.size())) {
            chunk.resize(kWriteChunk);
            const ssize_t n = pread(fd_.get(), chunk.data(), chunk.size(), end);
            if (n < 0 && errno == EINTR)
                continue;
            chunk.resize(size_t(std::max<ssize_t>(n, 0)));
            chunkAt = end;
            if (chunk.size() < 4)
                break;
        }
        const auto byte = [&](off_t i) { return uint32_t(uint8_t(chunk[size_t(end - chunkAt + i)])); };
        const off_t next = end + 4 + off_t(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
        if (next > st.st_size)
            break;
        end = next;
    }
    if (end != st.st_size && ftruncate(fd_.get(), end) != 0) {
        error_ = errno;
        fd_.reset();
        return false;
    }
    written_ = end;
    // The file already has its final name, and Append refuses to write without this.
    committed_ = true;
    return true;
}

bool ReadRecordFile(const std::string& path, const std::function<void(std::string_view)>& each)
{
    return ReadRecordFileWhile(
        path,
        [&](std::string_view record) {
            each(record);
            return true;
        },
        UINT32_MAX);
}

bool ReadRecordFileWhile(const std::string& path, const std::function<bool(std::string_view)>& each,
                         size_t mostRecordBytes, bool* overlong)
{
    if (overlong)
        *overlong = false;
    const UniqueFd folder = OwnFolderOf(path);
    if (folder.get() < 0)
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO in the file's place; the S_ISREG check then
    // refuses it.
    UniqueFd fd(openat(folder.get(), NameOf(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || !IsOwn(fd.get(), st)) {
        errno = EACCES;
        return false;
    }
    // What is read and not yet handed on: at most a piece and a record.
    std::string data;
    size_t at = 0;  // the next record's start in data
    off_t readTo = 0;
    bool atEnd = false;
    for (;;) {
        const size_t have = data.size() - at;
        size_t need = 4;
        if (have >= 4) {
            const auto byte = [&](size_t i) { return uint32_t(uint8_t(data[at + i])); };
            const uint32_t n = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
            // Checked before the buffer grows, so a damaged length can't ask for gigabytes when
            // the caller sets a lower limit.
            if (n > mostRecordBytes) {
                if (overlong)
                    *overlong = true;
                return true;
            }
            need = 4 + size_t(n);
            if (have >= need) {
                // The view points into data and is good only during the call, since the next read
                // moves or reallocates those bytes.
                if (!each(std::string_view(data).substr(at + 4, n)))
                    return true;
                at += need;
                continue;
            }
        }
        if (atEnd)
            return true;
        data.erase(0, at);
        at = 0;
        const size_t old = data.size();
        // With 1 MiB held of a 3 MiB record, this asks for the missing 2 MiB and 4 bytes at once
        // instead of a piece at a time.
        data.resize(old + std::max(kWriteChunk, need - have));
        const ssize_t n = pread(fd.get(), data.data() + old, data.size() - old, readTo);
        if (n < 0 && errno == EINTR) {
            // Takes back the added zero bytes, which would otherwise be read as records.
            data.resize(old);
            continue;
        }
        if (n < 0)
            return false;
        data.resize(old + size_t(n));
        readTo += off_t(n);
        // Only a read of no bytes is the end; a short one just leads to another.
        atEnd = n == 0;
    }
}

bool HoldRecordFile(const RecordFileWriter& writer)
{
    // The lock belongs to the open file, not its name, so it lasts through Commit's rename and
    // goes when the descriptor is closed.
    return writer.Descriptor() >= 0 && flock(writer.Descriptor(), LOCK_EX | LOCK_NB) == 0;
}

bool RecordFileHeld(const std::string& path)
{
    const UniqueFd folder = OwnFolderOf(path);
    if (folder.get() < 0)
        return false;
    const UniqueFd fd(openat(folder.get(), NameOf(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // A shared lock is refused only while someone holds an exclusive one, so two processes asking
    // at once don't take each other for the holder.
    return fd.get() >= 0 && flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool RemoveRecordFile(const std::string& path)
{
    const UniqueFd folder = OwnFolderOf(path);
    return folder.get() >= 0 && (unlinkat(folder.get(), NameOf(path).c_str(), 0) == 0 || errno == ENOENT);
}

bool RenameRecordFile(const std::string& path, const std::string& newName)
{
    const UniqueFd folder = OwnFolderOf(path);
    // Both names are looked up in the one checked folder, so newName must be a bare file name.
    return folder.get() >= 0 && renameat(folder.get(), NameOf(path).c_str(), folder.get(), newName.c_str()) == 0;
}
