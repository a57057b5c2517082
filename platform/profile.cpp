#include "platform/profile.h"

#include "platform/posix_util.h"
#include "platform/text_case.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kFolder = "moraven";
// Far beyond any settings file: a bigger one is something else under that
// name, not to be read into memory eleven times over nor rewritten.
constexpr off_t kMaxFileSize = 16 << 20;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the file: [begin, end) is its text, [end, next) its line end.
struct Line {
    size_t begin;
    size_t end;
    size_t next;
    bool HasEnd() const { return next > end; }
};

std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            lines.push_back({pos, text.size(), text.size()});
            break;
        }
        const size_t end = nl > pos && text[nl - 1] == '\r' ? nl - 1 : nl;
        lines.push_back({pos, end, nl + 1});
        pos = nl + 1;
    }
    return lines;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const size_t close = line.find(']');
    return Trim(line.substr(0, close));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKey(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return std::nullopt;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return KeyLine{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a key stands in the file: the first section of that name and the
// first key of that name in it.
struct Place {
    int section = -1;  // header line, -1 when the section is missing
    int key = -1;      // key line, -1 when the key is missing
    int lastKey = -1;  // the section's last key line, -1 when it has none
};

Place Find(const std::string& text, const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Place place;
    for (int i = 0; i < int(lines.size()); ++i) {
        const std::string_view line(text.data() + lines[i].begin, lines[i].end - lines[i].begin);
        if (auto name = SectionName(line)) {
            if (place.section >= 0)
                break;
            if (SameTextNoCase(*name, section))
                place.section = i;
            continue;
        }
        if (place.section < 0)
            continue;
        if (auto kv = ParseKey(line)) {
            place.lastKey = i;
            if (place.key < 0 && SameTextNoCase(kv->key, key))
                place.key = i;
        }
    }
    return place;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string& text)
{
    text.clear();
    // Non-blocking, so that a pipe under the file's name is refused rather
    // than waited on; a regular file reads the same either way.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize)
        return ReadResult::Failed;
    text.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadResult::Failed;
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
        if (text.size() > size_t(kMaxFileSize))  // grew while being read
            return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

bool MakeFolders(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = FolderOf(path);
    if (parent != path && !MakeFolders(parent))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// A temporary beside the file, renamed over it: readers see the old file or
// the new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& data, const struct stat* old)
{
    // A file-size limit must refuse the write, not end the program with the
    // settings unsaved and the temporary left behind.
    IgnoreFileSizeSignal();

    std::string temp = path + ".XXXXXX";
    UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    mode_t mode;
    if (old) {
        mode = old->st_mode & 07777;
        // Root writing a user's file (through sudo, say) leaves it the user's.
        // Anyone else can only give it their own, and a file system without
        // owners refuses: the file is still worth writing then.
        [[maybe_unused]] const int owned = fchown(fd.get(), old->st_uid, old->st_gid);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), data, 0) && fdatasync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

bool Storable(std::string_view name)
{
    return name.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::string ProfileFilePath(const std::string& fileName)
{
    if (fileName.find('/') != std::string::npos)
        return fileName;
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/" + std::string(kFolder) + "/" + fileName;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& fileName)
{
    std::string text;
    std::string value = defaultValue;
    if (ReadWholeFile(ProfileFilePath(fileName), text) == ReadResult::Ok) {
        const std::vector<Line> lines = SplitLines(text);
        const Place place = Find(text, lines, Trim(section), Trim(key));
        if (place.key >= 0) {
            const Line& line = lines[size_t(place.key)];
            std::string_view v = ParseKey(std::string_view(text.data() + line.begin, line.end - line.begin))->value;
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value.assign(v);
        }
    }
    const size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
    if (value.size() > limit) {
        // Cutting inside a UTF-8 character would leave a broken one at the end.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80 && limit - cut < 3)
            --cut;
        if ((static_cast<unsigned char>(value[cut]) & 0xC0) != 0xC0)
            cut = limit;
        value.resize(cut);
    }
    return value;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName)
{
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    if (!Storable(sectionName) || sectionName.find(']') != std::string_view::npos || keyName.empty() ||
        !Storable(keyName) || keyName.find('=') != std::string_view::npos || keyName.front() == ';' ||
        keyName.front() == '[')
        return false;
    const std::string_view newValue = std::string_view(value).substr(0, value.find_first_of("\r\n"));

    std::string path = ProfileFilePath(fileName);
    // A settings file kept as a link elsewhere stays a link: the file it names is replaced.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    if (!MakeFolders(FolderOf(path)))
        return false;

    std::string text;
    const ReadResult read = ReadWholeFile(path, text);
    if (read == ReadResult::Failed)
        return false;
    const bool exists = read == ReadResult::Ok && stat(path.c_str(), &st) == 0;

    const std::vector<Line> lines = SplitLines(text);
    std::string eol = "\n";
    for (const Line& line : lines)
        if (line.HasEnd()) {
            eol = text.substr(line.end, line.next - line.end);
            break;
        }
    const std::string keyLine = std::string(keyName) + "=" + std::string(newValue);

    const Place place = Find(text, lines, sectionName, keyName);
    if (place.key >= 0) {
        // Only the value changes: the key keeps the name as the file spells it.
        const Line& line = lines[size_t(place.key)];
        const std::string_view fileKey =
            ParseKey(std::string_view(text.data() + line.begin, line.end - line.begin))->key;
        text.replace(line.begin, line.end - line.begin, std::string(fileKey) + "=" + std::string(newValue));
    } else if (place.section >= 0) {
        const Line& after = lines[size_t(place.lastKey >= 0 ? place.lastKey : place.section)];
        if (after.HasEnd())
            text.insert(after.next, keyLine + text.substr(after.end, after.next - after.end));
        else
            text.insert(after.next, eol + keyLine + eol);
    } else {
        if (!text.empty() && text.back() != '\n')
            text += eol;
        text += "[" + std::string(sectionName) + "]" + eol + keyLine + eol;
    }
    return ReplaceFile(path, text, exists ? &st : nullptr);
}
