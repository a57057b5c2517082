#include "engine/uri_list.h"

#include <QList>
#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

bool IsThisHost(const QByteArray& host)
{
    if (host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name) == 0 && host.compare(name, Qt::CaseInsensitive) == 0;
}

// The path of a file URI, still percent-encoded; empty when the URI names
// something else. "file:/p" (no authority) is how some programs write it.
QByteArray EncodedLocalPath(const QByteArray& uri)
{
    if (uri.left(5).toLower() != "file:")
        return {};
    QByteArray rest = uri.mid(5);
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        if (slash < 0 || !IsThisHost(rest.mid(2, slash - 2)))
            return {};
        rest = rest.mid(slash);
    }
    if (!rest.startsWith('/'))
        return {};
    // A query or a fragment is no part of a file's name; a '#' or '?' that is
    // one arrives encoded.
    qsizetype end = rest.size();
    for (const char mark : {'?', '#'})
        if (const qsizetype at = rest.indexOf(mark); at >= 0)
            end = std::min(end, at);
    return rest.left(end);
}

}  // namespace

UriListFiles ReadUriList(const QByteArray& uriList)
{
    UriListFiles files;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QByteArray encoded = EncodedLocalPath(line);
        if (encoded.isEmpty()) {
            files.elsewhere.emplace_back(line.constData(), size_t(line.size()));
            continue;
        }
        const QByteArray path = QByteArray::fromPercentEncoding(encoded);
        files.paths.emplace_back(path.constData(), size_t(path.size()));
    }
    return files;
}
