#pragma once
// Reading the "text/uri-list" that file managers hand over in a drag.
#include <QByteArray>
#include <string>
#include <vector>

struct UriListFiles {
    // The files on this machine, in their order, as the bytes they stand for:
    // a name that is not valid UTF-8 arrives percent-encoded and comes back
    // byte for byte.
    std::vector<std::string> paths;
    // Every other URI (another scheme, or a file URI naming another host), in
    // its order, as it was written.
    std::vector<std::string> elsewhere;
};

// Reads the URIs; comment lines are skipped.
UriListFiles ReadUriList(const QByteArray& uriList);
