/*
 * Logs and counts each review request, then stores the reviewed flag as 1 and saves the
 * preferences at once.
 */
#include "platform/services/ReviewService.h"

#include "platform/log/Log.h"
#include "platform/storage/Prefs.h"

namespace Engine {

void DesktopReview::RequestReview() {
    ++requests_;
    Log::Info("review: the store's rating dialog would show now (none on desktop); the flow counts as done");
    Prefs::SetInt(kReviewedKey, 1);
    Prefs::Save();
}

}  // namespace Engine
