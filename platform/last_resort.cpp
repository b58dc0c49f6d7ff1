#include "platform/last_resort.h"

#include <atomic>
#include <exception>

#include "platform/one_line_text.h"

namespace chicago {

namespace {

std::atomic<TFaultHook> gFaultHook{nullptr};

}  // namespace

std::string InternalErrorText()
{
    std::string what;
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of an unknown kind";
    }
    return "internal error: " + OneLineText(what);
}

int RunWithLastResort(const std::function<int()>& body, const std::function<void(const std::string&)>& tell) noexcept
{
    try {
        return body();
    } catch (...) {
        try {
            tell(InternalErrorText());
        } catch (...) {
            // Nothing is left to say it with; the status still tells.
        }
    }
    return kInternalErrorStatus;
}

void FaultPoint(const char* where)
{
    if (const TFaultHook hook = gFaultHook.load(std::memory_order_relaxed))
        hook(where);
}

void SetFaultHook(TFaultHook hook) { gFaultHook.store(hook, std::memory_order_relaxed); }

}  // namespace chicago
