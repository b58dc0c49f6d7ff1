#include "platform/file_hold.h"

#include "platform/file_events.h"

namespace chicago {

void TFileHold::Release() noexcept
{
    // The last file first: every run takes the same first file first, so
    // while that one is still locked no other run can have begun, and none
    // can then find a later file of this run still held after it has
    // emptied the first.
    for (auto k = kept_.rbegin(); k != kept_.rend(); ++k) {
        ReportFileEvent(TFileEvent::Releasing, k->path);
        native::Close(k->file);
    }
    kept_.clear();
}

}  // namespace chicago
