#pragma once
// What a later start sends the running instance: its items (any bytes but
// NUL), each ended by a NUL. The bytes come from another process; reading
// them takes what arrived whole and nothing else.
#include <string>
#include <string_view>
#include <vector>

std::string StartMessage(const std::vector<std::string>& items);

// The items of a message: bytes after the last NUL are a start cut short and
// are no item.
std::vector<std::string> ItemsOfStart(std::string_view data);
