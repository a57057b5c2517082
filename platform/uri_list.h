#pragma once
// Reading the "text/uri-list" that file managers hand over in a drag.
#include <QByteArray>
#include <string>
#include <vector>

// The local paths among the URIs, in their order, as the bytes they stand
// for: a name that is not valid UTF-8 arrives percent-encoded and comes back
// byte for byte. Comment lines are skipped, and so is every URI that is not a
// file on this machine (another scheme, or a file URI naming another host).
std::vector<std::string> LocalPathsOfUriList(const QByteArray& uriList);
