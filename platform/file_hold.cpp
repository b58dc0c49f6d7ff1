#include "platform/file_hold.h"

#include "platform/file_events.h"

namespace chicago {

void TFileHold::Release() noexcept
{
    for (const TKept& k : kept_) {
        ReportFileEvent(TFileEvent::Releasing, k.path);
        native::Close(k.file);
    }
    kept_.clear();
}

}  // namespace chicago
