// A later start's message as another process may send it: any bytes, cut
// anywhere. Reading never fails; every item it gives is whole (no NUL in it)
// and sent as it was; and items sent come back exactly.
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
        Expect(item.find('\0') == std::string::npos);
    // What was read is the message up to its last NUL, item by item.
    const std::string again = StartMessage(items);
    const size_t whole = message.rfind('\0');
    Expect(again == message.substr(0, whole == std::string_view::npos ? 0 : whole + 1));
    Expect(ItemsOfStart(again) == items);
    return 0;
}
