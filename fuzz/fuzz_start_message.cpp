// A later start's message as another process may send it: any bytes, cut
// anywhere. Reading never fails; every item it gives is whole (no NUL in it),
// no longer than a path can be, and sent as it was; and items sent come back
// exactly.
#include "engine/start_message.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Expect(bool holds)
{
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = ItemsOfStart(message);
    for (const std::string& item : items)
        Expect(item.find('\0') == std::string::npos && item.size() <= kMostItemBytes);
    // What was read is the message up to its last NUL, item by item, less
    // the items too long to be paths.
    std::string kept;
    for (size_t start = 0, end; (end = message.find('\0', start)) != std::string_view::npos; start = end + 1)
        if (end - start <= kMostItemBytes)
            kept.append(message.substr(start, end + 1 - start));
    const std::string again = StartMessage(items);
    Expect(again == kept);
    Expect(ItemsOfStart(again) == items);
    return 0;
}
