#pragma once
// What a later start sends the running instance: its items (any bytes but
// NUL), each ended by a NUL. The bytes come from another process; reading
// them takes what arrived whole and nothing else.
#include <string>
#include <string_view>
#include <vector>

std::string StartMessage(const std::vector<std::string>& items);

// An item is a path: one longer than any path can be is no item. A message
// is a start's files: the running instance reads no more than this of one.
constexpr size_t kMostItemBytes = 4096;
constexpr size_t kMostStartBytes = size_t(8) << 20;

// The items of a message: bytes after the last NUL are a start cut short and
// are no item; nor is one longer than kMostItemBytes.
std::vector<std::string> ItemsOfStart(std::string_view data);
