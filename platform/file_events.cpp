#include "platform/file_events.h"

#include <utility>

namespace chicago {

namespace detail {
TFileEventHook fileEventHook;
}

TFileEventHook SetFileEventHook(TFileEventHook hook)
{
    return std::exchange(detail::fileEventHook, std::move(hook));
}

}  // namespace chicago
